// The windows against the shipped language template, and their layouts against their texts.
// A window joins both checks by one line in CheckedForms.
#include "TestWindows.h"
#include "base/Text.h"
#include "gui/Components.h"
#include "gui/Cp1250.h"
#include "ui_MainForm.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace kavro;
using namespace kavro::gui;
using namespace kavro::gui::testing;

namespace {

// The windows whose controls are complete.
const char* const CheckedForms[] = {
    "MainForm",
    "FormPrubeh",
    "NastaveniForm",
    "AboutForm",
};

bool Checked(std::string_view form) {
    for (const char* name : CheckedForms)
        if (SameTextAscii(name, form)) return true;
    return false;
}

QWidget* FormNamed(TestWindows& t, const QString& name) {
    for (const auto& form : t.program.Application().Forms())
        if (form->objectName().compare(name, Qt::CaseInsensitive) == 0) return form.data();
    return nullptr;
}

QObject* OwnedNamed(QWidget* form, const QString& name) {
    for (QObject* owned : OwnedObjects(form))
        if (owned->objectName().compare(name, Qt::CaseInsensitive) == 0) return owned;
    return nullptr;
}

// The designed value as the translator would write the Czech item: lists as the translator
// splits them with ";".
QString Designed(const PropertyValue& value) {
    if (const auto* text = std::get_if<QString>(&value)) return *text;
    if (const auto* list = std::get_if<QStringList>(&value)) return list->join(u';');
    if (const auto* number = std::get_if<int>(&value)) return QString::number(*number);
    return {};
}

} // namespace

// Every component item of the shipped template for a checked window reaches a real property of a
// real control, and the control's designed text is the item's Czech text.
TEST(Template, EveryComponentItemReachesAControlWithItsCzechText) {
    TestWindows t;
    TQorTranslator czech;
    czech.LoadTemplate(KAVRO_SOURCE_DIR "/data/jazyky/kavro25.lnd");
    czech.SetLanguageFile(KAVRO_SOURCE_DIR "/data/jazyky/czech.lng");
    int checked = 0;
    for (const TTemplateItem& item : czech.TemplateItems()) {
        if (item.Kind != ikComponent) continue;
        const QStringList parts = FromCp1250(item.Text).split(u'.');
        ASSERT_GE(parts.size(), 2) << item.Text;
        if (!Checked(ToCp1250(parts.front()))) continue;
        ASSERT_LE(parts.size(), 3) << item.Text << ": a path through a container sets nothing";
        QWidget* form = FormNamed(t, parts.front());
        ASSERT_NE(form, nullptr) << item.Text;
        QObject* object = parts.size() == 3 ? OwnedNamed(form, parts[1]) : form;
        ASSERT_NE(object, nullptr) << item.Text;
        const std::string property = ToCp1250(parts.back());
        const auto kind = FindObjectProperty(object, property);
        ASSERT_TRUE(kind.has_value()) << item.Text;
        EXPECT_NE(*kind, PropertyKind::Other) << item.Text;
        const auto value = ReadObjectProperty(object, property);
        ASSERT_TRUE(value.has_value()) << item.Text;
        EXPECT_EQ(Designed(*value), FromCp1250(item.Translation)) << item.Text;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

namespace {

// Where a text does not fit: the control's name and what is cut.
QStringList Clipped(QWidget* form) {
    QStringList clipped;
    const auto check = [&](QWidget* w, QSize need, const QString& what) {
        if (!w->isVisible()) return;
        if (w->width() < need.width() || w->height() < need.height())
            clipped.append(QStringLiteral("%1 %2: %3x%4 in %5x%6")
                               .arg(w->objectName(), what)
                               .arg(need.width())
                               .arg(need.height())
                               .arg(w->width())
                               .arg(w->height()));
    };
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (auto* label = qobject_cast<QLabel*>(w)) {
            QSize need = label->sizeHint();
            if (label->wordWrap()) need = {1, label->heightForWidth(label->width())};
            check(w, need, label->text());
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (!button->text().isEmpty() && !qobject_cast<QTabBar*>(w->parentWidget()))
                check(w, button->sizeHint(), button->text());
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            check(w, group->minimumSizeHint(), group->title());
        } else if (auto* bar = qobject_cast<QTabBar*>(w)) {
            QStringList tabs;
            for (int i = 0; i < bar->count(); ++i)
                tabs.append(bar->tabText(i));
            check(w, {bar->sizeHint().width(), 1}, tabs.join(u'|'));
        }
    }
    return clipped;
}

// Shows every tab of every page control of the form in turn, collecting what is clipped.
QStringList ClippedOnEveryTab(QWidget* form) {
    QStringList clipped = Clipped(form);
    for (QTabWidget* pages : form->findChildren<QTabWidget*>()) {
        const int start = pages->currentIndex();
        for (int i = 0; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            QCoreApplication::processEvents();
            clipped += Clipped(form);
        }
        pages->setCurrentIndex(start);
    }
    clipped.removeDuplicates();
    return clipped;
}

} // namespace

// Runs `check(t, form, name, language)` on every checked window of a program started with the
// Czech and then with the English language file.
template <typename Check>
void ForEachFormInCzechAndEnglish(Check check) {
    for (const char* language : {"czech.lng", "english.lng"}) {
        TestWindows t;
        t.folder.Write("kavro.ini", std::string("[Obecne]\r\nJazyk=") + language + "\r\n");
        t.Start();
        for (const char* name : CheckedForms) {
            QWidget* form = FormNamed(t, QString::fromLatin1(name));
            ASSERT_NE(form, nullptr) << name;
            check(t, form, name, language);
        }
    }
}

TEST(Layout, NoTextIsClippedInCzechOrEnglish) {
    ForEachFormInCzechAndEnglish(
        [](TestWindows& t, QWidget* form, const char* name, const char* language) {
            form->show();
            QCoreApplication::processEvents();
            EXPECT_EQ(ClippedOnEveryTab(form), QStringList()) << name << " in " << language;
            if (form != &t.Main()) form->hide();
        });
}

TEST(Layout, TheMainWindowOpensAtItsDesignedSizeOrLarger) {
    TestWindows t;
    t.Start();
    EXPECT_GE(t.Main().width(), 388);
    EXPECT_GE(t.Main().height(), 197);
    EXPECT_GE(t.Main().minimumWidth(), 388);
    EXPECT_GE(t.Main().minimumHeight(), 174);
    EXPECT_EQ(t.MainUi().PageControl->currentIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), t.MainUi().editPASsoubor);
}

