// The settings model the windows share: each setter tells of a change once, and the windows that
// show a setting follow it.
#include "gui/SettingsModel.h"
#include "TestWindows.h"
#include "ui_MainForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <functional>
#include <gtest/gtest.h>

using namespace kavro;
using namespace kavro::gui;
using namespace kavro::gui::testing;

namespace {

// How often the model said it changed.
struct ChangeCount {
    explicit ChangeCount(SettingsModel& model) {
        QObject::connect(&model, &SettingsModel::changed, &receiver, [this] { ++count; });
    }
    QObject receiver;
    int count = 0;
};

} // namespace

TEST(SettingsModel, ASetterTellsOfANewValueOnceAndOfAnEqualOneNever) {
    TestApplication();
    const struct {
        const char* name;
        std::function<void(SettingsModel&)> set;
        std::function<bool(const TSettings&)> holds;
    } cases[] = {
        {"style name", [](SettingsModel& m) { m.SetStyleName("Dark"); },
         [](const TSettings& s) { return s.StyleName == "Dark"; }},
        {"language file", [](SettingsModel& m) { m.SetUiLanguageFile("english.lng"); },
         [](const TSettings& s) { return s.UiLanguageFile == "english.lng"; }},
        {"source language", [](SettingsModel& m) { m.SetDefaultSourceLanguage(slJava); },
         [](const TSettings& s) { return s.DefaultSourceLanguage == slJava; }},
        {"grammar", [](SettingsModel& m) { m.SetSourceGrammar("python"); },
         [](const TSettings& s) { return s.SourceGrammar == "python"; }},
        {"extension", [](SettingsModel& m) { m.SetHtmlExtension("htm"); },
         [](const TSettings& s) { return s.HtmlExtension == "htm"; }},
        {"XHTML", [](SettingsModel& m) { m.SetUseXhtml(true); },
         [](const TSettings& s) { return s.UseXhtml; }},
        {"method", [](SettingsModel& m) { m.SetHighlightMethod(hmHtmlTags); },
         [](const TSettings& s) { return s.HighlightMethod == hmHtmlTags; }},
        {"encoding", [](SettingsModel& m) { m.SetSourceEncoding(seUtf8); },
         [](const TSettings& s) { return s.SourceEncoding == seUtf8; }},
        {"copy without background", [](SettingsModel& m) { m.SetCopyWithoutBackground(true); },
         [](const TSettings& s) { return s.CopyWithoutBackground; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSettings settings;
        SettingsModel model(settings);
        ChangeCount changes(model);
        c.set(model);
        EXPECT_TRUE(c.holds(settings)) << "the model writes the settings it holds";
        EXPECT_TRUE(c.holds(model.Values()));
        EXPECT_EQ(changes.count, 1);
        c.set(model);
        EXPECT_EQ(changes.count, 1) << "an equal value is no change";
        // Every other setting is as it was.
        TSettings expected;
        SettingsModel other(expected);
        c.set(other);
        EXPECT_EQ(settings.StyleName, expected.StyleName);
        EXPECT_EQ(settings.UiLanguageFile, expected.UiLanguageFile);
        EXPECT_EQ(settings.SourceGrammar, expected.SourceGrammar);
        EXPECT_EQ(settings.HtmlExtension, expected.HtmlExtension);
        EXPECT_EQ(settings.UseXhtml, expected.UseXhtml);
        EXPECT_EQ(settings.HighlightMethod, expected.HighlightMethod);
        EXPECT_EQ(settings.SourceEncoding, expected.SourceEncoding);
        EXPECT_EQ(settings.DefaultSourceLanguage, expected.DefaultSourceLanguage);
        EXPECT_EQ(settings.CopyWithoutBackground, expected.CopyWithoutBackground);
    }
}

// The main window's style chooser and copy option follow the settings, whoever writes them; what
// the user picks in the chooser is written through the model.
TEST(SettingsModel, TheMainWindowFollowsIt) {
    TestWindows t;
    t.Start();
    Ui::TMainForm& ui = t.MainUi();
    SettingsModel& model = t.program.Model();
    ChangeCount changes(model);
    ASSERT_EQ(ui.comboStyl->currentText(), "Normal");

    model.SetStyleName("Dark");
    EXPECT_EQ(ui.comboStyl->currentText(), "Dark");
    EXPECT_EQ(ui.comboStyl->count(), 6);
    model.SetCopyWithoutBackground(true);
    auto* copyOption = t.Main().findChild<QCheckBox*>("checkBezPozadi");
    ASSERT_NE(copyOption, nullptr);
    EXPECT_TRUE(copyOption->isChecked());
    EXPECT_EQ(changes.count, 2);

    // The user's choice: one change, and the chooser keeps it.
    const int print = ui.comboStyl->findText("Print");
    ui.comboStyl->setCurrentIndex(print);
    emit ui.comboStyl->activated(print);
    EXPECT_EQ(t.program.Settings().StyleName, "Print");
    EXPECT_EQ(ui.comboStyl->currentText(), "Print");
    EXPECT_EQ(changes.count, 3);
    copyOption->setChecked(false);
    EXPECT_FALSE(t.program.Settings().CopyWithoutBackground);
    EXPECT_EQ(changes.count, 4);

    // A style the styles folder gained since the chooser was filled is read with it.
    t.folder.Write("styles/Zzz.ini", "");
    model.SetStyleName("Zzz");
    EXPECT_EQ(ui.comboStyl->currentText(), "Zzz");
    EXPECT_EQ(ui.comboStyl->count(), 7);
}

// A style chosen in the settings dialog is the main window's once the dialog is confirmed, and
// back to the one it opened with when it is cancelled.
TEST(SettingsModel, TheMainWindowFollowsTheSettingsDialog) {
    TestWindows t;
    t.Start();
    Ui::TMainForm& ui = t.MainUi();
    for (const bool confirmed : {false, true}) {
        SCOPED_TRACE(confirmed ? "OK" : "Cancel");
        const std::string before = t.program.Settings().StyleName;
        CloseNextModal([&](QDialog& dialog) {
            auto* styles = dialog.findChild<QComboBox*>("comboStyl");
            ASSERT_NE(styles, nullptr);
            const int dark = styles->findText("Dark");
            styles->setCurrentIndex(dark);
            emit styles->activated(dark);
            EXPECT_EQ(ui.comboStyl->currentText(), "Dark") << "while the dialog is open";
            if (!confirmed) dialog.reject();
        });
        ui.buttonUpravStyl->click();
        EXPECT_EQ(t.program.Settings().StyleName, confirmed ? "Dark" : before);
        EXPECT_EQ(ui.comboStyl->currentText(),
                  QString::fromStdString(t.program.Settings().StyleName));
    }
}
