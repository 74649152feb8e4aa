// The main window's preview and clipboard commands and the style tab's sample: the preview's page
// is kavro-cli's page, the clipboard holds the three forms, "without background" leaves every
// background out, the RTF survives a real reader, and the sample follows an unsaved edit.
#include "gui/Preview.h"
#include "TestWindows.h"
#include "app/RichText.h"
#include "cli/KavroCli.h"
#include "gui/RichClipboard.h"
#include "markup/HtmlStyle.h"
#include "settings/Settings.h"
#include "ui_MainForm.h"
#include "ui_NastaveniForm.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <array>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

using namespace kavro;
using namespace kavro::gui;
using namespace kavro::gui::testing;

namespace {

const std::string PascalSource = "program P; { comment }\r\n"
                                 "begin writeln('text', 42); asm mov ax, 1 end; end.\r\n";

// A style whose six categories each look their own way; comments and normal text have a
// background.
THTMLStyles TestStyle() {
    THTMLStyles s{};
    for (THTMLStyle& c : s)
        c.FontUseColor = true;
    s[hiNormalText].BackgroundUseColor = true;
    s[hiNormalText].BackgroundColor = 0xF0F0F0;
    s[hiKeyword].FontStyleB = true;
    s[hiKeyword].FontColor = 0x800000; // navy
    s[hiComment].FontStyleI = true;
    s[hiComment].FontColor = 0x008000; // green
    s[hiComment].BackgroundUseColor = true;
    s[hiComment].BackgroundColor = 0x00FFFF; // yellow
    s[hiString].FontColor = 0x0000FF;        // red
    s[hiNumber].FontColor = 0x808000;        // teal
    s[hiNumber].FontStyleI = true;
    s[hiAssembler].FontColor = 0xFF00FF; // fuchsia
    s[hiAssembler].FontStyleB = true;
    s[hiAssembler].FontStyleI = true;
    return s;
}

class Preview : public ::testing::Test {
protected:
    void SetUp() override {
        SaveStyle(t.Dir(), "Test", TestStyle(), false);
        source = t.folder.Write("src/p.pas", PascalSource);
    }

    void Start(const std::string& ini) {
        t.folder.Write("kavro.ini",
                       "[Obecne]\r\nJazyk=english.lng\r\nStyl zvyrazneni=Test\r\n" + ini);
        t.Start();
    }

    /// Opens the preview on `path` and waits for its page.
    void ShowPreview(const std::string& path) {
        t.MainUi().editPASsoubor->setText(QString::fromStdString(path));
        if (t.Main().PreviewPane().isHidden()) t.Main().Nahled();
        ASSERT_TRUE(WaitForPreview());
    }