namespace {

// A caption as assistive tools read it: without the '&' of a mnemonic.
QString WithoutMnemonic(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
}

// The controls of the form that assistive tools cannot name: each with what it should carry.
QStringList Unnamed(QWidget* form) {
    QStringList unnamed;
    const auto expect = [&](QWidget* w, const QString& caption) {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(w);
        if (node == nullptr) {
            unnamed.append(w->objectName() + ": no accessible node");
            return;
        }
        if (node->text(QAccessible::Name) != caption &&
            node->text(QAccessible::Description) != caption)
            unnamed.append(
                QStringLiteral("%1: \"%2\" is neither name \"%3\" nor description \"%4\"")
                    .arg(w->objectName(), caption, node->text(QAccessible::Name),
                         node->text(QAccessible::Description)));
    };
    QSet<QWidget*> labelled;
    for (QLabel* label : form->findChildren<QLabel*>()) {
        if (label->buddy() == nullptr) continue;
        labelled.insert(label->buddy());
        expect(label->buddy(), WithoutMnemonic(label->text()));
    }
    for (QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
        if (qobject_cast<QTabBar*>(button->parentWidget()) || button->objectName().isEmpty())
            continue;
        const QString caption = WithoutMnemonic(button->text());
        const QString shown =
            caption.isEmpty() || caption == QStringLiteral("...") ? button->toolTip() : caption;
        // A button that shows neither (a colour selector) is named by its label, checked above.
        if (shown.isEmpty() && labelled.contains(button)) continue;
        expect(button, shown);
    }
    // A progress bar is named by its dialog's title.
    for (QProgressBar* bar : form->findChildren<QProgressBar*>())
        expect(bar, bar->window()->windowTitle());
    // A list or tree names what it holds by the caption nearest to it: its group box's title, or
    // else its tab's text.
    for (QAbstractItemView* view : form->findChildren<QAbstractItemView*>()) {
        if (view->objectName().isEmpty()) continue; // a part of a combo box or of a scroll area
        QString caption;
        for (QWidget* outer = view->parentWidget(); outer != form && caption.isEmpty();
             outer = outer->parentWidget()) {
            if (auto* group = qobject_cast<QGroupBox*>(outer)) caption = group->title();
            for (QTabWidget* tabs : form->findChildren<QTabWidget*>())
                if (int index = tabs->indexOf(outer); index >= 0) caption = tabs->tabText(index);
        }
        expect(view, WithoutMnemonic(caption));
    }
    return unnamed;
}

} // namespace

// A screen reader names every labelled field and chooser by its label, every button by its
// caption or, where it shows none, by its hint, and every list by the caption nearest to it, in
// both languages and after a change of language.
TEST(Accessibility, EveryLabelledControlAndEveryButtonCarriesItsCaption) {
    ForEachFormInCzechAndEnglish(
        [](TestWindows&, QWidget* form, const char* name, const char* language) {
            EXPECT_EQ(Unnamed(form), QStringList()) << name << " in " << language;
        });
    TestWindows t;
    t.Start();
    t.program.Translator()->SetLanguageFile(t.Dir() + "jazyky/english.lng");
    t.program.Translate();
    for (const char* name : CheckedForms)
        EXPECT_EQ(Unnamed(FormNamed(t, QString::fromLatin1(name))), QStringList())
            << name << " after switching to English";
}
