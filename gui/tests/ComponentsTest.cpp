/*
 * Checks that a translator's dotted paths reach the right control in the real windows, and that
 * text survives the way between Windows-1250 bytes and QString. The window tests each build their
 * own TestWindows, so a caption changed in one does not show in another. Changes go in through the
 * component layer and are read back from the widgets themselves, so the layer is not its own
 * witness.
 */
#include "gui/Components.h"
#include "TestWindows.h"
#include "gui/Cp1250.h"
#include "gui/FileDialogSetup.h"
#include "ui_FormPrubeh.h"
#include "ui_MainForm.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace kavro;
using namespace kavro::gui;
using namespace kavro::gui::testing;

TEST(Windows, FourFormsByNameInTheirOrder) {
    TestWindows t;
    QStringList names;
    for (const auto& form : t.program.Application().Forms())
        names.append(form->objectName());
    // The whole lists are compared, so an added, missing or moved form fails here.
    EXPECT_EQ(names, (QStringList{"MainForm", "AboutForm", "NastaveniForm", "FormPrubeh"}));
    EXPECT_EQ(t.Main().windowTitle(), "Kavro");
    EXPECT_EQ(t.Prubeh().windowTitle(), QString::fromUtf8("Probíhá konverze ..."));
}

// A small translator run over the real windows: paths by name in any letter case, through the
// form to its control, never through a container.
TEST(Components, TranslatorSetsPropertiesByPath) {
    TestWindows t;
    TQorTranslator translator;
    translator.SetSeparator(";");
    const struct {
        const char* path;
        std::string value; // Windows-1250
    } items[] = {
        {"MainForm.bottonKonec.Caption", "Konec!"},
        {"mainform.BOTTONKONVERTOVAT.caption", "Convert"},
        {"MainForm.buttonDialogOtevrit.Hint", "Browse \x9a"}, // š
        {"MainForm.tabHromadna.Caption", "Batch"},
        {"MainForm.comboProgJazyk.Items", "A; B ;;C;"},
        {"MainForm.OpenDialog.Title", "Open"},
        {"MainForm.Caption", "Kavro EN"},
        {"MainForm.tabJednoducha.labelStyl.Caption", "never"}, // a tab sheet owns nothing
        {"MainForm.labelZdroj.Caption", "never"},              // the progress dialog's control
        {"FormPrubeh.labelZdroj.Caption", "Source:"},
        {"MainForm.nothing.Caption", "never"},
        {"MainForm.bottonKonec.NoSuchProperty", "never"},
    };
    // One translator takes all items in turn; a path or property that leads nowhere must not stop
    // the ones after it.
    for (const auto& item : items)
        translator.ApplyComponentItem(t.program.Application(), item.path, item.value);
    Ui::TMainForm& ui = t.MainUi();
    EXPECT_EQ(ui.bottonKonec->text(), "Konec!");
    EXPECT_EQ(ui.bottonKonvertovat->text(), "Convert");
    EXPECT_EQ(ui.buttonDialogOtevrit->toolTip(), QString::fromUtf8("Browse š"));
    // A tab sheet's caption is held by the page control, at the sheet's index, not by the sheet's
    // own widget.
    EXPECT_EQ(ui.PageControl->tabText(1), "Batch");
    EXPECT_EQ(ui.labelStyl->text(), QString::fromUtf8("Styl zvýraznění"));
    QStringList combo;
    for (int i = 0; i < ui.comboProgJazyk->count(); ++i)
        combo.append(ui.comboProgJazyk->itemText(i));
    // "A; B ;;C;" splits at the separator into four entries: spaces around B go, the empty entry
    // between two separators stays, and the last separator opens no fifth.
    EXPECT_EQ(combo, (QStringList{"A", "B", "", "C"}));
    EXPECT_EQ(t.Main().OpenDialog().Title, "Open");
    EXPECT_EQ(t.Main().windowTitle(), "Kavro EN");
    EXPECT_EQ(t.Prubeh().Form().labelZdroj->text(), "Source:");
}

TEST(Components, PropertyKindsPerWidget) {
    TestWindows t;
    Ui::TMainForm& ui = t.MainUi();
    const struct {
        QObject* object;
        const char* name;
        // nullopt means the object has no property of that name, as Caption on an edit field;
        // Other means the name is known but is neither text, integer nor list.
        std::optional<PropertyKind> kind;
    } cases[] = {
        {ui.bottonKonec, "Caption", PropertyKind::Text},
        {ui.bottonKonec, "HINT", PropertyKind::Text},
        {ui.labelStyl, "caption", PropertyKind::Text},
        {ui.tabJednoducha, "Caption", PropertyKind::Text},
        {ui.editPASsoubor, "Text", PropertyKind::Text},
        {ui.editPASsoubor, "Caption", std::nullopt},
        {ui.comboStyl, "Items", PropertyKind::StringList},
        {ui.comboStyl, "ItemIndex", PropertyKind::Integer},
        {ui.memoSoubory, "Lines", PropertyKind::StringList},
        {&t.Main().OpenDialog(), "Filter", PropertyKind::Text},
        {&t.Main().OpenDialog(), "FilterIndex", PropertyKind::Integer},
        {&t.Main().OpenDialog(), "Hint", std::nullopt},
        {t.Prubeh().Form().progressPrubeh, "Position", PropertyKind::Integer},
        {ui.bottonKonec, "Font", PropertyKind::Other},
        {&t.Main(), "Caption", PropertyKind::Text},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindObjectProperty(c.object, c.name), c.kind)
            << c.object->objectName().toStdString() << "." << c.name;
}

// What a walk holds stays its own: asking an owner again (as the next path does) leaves the
// components an earlier answer gave alive and pointing at their widgets.
TEST(Components, AnEarlierAnswerOutlivesTheNextWalk) {
    TestWindows t;
    const auto forms = t.program.Application().OwnedComponents();
    // Stops the test here, as front() on an empty vector is undefined.
    ASSERT_FALSE(forms.empty());
    ASSERT_EQ(forms.front()->ComponentName(), "MainForm");
    const auto controls = forms.front()->OwnedComponents();
    // Shares ownership with the entry in controls; still null after the loop if no control has the
    // name.
    std::shared_ptr<TranslatableComponent> button;
    for (const auto& c : controls)
        if (c->ComponentName() == "bottonKonec") button = c;
    ASSERT_NE(button, nullptr);

    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(t.program.Application().OwnedComponents().size(), forms.size());
        EXPECT_EQ(forms.front()->OwnedComponents().size(), controls.size());
    }
    EXPECT_EQ(forms.front()->ComponentName(), "MainForm");
    EXPECT_EQ(button->ComponentName(), "bottonKonec");
    // Written through the component from the first walk, then read from the widget, which shows
    // that it still points there.
    button->SetTextProperty("Caption", "held");
    EXPECT_EQ(t.MainUi().bottonKonec->text(), "held");
}

TEST(Cp1250, EveryByteComesBackUnchanged) {
    std::string all;
    // The counter is an int because an unsigned char never reaches 256 and the loop would not end.
    // The range takes in bytes to which Windows-1250 assigns no character, such as 0x81; they must
    // come back too.
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(ToCp1250(FromCp1250(all)), all);
    // The round trip alone would also pass with a wrong but reversible table; this pins two real
    // letters.
    EXPECT_EQ(FromCp1250("\x8a\xe8"), QString::fromUtf8("Šč"));
    // A character outside the code page becomes a question mark, so only the way from bytes and
    // back is lossless.
    EXPECT_EQ(ToCp1250(QString::fromUtf8("λ")), "?");
}