    // A guard against a hang, not a timing: a preview of the 4 MiB file takes a few seconds on a
    // machine busy with other builds, and the whole suite runs in parallel.
    bool WaitForPreview() {
        QDeadlineTimer deadline(90000);
        while (!t.Main().PreviewUpToDate() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return t.Main().PreviewUpToDate();
    }

    QString PreviewText() { return t.Main().PreviewPane().toPlainText(); }

    TestWindows t;
    std::string source;
};

/// `unrtf --html` on the RTF; a timeout guards against a hang.
std::string UnrtfHtml(const QByteArray& rtf) {
    kavro::testing::TempDir folder;
    const std::string file = folder.Write("copy.rtf", rtf.toStdString());
    const std::string command = "timeout 20 unrtf --html '" + file + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return {};
    std::string out;
    std::array<char, 4096> block{};
    while (const std::size_t got = std::fread(block.data(), 1, block.size(), pipe))
        out.append(block.data(), got);
    ::pclose(pipe);
    return out;
}

} // namespace

// For each method, format and code page the preview shows the bytes kavro-cli writes, and it
// follows the style chooser.
TEST_F(Preview, ShowsThePageKavroCliWrites) {
    const std::string utf8 = "{ \xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD }\r\nbegin end.\r\n";
    t.folder.Write("src/u.pas", utf8);
    Start("");
    for (int method = hmHtmlTags; method <= hmCssClass; ++method) {
        for (bool xhtml : {false, true}) {
            for (TSourceEncoding encoding : {seAuto, seWindows1250, seUtf8}) {
                for (const char* name : {"p.pas", "u.pas"}) {
                    t.program.Model().SetHighlightMethod(static_cast<std::uint8_t>(method));
                    t.program.Model().SetUseXhtml(xhtml);
                    t.program.Model().SetSourceEncoding(encoding);
                    t.Main().ObnovitNahled();
                    ShowPreview(t.folder / (std::string("src/") + name));
                    cli::Environment env;
                    env.ProgramDir = t.Dir();
                    env.LcAll = "C";
                    std::ostringstream out, err;
                    // kavro-cli reads the same settings from the program's kavro.ini.
                    t.folder.Write(
                        "kavro.ini",
                        std::string("[Obecne]\r\nJazyk=english.lng\r\n"
                                    "Styl zvyrazneni=Test\r\n[Konverze]\r\n"
                                    "Metoda zvyrazneni=") +
                            std::to_string(method) + "\r\nXHTML=" + (xhtml ? "Ano" : "Ne") +
                            "\r\nKodovani zdroje=" + SourceEncodingToText(encoding) + "\r\n");
                    const std::vector<std::string> args = {"-READONLY",
                                                           t.folder / (std::string("src/") + name),
                                                           t.folder / "cli.html"};
                    ASSERT_EQ(cli::run(args, out, err, env), 0) << err.str();
                    EXPECT_EQ(t.Main().PreviewPageBytes(),
                              kavro::testing::ReadFile(t.folder / "cli.html"))
                        << name << " method " << method << " xhtml " << xhtml << " encoding "
                        << static_cast<int>(encoding);
                }
            }
        }
    }
    // The style chooser: another style, another page.
    const std::string before = t.Main().PreviewPageBytes();
    const int dark = t.MainUi().comboStyl->findText("Dark");
    ASSERT_GE(dark, 0);
    t.MainUi().comboStyl->setCurrentIndex(dark);
    emit t.MainUi().comboStyl->activated(dark);
    QCoreApplication::processEvents();
    ASSERT_TRUE(WaitForPreview());
    EXPECT_NE(t.Main().PreviewPageBytes(), before);
    EXPECT_FALSE(std::filesystem::exists(t.folder / "src/p.html"));
}

// The preview follows the settings whoever writes them, not only the settings dialog.
TEST_F(Preview, FollowsTheSettings) {
    Start("");
    ShowPreview(source);
    const std::string html = t.Main().PreviewPageBytes();
    EXPECT_EQ(html.find("XHTML"), std::string::npos);
    t.program.Model().SetUseXhtml(true);
    QCoreApplication::processEvents();
    ASSERT_TRUE(WaitForPreview());
    EXPECT_NE(t.Main().PreviewPageBytes().find("XHTML"), std::string::npos)
        << t.Main().PreviewPageBytes().substr(0, 200);
    t.program.Model().SetUseXhtml(false);
    QCoreApplication::processEvents();
    ASSERT_TRUE(WaitForPreview());
    EXPECT_EQ(t.Main().PreviewPageBytes(), html);
}

// The language chooser: the preview converts at once with the language just chosen, a grammar
// as well as one of the nine, as kavro-cli does with it.
TEST_F(Preview, FollowsTheLanguageChooser) {
    const std::string text = t.folder.Write("src/p.txt", PascalSource);
    Start("");
    ShowPreview(text);
    const auto page = [&](const std::string& syntax) {
        cli::Environment env;
        env.ProgramDir = t.Dir();
        env.LcAll = "C";
        std::ostringstream out, err;
        EXPECT_EQ(cli::run({"-READONLY", "-SYNTAX:" + syntax, text, t.folder / "cli.html"}, out,
                           err, env),
                  0)
            << err.str();
        return kavro::testing::ReadFile(t.folder / "cli.html");
    };
    EXPECT_EQ(t.Main().PreviewPageBytes(), page("text"));
    std::vector<std::pair<int, std::string>> choices = {{slPascal, "pascal"}};
    const auto grammars = GrammarLanguages();
    for (std::size_t i = 0; i < grammars.size(); i += 7)
        choices.emplace_back(slText + 1 + static_cast<int>(i), std::string(grammars[i].Name));
    for (const auto& [item, syntax] : choices) {
        t.MainUi().comboProgJazyk->setCurrentIndex(item);
        ASSERT_TRUE(WaitForPreview()) << syntax;
        EXPECT_EQ(t.Main().PreviewPageBytes(), page(syntax)) << syntax;
    }
}

// The preview pane is named by its button's caption for screen readers, in the language in force.
TEST_F(Preview, ThePaneCarriesItsButtonsCaption) {
    Start("");
    EXPECT_EQ(t.Main().PreviewPane().accessibleName(), "Preview");
    EXPECT_EQ(t.Main().findChild<QPushButton*>("buttonNahled")->text(), "Pre&view");
    t.program.Translator()->SetLanguageFile(t.Dir() + "jazyky/czech.lng");
    t.program.Translate();
    EXPECT_EQ(t.Main().PreviewPane().accessibleName(), QString::fromUtf8("Náhled"));
}

// F5 opens and closes the preview, Ctrl+Shift+C copies, anywhere in the main window.
TEST_F(Preview, F5AndCtrlShiftCReachTheirCommands) {
    Start("");
    const auto shortcut = [&](const QKeySequence& keys) -> QShortcut* {
        for (QShortcut* s : t.Main().findChildren<QShortcut*>())
            if (s->key() == keys && s->context() == Qt::WindowShortcut) return s;
        return nullptr;
    };
    QShortcut* f5 = shortcut(QKeySequence(Qt::Key_F5));
    QShortcut* copy = shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    ASSERT_TRUE(f5 && copy);
    t.MainUi().editPASsoubor->setText(QString::fromStdString(source));
    emit f5->activated();
    EXPECT_FALSE(t.Main().PreviewPane().isHidden());
    ASSERT_TRUE(WaitForPreview());
    EXPECT_TRUE(PreviewText().contains("writeln('text', 42)"));
    emit f5->activated();
    EXPECT_TRUE(t.Main().PreviewPane().isHidden());
    QApplication::clipboard()->clear();
    emit copy->activated();
    ASSERT_NE(QApplication::clipboard()->mimeData(), nullptr);
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat("text/rtf"));
}

