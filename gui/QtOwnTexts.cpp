/*
 * Picks the language of Qt's built-in texts and keeps its translation installed. InterfaceLocale
 * turns the interface's language file and name into a locale by way of LanguageNamed, and Follow
 * loads the matching qtbase file from folder_. The translator in translator_ is the one the
 * application uses, so it must live as long as it is installed.
 */
#include "QtOwnTexts.h"

#include "Cp1250.h"
#include "help/HelpBook.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTabBar>
#include <QToolButton>
#include <QTranslator>

namespace kavro::gui {

namespace {

std::optional<QLocale> LanguageNamed(const QString& name) {
    if (name.isEmpty()) return std::nullopt;
    // Code by code, the first language whose English or native name matches wins, so "deutsch" and
    // "German" give the same locale.
    for (int code = QLocale::AnyLanguage + 1; code <= QLocale::LastLanguage; ++code) {
        const auto language = static_cast<QLocale::Language>(code);
        const QLocale locale(language);
        // An unknown language falls back to the C locale.
        if (locale.language() != language) continue;
        if (QLocale::languageToString(language).compare(name, Qt::CaseInsensitive) == 0 ||
            locale.nativeLanguageName().compare(name, Qt::CaseInsensitive) == 0)
            return locale;
    }
    return std::nullopt;
}

// A tab bar names its scroll buttons once, when it is made; windows made before the translation
// was installed get the names again.
void RenameTabScrollButtons() {
    for (QWidget* widget : QApplication::allWidgets()) {
        if (qobject_cast<QTabBar*>(widget) == nullptr) continue;
        for (QToolButton* button : widget->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
            if (button->objectName() == QLatin1String("ScrollLeftButton"))
                button->setAccessibleName(QTabBar::tr("Scroll Left"));
            else if (button->objectName() == QLatin1String("ScrollRightButton"))
                button->setAccessibleName(QTabBar::tr("Scroll Right"));
        }
    }
}

} // namespace

std::optional<QLocale> InterfaceLocale(std::string_view languageFile,
                                       std::string_view languageName) {
    if (IsCzechInterface(languageFile, languageName)) return QLocale(QLocale::Czech);
    if (auto named = LanguageNamed(FromCp1250(languageName).trimmed())) return named;
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name stays:
    // "jazyky/english.lng" and "english.lng" both end as "english".
    std::string_view stem = languageFile.substr(languageFile.rfind('/') + 1);
    stem = stem.substr(0, stem.rfind('.'));
    return LanguageNamed(FromCp1250(stem));
}

QtOwnTexts::QtOwnTexts(QString folder)
    : folder_(folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath)
                               : std::move(folder)) {}

QtOwnTexts::~QtOwnTexts() = default; // the translator leaves the application as it is freed

void QtOwnTexts::Follow(const std::optional<QLocale>& locale) {
    // Freeing the old translator also removes it from the application, so a failed load below
    // leaves none in force.
    translator_.reset();
    auto translator = std::make_unique<QTranslator>();
    if (locale &&
        translator->load(*locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder_)) {
        // The application does not take ownership; translator_ keeps the object alive, and the
        // move leaves its address unchanged.
        QApplication::installTranslator(translator.get());
        translator_ = std::move(translator);
    }
    RenameTabScrollButtons();
}

} // namespace kavro::gui
