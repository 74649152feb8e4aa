// The file dialogs as the user meets them: the dialog that Qt builds from the main window's
// options, in Czech and in English.
#include "TestWindows.h"
#include "ui_MainForm.h"

#include <QToolButton>
#include <gtest/gtest.h>

using namespace kavro::gui;
using namespace kavro::gui::testing;

// Both open buttons, in both languages, open a dialog that starts on "all known files", the
// entry that the refresh chooses: a Qt dialog falls back to its first filter when it is told too
// late to hide the patterns.
TEST(FileDialogs, TheOpenDialogStartsOnAllKnownFilesInBothTabsAndLanguages) {
    for (const auto& [language, allKnown] : {std::pair{"czech.lng", U("Všechny známé soubory")},
                                             std::pair{"english.lng", U("All known files")}}) {
        TestWindows t;
        t.folder.Write("kavro.ini", std::string("[Obecne]\r\nJazyk=") + language + "\r\n");
        t.Start();
        for (QToolButton* button :
             {t.MainUi().buttonDialogOtevrit, t.MainUi().buttonDialogHOtevrit}) {
            t.dialogs.Calls.clear();
            button->click();
            const auto calls = t.dialogs.CallsOf(DialogCall::OpenFiles);
            ASSERT_EQ(calls.size(), 1);
            const FileDialogOptions& options = calls[0].Options;
            const int known = 10 + OtherLanguagesEntries();
            ASSERT_EQ(options.NameFilters.size(), known + 2);
            ASSERT_EQ(options.SelectedFilter, known);
            const auto dialog = CreateFileDialog(&t.Main(), options, QFileDialog::AcceptOpen,
                                                 options.MultipleFiles ? QFileDialog::ExistingFiles
                                                                       : QFileDialog::ExistingFile);
            EXPECT_EQ(ChosenNameFilter(*dialog, options), known)
                << language << " " << button->objectName().toStdString();
            EXPECT_TRUE(dialog->selectedNameFilter().startsWith(allKnown)) << language;
            // What the user then picks is the entry taken back.
            dialog->selectNameFilter(options.NameFilters[3]);
            EXPECT_EQ(ChosenNameFilter(*dialog, options), 3);
        }
    }
}