// The settings dialog's OK converts the preview again with the new method; Cancel keeps it.
TEST_F(Preview, FollowsTheSettingsDialogsOk) {
    Start("[Konverze]\r\nMetoda zvyrazneni=2\r\n");
    ShowPreview(source);
    ASSERT_NE(t.Main().PreviewPageBytes().find("<span class="), std::string::npos);
    CloseNextModal([](QDialog& dialog) {
        dialog.findChild<QRadioButton*>("radioSynCSS")->setChecked(true);
        dialog.accept();
    });
    t.MainUi().bottonNastaveni->click();
    ASSERT_TRUE(WaitForPreview());
    EXPECT_NE(t.Main().PreviewPageBytes().find("<SPAN style="), std::string::npos);
}

// What cannot be shown is said in the pane: a missing file, an unknown language, and a file
// over the limit shows its beginning with a line saying so.
TEST_F(Preview, ShowsItsMessagesInThePane) {
    Start("");
    ShowPreview(t.folder / "src/missing.pas");
    EXPECT_TRUE(PreviewText().contains("missing.pas")) << PreviewText().toStdString();
    EXPECT_TRUE(t.dialogs.Messages().empty());

    ShowPreview(t.folder.Write("src/notes.xyz", "text"));
    EXPECT_EQ(PreviewText(), t.program.Tr(Msg::LanguageNotRecognised));

    ShowPreview(t.folder.Dir() + "src");
    EXPECT_TRUE(PreviewText().contains("Unable to open")) << PreviewText().toStdString();

    std::string large;
    while (large.size() <= PreviewLimit)
        large += "begin { a line of a large file } end;\r\n";
    large += "LASTLINE\r\n";
    ShowPreview(t.folder.Write("src/large.pas", large));
    const QString shown = PreviewText();
    EXPECT_TRUE(shown.startsWith(t.program.Tr(Msg::PreviewTruncated)))
        << shown.left(200).toStdString();
    EXPECT_FALSE(shown.contains("LASTLINE"));
    EXPECT_TRUE(shown.trimmed().endsWith("end;")) << shown.right(40).toStdString();
    EXPECT_TRUE(t.dialogs.Messages().empty());
}

