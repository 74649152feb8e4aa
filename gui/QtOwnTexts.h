// Qt's own texts (the Yes and No of a question, the Cancel of an input box, the file and colour
// dialogs) in the interface's language, from Qt's own translation files.
#pragma once

#include <QLocale>
#include <QString>
#include <memory>
#include <optional>
#include <string_view>

class QTranslator;

namespace kavro::gui {

/// The language the interface speaks, as Qt names it: Czech where no language file is in force
/// or the file is Czech; else the language its header names ("English", "Deutsch"), in English
/// or in its own tongue; else the language of the file's name ("english.lng"). Nothing when
/// neither is a language Qt knows. `languageName` is Windows-1250 text.
std::optional<QLocale> InterfaceLocale(std::string_view languageFile,
                                       std::string_view languageName);

/// The one Qt translation installed in the application. A language without a translation file
/// leaves Qt's texts as they are built in (English); that is no error.
class QtOwnTexts {
public:
    /// Where Qt's translation files are looked for; Qt's own folder unless told.
    explicit QtOwnTexts(QString folder = {});
    ~QtOwnTexts();
    QtOwnTexts(const QtOwnTexts&) = delete;
    QtOwnTexts& operator=(const QtOwnTexts&) = delete;

    /// Installs the translation for `locale` in place of the one in force; with no locale, or no
    /// file for it, none is in force. The tab bars' scroll buttons, named by Qt only when they
    /// are made, are named again.
    void Follow(const std::optional<QLocale>& locale);
    /// The translation in force; null when Qt speaks its built-in English.
    const QTranslator* Installed() const { return translator_.get(); }

private:
    QString folder_;
    std::unique_ptr<QTranslator> translator_;
};

} // namespace kavro::gui