// Copy puts the three forms on the clipboard; the RTF read back by unrtf keeps every category's
// colour, bold and italic, and the background where it is asked for.
TEST_F(Preview, CopyPutsThreeFormsThatAReaderKeeps) {
    Start("[Konverze]\r\nMetoda zvyrazneni=2\r\n");
    t.MainUi().editPASsoubor->setText(QString::fromStdString(source));
    t.Main().Kopirovat();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    for (const char* type : {"text/html", "text/rtf", "application/rtf", "text/plain"})
        EXPECT_TRUE(data->hasFormat(type)) << type;
    EXPECT_EQ(data->text(), QString::fromStdString(PascalSource));
    const QString html = data->html();
    EXPECT_TRUE(html.startsWith("<pre><SPAN style=\"background-color : #F0F0F0;\"><SPAN "
                                "style=\"color : #000080;font-weight : bold;\">program</SPAN> P;"))
        << html.toStdString();
    EXPECT_TRUE(html.contains("<SPAN style=\"color : #000080;font-weight : bold;\">begin</SPAN>"))
        << html.toStdString();
    EXPECT_TRUE(html.endsWith("end</SPAN>.</SPAN></pre>")) << html.toStdString();
    EXPECT_EQ(t.Main().StatusText(), t.program.Tr(Msg::PageCopied));

    const std::string read = UnrtfHtml(data->data("text/rtf"));
    ASSERT_NE(read.find("</html>"), std::string::npos) << "unrtf did not run";
    // Every token keeps its category's look over the normal text's background.
    for (const char* expected : {
             "<b><font color=\"#000080\"><span style=\"background:#f0f0f0\">program</span>",
             "<i><font color=\"#008000\"><span style=\"background:#ffff00\">{ comment }",
             "<font color=\"#ff0000\"><span style=\"background:#f0f0f0\">text</span>",
             "<i><font color=\"#008080\"><span style=\"background:#f0f0f0\">42</span>",
             "<b><i><font color=\"#ff00ff\"><span style=\"background:#f0f0f0\"> mov ax, </span>",
         })
        EXPECT_NE(read.find(expected), std::string::npos) << expected << " in\n" << read;
    EXPECT_EQ(data->data("application/rtf"), data->data("text/rtf"));
}

// Copy with nothing to copy says why in the status line, leaves the clipboard as it was and shows
// no box.
TEST_F(Preview, CopyWithoutAPageSaysWhyInTheStatus) {
    Start("");
    const std::string notes = t.folder.Write("src/notes.xyz", "text");
    const struct {
        std::string path;
        QString status;
    } cases[] = {
        {"", t.program.Tr(Msg::NoSourceFile)},
        {t.folder / "src/missing.pas",
         t.program.Tr(Msg::CliNoSuchFile)
             .replace("%s", QString::fromStdString(t.folder / "src/missing.pas"))},
        {notes, t.program.Tr(Msg::LanguageNotRecognised)},
    };
    for (const auto& c : cases) {
        QApplication::clipboard()->setText("kept");
        t.MainUi().editPASsoubor->setText(QString::fromStdString(c.path));
        t.Main().Kopirovat();
        EXPECT_EQ(t.Main().StatusText(), c.status) << c.path;
        EXPECT_EQ(QApplication::clipboard()->text(), "kept") << c.path;
    }
    t.MainUi().editPASsoubor->setText(QString::fromStdString(t.folder.Dir() + "src"));
    t.Main().Kopirovat();
    EXPECT_TRUE(t.Main().StatusText().contains("Unable to open"))
        << t.Main().StatusText().toStdString();
    EXPECT_TRUE(t.dialogs.Messages().empty());
}

// "without background" leaves background colours out of all three forms, for a copy of the
// file, a copy of a selection and a paste-convert-copy, and is kept in kavro.ini.
TEST_F(Preview, WithoutBackgroundLeavesNoBackgroundInAnyForm) {
    Start("");
    auto* check = t.Main().findChild<QCheckBox*>("checkBezPozadi");
    ASSERT_NE(check, nullptr);
    EXPECT_FALSE(check->isChecked());
    check->setChecked(true);
    const auto noBackground = [](const char* what) {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        ASSERT_NE(data, nullptr) << what;
        EXPECT_FALSE(data->html().contains("background", Qt::CaseInsensitive))
            << what << ": " << data->html().toStdString();
        const QByteArray rtf = data->data("text/rtf");
        EXPECT_FALSE(rtf.isEmpty()) << what;
        EXPECT_FALSE(rtf.contains("\\chcbpat") || rtf.contains("\\cb"))
            << what << ": " << rtf.toStdString();
        EXPECT_FALSE(UnrtfHtml(rtf).find("background") != std::string::npos) << what;
    };
    t.MainUi().editPASsoubor->setText(QString::fromStdString(source));
    t.Main().Kopirovat();
    noBackground("copy");
    ShowPreview(source);
    QTextCursor cursor(t.Main().PreviewPane().document());
    cursor.setPosition(0);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    t.Main().PreviewPane().setTextCursor(cursor);
    t.Main().PreviewPane().copy();
    noBackground("selection");
    QApplication::clipboard()->setText("begin end.");
    t.MainUi().comboProgJazyk->setCurrentIndex(slPascal);
    t.Main().VlozitPrevestKopirovat();
    noBackground("paste, convert and copy");
    t.Close();
    EXPECT_NE(kavro::testing::ReadFile(t.folder / "kavro.ini").find("[Schranka]\r\nBez pozadi=Ano"),
              std::string::npos);
}

// A part of the preview selected and copied gives that part in the three forms.
TEST_F(Preview, CopyingASelectionCopiesThatPart) {
    Start("");
    ShowPreview(source);
    TPreviewBrowser& pane = t.Main().PreviewPane();
    const int begin = static_cast<int>(pane.toPlainText().indexOf("begin"));
    ASSERT_GE(begin, 0);
    QTextCursor cursor(pane.document());
    cursor.setPosition(begin);
    cursor.setPosition(begin + 14, QTextCursor::KeepAnchor); // "begin writeln("
    pane.setTextCursor(cursor);
    pane.copy();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), "begin writeln(");
    EXPECT_TRUE(
        data->html().startsWith("<pre><span style=\"color:#000080;background-color:#F0F0F0;"))
        << data->html().toStdString();
    EXPECT_TRUE(data->html().contains("font-weight:bold;\">begin</span>"))
        << data->html().toStdString();
    const std::string read = UnrtfHtml(data->data("text/rtf"));
    EXPECT_NE(read.find("<b><font color=\"#000080\"><span style=\"background:#f0f0f0\">begin"),
              std::string::npos)
        << read;
}

// With line numbers the preview shows them, and a copy of its selection leaves them out.
TEST_F(Preview, ASelectionCopiesNoLineNumber) {
    Start("[Konverze]\r\nCisla radku=Ano\r\n");
    ShowPreview(source);
    TPreviewBrowser& pane = t.Main().PreviewPane();
    EXPECT_TRUE(pane.toPlainText().contains("   1 program P;")) << pane.toPlainText().toStdString();
    EXPECT_TRUE(pane.toPlainText().contains("   2 begin")) << pane.toPlainText().toStdString();
    const struct {
        const char* what;
        QString from; // where the selection starts; it ends at the end
        QString text;
    } cases[] = {
        {"all", "   1 ",
         "program P; { comment }\nbegin writeln('text', 42); asm mov ax, 1 end; end."},
        {"from inside a number", " 1 program",
         "program P; { comment }\nbegin writeln('text', 42); "
         "asm mov ax, 1 end; end."},
        {"from inside the first line", "comment",
         "comment }\nbegin writeln('text', 42); asm mov "
         "ax, 1 end; end."},
    };
    for (const auto& c : cases) {
        const int at = static_cast<int>(pane.toPlainText().indexOf(c.from));
        ASSERT_GE(at, 0) << c.what;
        QTextCursor cursor(pane.document());
        cursor.setPosition(at);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        pane.setTextCursor(cursor);
        pane.copy();
        const QMimeData* data = QApplication::clipboard()->mimeData();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->text().trimmed(), c.text) << c.what;
        EXPECT_FALSE(data->html().contains("   2 ")) << c.what << data->html().toStdString();
    }
}

// Paste, convert and copy: the clipboard's text comes back converted with the chosen language
// (Autodetect: plain text), its plain form unchanged; the status says so, no box.
TEST_F(Preview, PasteConvertCopyRoundTrip) {
    Start("");
    const QString text = QString::fromUtf8("begin x := 'řetězec λ'; end.\n");
    QApplication::clipboard()->setText(text);
    t.MainUi().comboProgJazyk->setCurrentIndex(slPascal);
    t.Main().VlozitPrevestKopirovat();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), text);
    EXPECT_TRUE(data->html().contains("font-weight : bold;\">begin</SPAN>"))
        << data->html().toStdString();
    EXPECT_TRUE(data->html().contains(QString::fromUtf8("řetězec λ</SPAN>")))
        << data->html().toStdString();
    EXPECT_TRUE(data->hasFormat("text/rtf"));
    EXPECT_EQ(t.Main().StatusText(), t.program.Tr(Msg::ClipboardConverted));

    t.MainUi().comboProgJazyk->setCurrentIndex(slAutodetect);
    QApplication::clipboard()->setText("begin end.");
    t.Main().VlozitPrevestKopirovat();
    EXPECT_FALSE(QApplication::clipboard()->mimeData()->html().contains("bold"));

    QApplication::clipboard()->clear();
    t.Main().VlozitPrevestKopirovat();
    EXPECT_EQ(t.Main().StatusText(), t.program.Tr(Msg::ClipboardHasNoText));
    EXPECT_TRUE(t.dialogs.Messages().empty());
}

// The style tab's sample draws an edit at once, before OK.
TEST_F(Preview, TheStyleSampleFollowsAnEditBeforeOk) {
    Start("");
    bool boldBefore = true, boldAfter = false, italicAfter = false;
    CloseNextModal([&](QDialog& dialog) {
        auto* sample = dialog.findChild<QTextBrowser*>("memoUkazka");
        auto* categories = dialog.findChild<QListWidget*>("listStyles");
        ASSERT_TRUE(sample && categories);
        const auto formatOf = [&](const QString& word) {
            const int at = static_cast<int>(sample->toPlainText().indexOf(word));
            QTextCursor cursor(sample->document());
            cursor.setPosition(at + 2); // the format of the character before
            return cursor.charFormat();
        };
        categories->setCurrentRow(hiString);
        QCoreApplication::processEvents();
        boldBefore = formatOf("'a string'").fontWeight() >= QFont::Bold;
        t.Nastaveni().findChild<QAbstractButton*>("buttonStyleB")->setChecked(true);
        t.Nastaveni().findChild<QAbstractButton*>("buttonStyleI")->setChecked(true);
        QCoreApplication::processEvents();
        boldAfter = formatOf("'a string'").fontWeight() >= QFont::Bold;
        italicAfter = formatOf("'a string'").fontItalic();
        dialog.reject();
    });
    t.MainUi().buttonUpravStyl->click();
    EXPECT_FALSE(boldBefore);
    EXPECT_TRUE(boldAfter);
    EXPECT_TRUE(italicAfter);
    // Cancelled: the style file is as it was.
    THTMLStyles style{};
    LoadStyle(t.Dir(), "Test", style);
    EXPECT_EQ(style, TestStyle());
}
