#include "app/Session.h"

#include "i18n/Messages.h"

#include "tests/support/TestFiles.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace kavro;
using kavro::testing::ReadFile;
using kavro::testing::TempDir;
namespace fs = std::filesystem;

namespace {

// Tests loop over both shells with the same input, so a difference in start-up between them fails
// at once.
constexpr SessionShell BothShells[] = {SessionShell::Terminal, SessionShell::Desktop};

// Used only to name the shell in the trace of a failed check.
const char* NameOf(SessionShell shell) {
    return shell == SessionShell::Desktop ? "desktop" : "terminal";
}

// A program folder with the shipped styles and language files and the given kavro.ini.
class ProgramFolder {
public:
    // The styles and language files are copied from the build folder, so tests may add, break or
    // delete files without touching the real ones. There is no marker for an installed program
    // unless a test writes it.
    explicit ProgramFolder(const std::string& ini) {
        for (const char* folder : {"styles", "jazyky"})
            fs::copy(fs::path(KAVRO_BINARY_DIR) / folder, dir / folder,
                     fs::copy_options::recursive);
        dir.Write("kavro.ini", ini);
    }
    // The user folders are left unset, which is fine for a portable folder; a test of an installed
    // one has to fill them in. The locale is fixed as Czech or Slovak so that the result does not
    // depend on the machine, and cases that name no language expect czech.lng.
    SessionStart Start(std::vector<std::string> arguments = {}) const {
        SessionStart start;
        start.ProgramDir = dir.Dir();
        start.Arguments = std::move(arguments);
        start.LocaleIsCzechOrSlovak = true;
        return start;
    }
    TempDir dir;
};

// The style and the extension are the same in each case, and the context test looks for both to
// see that they arrive from the settings.
TSettings SettingsWith(std::uint8_t method, bool xhtml, TSourceEncoding encoding) {
    TSettings settings;
    settings.StyleName = "Dark";
    settings.HtmlExtension = "htm";
    settings.HighlightMethod = method;
    settings.UseXhtml = xhtml;
    settings.SourceEncoding = encoding;
    return settings;
}

} // namespace

// What each shell once set up its own way at start-up, and drifted: the source language's clamp,
// the translator's list separator, the command line's language file and style over the settings.
TEST(SessionStart, BothShellsStartAlike) {
    // The last three fields are the expected results. The stored source language may run up to 8,
    // which is plain text; 9 and -1 lie outside and both fall back to detection, not to the
    // nearest valid number.
    const struct {
        const char* name;
        std::string ini;
        std::vector<std::string> arguments;
        std::int32_t sourceLanguage;
        const char* style;
        const char* languageFile;
    } cases[] = {
        {"settings as they stand",
         "[Obecne]\r\nProgramovaci jazyk=5\r\nStyl zvyrazneni=Print\r\n",
         {},
         slPascal,
         "Print",
         "czech.lng"},
        {"a language past the chooser's last",
         "[Obecne]\r\nProgramovaci jazyk=9\r\n",
         {},
         slAutodetect,
         "Normal",
         "czech.lng"},
        {"a negative language",
         "[Obecne]\r\nProgramovaci jazyk=-1\r\n",
         {},
         slAutodetect,
         "Normal",
         "czech.lng"},
        {"the last language",
         "[Obecne]\r\nProgramovaci jazyk=8\r\n",
         {},
         slText,
         "Normal",
         "czech.lng"},
        {"the command line's style, spelled as its file",
         "[Obecne]\r\nStyl zvyrazneni=Print\r\n",
         {"-STYLE:dark"},
         slAutodetect,
         "Dark",
         "czech.lng"},
        {"a style that does not exist is no override",
         "[Obecne]\r\nStyl zvyrazneni=Print\r\n",
         {"-STYLE:Missing"},
         slAutodetect,
         "Print",
         "czech.lng"},
        {"the command line's language file",
         "[Obecne]\r\nJazyk=czech.lng\r\n",
         {"-LANGUAGE:english.lng"},
         slAutodetect,
         "Normal",
         "english.lng"},
        {"the settings' language file",
         "[Obecne]\r\nJazyk=english.lng\r\n",
         {},
         slAutodetect,
         "Normal",
         "english.lng"},
    };
    for (const auto& c : cases) {
        const ProgramFolder program(c.ini);
        // Each shell gets a session of its own on the same folder, so nothing is carried over in
        // memory from the first to the second.
        for (const SessionShell shell : BothShells) {
            SCOPED_TRACE(std::string(c.name) + ", " + NameOf(shell));
            Session session(shell);
            // The three error texts of the report are empty when the files were read without
            // trouble, and that includes the case of a style that does not exist: it is passed
            // over, not reported.
            const StartUpReport report = session.Start(program.Start(c.arguments));
            EXPECT_EQ(report.TemplateError, "");
            EXPECT_EQ(report.LanguageFileError, "");
            EXPECT_EQ(report.SettingsError, "");
            EXPECT_EQ(session.Settings().DefaultSourceLanguage, c.sourceLanguage);
            // The command line's style is stored in the settings under the spelling of its file:
            // "-STYLE:dark" gives "Dark".
            EXPECT_EQ(session.Settings().StyleName, c.style);
            ASSERT_NE(session.Translator(), nullptr);
            // A list in a component's text is split at ";" in both shells.
            EXPECT_EQ(session.Translator()->Separator(), ";");
            // Compared as a full path, built by the session's own files from the bare name in the
            // table.
            EXPECT_EQ(session.Translator()->LanguageFile(),
                      session.Files().LanguageFile(c.languageFile));
            EXPECT_EQ(session.Files().ProgramDir, program.dir.Dir());
        }
    }
}

// A bad line costs only its own text, and an unreadable settings file gives the defaults: each is
// reported, and start-up goes on.
TEST(SessionStart, WhatCannotBeReadIsReportedAndStartUpGoesOn) {
    ProgramFolder program("");
    const std::string english = ReadFile(program.dir / "jazyky/english.lng");
    // The bad line comes first, ahead of a complete language file, so the texts checked below can
    // only be found if reading goes on after it. The error quotes the number as 12A, in capitals.
    program.dir.Write("jazyky/broken.lng", "12a=x\r\n" + english);
    fs::remove(program.dir / "kavro.ini");
    // A folder in place of the settings file cannot be read as a file, whatever rights the test
    // runs with.
    fs::create_directories(program.dir / "kavro.ini");
    for (const SessionShell shell : BothShells) {
        SCOPED_TRACE(NameOf(shell));
        Session session(shell);
        // Two things go wrong in one start. Each error must land in its own field of the report,
        // while the template's stays empty.
        const StartUpReport report = session.Start(program.Start({"-LANGUAGE:broken.lng"}));
        EXPECT_EQ(report.TemplateError, "");
        EXPECT_NE(report.LanguageFileError.find("'12A' is not a valid integer value"),
                  std::string::npos)
            << report.LanguageFileError;
        EXPECT_NE(report.SettingsError.find("kavro.ini"), std::string::npos)
            << report.SettingsError;
        // This is the default style, since no settings could be read.
        EXPECT_EQ(session.Settings().StyleName, "Normal");
        // The lines after the bad one are read.
        EXPECT_EQ(session.Translate(MessageText(Msg::FileConverted)),
                  "The file was converted successfully.");
    }
}

// Only a desktop program that may write makes the user's own folders of an installed program.
TEST(SessionStart, OnlyADesktopThatMayWriteMakesTheUsersFiles) {
    // The terminal case has no read-only argument and still makes nothing, so the shell decides
    // first and the argument only matters on the desktop.
    const struct {
        SessionShell shell;
        std::vector<std::string> arguments;
        bool made;
    } cases[] = {
        {SessionShell::Terminal, {}, false},
        {SessionShell::Desktop, {"-READONLY"}, false},
        {SessionShell::Desktop, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(NameOf(c.shell) + std::string(c.arguments.empty() ? "" : " read-only"));
        ProgramFolder program("");
        // The marker turns the folder into an installed program; without it no user folders would
        // come into play.
        program.dir.Write(InstalledMarker);
        // A fresh home for each case, as a styles folder left by an earlier case would already
        // count as the user's.
        TempDir home;
        SessionStart start = program.Start(c.arguments);
        // Only the home folder is given, so the data folder is the default one below it,
        // .local/share/kavro.
        start.UserFolders.Home = home.Path();
        Session session(c.shell);
        session.Start(start);
        EXPECT_EQ(fs::exists(home / ".local/share/kavro/styles/Normal.ini"), c.made);
        // The session has to work from the folder that was really filled: the user's when it was
        // made, and otherwise the program's.
        EXPECT_EQ(session.Files().DataDir == program.dir.Dir(), !c.made);
    }
}

// Both shells make their conversions' context here, and both refuse the tags method for XHTML
// pages where the shell chooses it.
TEST(SessionContext, BothShellsTakeTheSettingsAndTheirChoices) {
    // The first three choices are the method, XHTML and the source encoding; one left empty takes
    // its value from the settings. The pair is refused only when a choice leads to it. Settings
    // that already hold tags with XHTML pass with no choices made, but choosing tags over XHTML
    // settings is refused, and choosing HTML along with the tags avoids it.
    const struct {
        const char* name;
        SessionShell shell;
        TSettings settings;
        ConversionChoices choices;
        std::uint8_t method;
        bool xhtml;
        TSourceEncoding encoding;
        bool refused; ///< XHTML with the tags method, chosen by the shell
    } cases[] = {
        {"desktop, settings as they stand",
         SessionShell::Desktop,
         SettingsWith(hmCssClass, true, seUtf8),
         {},
         hmCssClass,
         true,
         seUtf8,
         false},
        {"desktop keeps the settings' tags for XHTML",
         SessionShell::Desktop,
         SettingsWith(hmHtmlTags, true, seAuto),
         {},
         hmHtmlTags,
         true,
         seAuto,
         false},
        {"desktop choosing tags for the settings' XHTML",
         SessionShell::Desktop,
         SettingsWith(hmCssClass, true, seAuto),
         {hmHtmlTags, {}, {}, {}},
         hmHtmlTags,
         true,
         seAuto,
         true},
        {"terminal, settings as they stand",
         SessionShell::Terminal,
         SettingsWith(hmCssStyle, false, seWindows1250),
         {},
         hmCssStyle,
         false,
         seWindows1250,
         false},
        {"terminal choices over the settings",
         SessionShell::Terminal,
         SettingsWith(hmCssStyle, true, seAuto),
         {hmCssClass, false, seUtf8, {}},
         hmCssClass,
         false,
         seUtf8,
         false},
        {"terminal tags for the settings' XHTML",
         SessionShell::Terminal,
         SettingsWith(hmCssClass, true, seAuto),
         {hmHtmlTags, {}, {}, {}},
         hmHtmlTags,
         true,
         seAuto,
         true},
        {"terminal tags with XHTML over HTML settings",
         SessionShell::Terminal,
         SettingsWith(hmCssClass, false, seAuto),
         {hmHtmlTags, true, {}, {}},
         hmHtmlTags,
         true,
         seAuto,
         true},
        {"terminal tags with HTML over XHTML settings",
         SessionShell::Terminal,
         SettingsWith(hmCssClass, true, seAuto),
         {hmHtmlTags, false, {}, {}},
         hmHtmlTags,
         false,
         seAuto,
         false},
    };
    const ProgramFolder program("");
    // The flag belongs to the caller and must outlive the sessions and contexts, which keep its
    // address.
    std::atomic<bool> cancelled{false};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session session(c.shell, &cancelled);
        // Started read-only because these cases are about contexts and need no files written.
        session.Start(program.Start({"-READONLY"}));
        // Replaced after the start, which would otherwise overwrite them with what kavro.ini
        // holds. The references returned here give direct access to the session's own state.
        session.Settings() = c.settings;
        session.Texts().ApplicationTitle = "Title";
        session.Texts().ClassNames[0] = "own";
        // The plain function answers the question beforehand, so a shell can ask without provoking
        // the exception; both must agree in each case.
        EXPECT_EQ(RefusesXhtmlWithTags(c.settings, c.choices), c.refused);
        if (c.refused) {
            // NewContext checks the pair again itself and throws instead of making a context, so
            // there is nothing more to compare for this case.
            EXPECT_THROW(session.NewContext(c.choices), std::invalid_argument);
            continue;
        }
        const ConversionContext ctx = session.NewContext(c.choices);
        EXPECT_EQ(ctx.ProgramDir, program.dir.Dir());
        EXPECT_EQ(ctx.StyleName, "Dark");
        EXPECT_EQ(ctx.HtmlExtension, "htm");
        // Method, XHTML and encoding are compared with the merged result, not with the settings,
        // as a choice may have replaced them.
        EXPECT_EQ(ctx.Options.HighlightMethod, c.method);
        EXPECT_EQ(ctx.Options.UseXhtml, c.xhtml);
        EXPECT_EQ(ctx.SourceEncoding, c.encoding);
        EXPECT_EQ(ctx.Options.ApplicationTitle, "Title");
        // One class name was changed in the session's texts above, so defaults taken from
        // elsewhere would not match.
        EXPECT_EQ(ctx.Options.HighlightClassNames, session.Texts().ClassNames);
        // The address is compared, not the value: a context with a copy of the flag would never
        // see a later cancel.
        EXPECT_EQ(ctx.ConversionCancelled, &cancelled);
        // The desktop's worker must never wait on a pipe, deaf to Cancel.
        EXPECT_EQ(ctx.RegularSourcesOnly, c.shell == SessionShell::Desktop);
        EXPECT_EQ(ctx.PipeTargetNeedsReader, c.shell == SessionShell::Desktop);
    }
}

// A session without a flag of the caller's cancels by its own.
TEST(SessionContext, TheSessionsOwnCancelFlag) {
    // The session is not started here, so a context can be made from its initial state alone.
    Session session(SessionShell::Desktop);
    const ConversionContext ctx = session.NewContext();
    ASSERT_NE(ctx.ConversionCancelled, nullptr);
    EXPECT_FALSE(ctx.Cancelled());
    // Set after the context was made. The context sees it because it holds a pointer to the
    // session's flag, so the session has to live as long as the context is in use.
    session.CancelFlag() = true;
    EXPECT_TRUE(ctx.Cancelled());
    EXPECT_TRUE(session.Cancelled());
}

// The command's last word, the first that holds; translated before the count goes in.
TEST(FinalMessage, ErrorsThenTheLanguageThenCancelThenTheCount) {
    // Stands in for the translator with a short mark for each message, so a wrong choice of text
    // can be read off the failure. Unexpected texts become "?". The marks for counts keep their
    // %d, which shows that the number is put into the translated text.
    const auto translate = [](const std::string& czech) {
        if (czech == MessageText(Msg::FilesConvertedFew)) return std::string("%d few");
        if (czech == MessageText(Msg::FilesConverted)) return std::string("%d many");
        if (czech == MessageText(Msg::FilesConvertedOne)) return std::string("%d one");
        if (czech == MessageText(Msg::ConversionErrors)) return std::string("errors");
        if (czech == MessageText(Msg::ConversionCancelled)) return std::string("cancelled");
        if (czech == MessageText(Msg::LanguageNotRecognised)) return std::string("unknown");
        if (czech == MessageText(Msg::FileConverted)) return std::string("converted");
        return std::string("?");
    };
    // Names for the first field, as the rows below would otherwise be a run of bare true and
    // false.
    constexpr bool Batch = true, Single = false;
    // Several reasons are set at once in some rows to fix which one wins. For the count, 1 has its
    // own form, 2 to 4 take the few form, and 0, 5 and more take the other. The row with 22 shows
    // that the whole number decides and not its last digit.
    const struct {
        CommandOutcome outcome; ///< batch, failed, language not detected, cancelled, count
        CommandEnd end;
        const char* message;
    } cases[] = {
        {{Single, true, true, true, 0}, CommandEnd::Failed, "errors"},
        {{Single, false, true, true, 0}, CommandEnd::LanguageNotDetected, "unknown"},
        {{Single, false, false, true, 0}, CommandEnd::Cancelled, "cancelled"},
        {{Single, false, false, false, 1}, CommandEnd::Converted, "converted"},
        {{Batch, true, true, true, 3}, CommandEnd::Failed, "errors"},
        {{Batch, true, false, false, 0}, CommandEnd::Failed, "errors"},
        // A batch leaves a file of an unknown language out of its count, and says nothing of it.
        {{Batch, false, true, true, 3}, CommandEnd::Cancelled, "cancelled"},
        {{Batch, false, true, false, 2}, CommandEnd::Converted, "2 few"},
        {{Batch, false, false, false, 0}, CommandEnd::Converted, "0 many"},
        {{Batch, false, false, false, 1}, CommandEnd::Converted, "1 one"},
        {{Batch, false, false, false, 4}, CommandEnd::Converted, "4 few"},
        {{Batch, false, false, false, 5}, CommandEnd::Converted, "5 many"},
        {{Batch, false, false, false, 22}, CommandEnd::Converted, "22 many"},
    };
    for (const auto& c : cases) {
        const FinalMessage final = FinalMessageOf(c.outcome, translate);
        // The rows have no names, so the trace spells out the outcome's fields.
        SCOPED_TRACE(::testing::Message()
                     << "batch " << c.outcome.Batch << ", failed " << c.outcome.Failed
                     << ", unknown " << c.outcome.LanguageNotDetected << ", cancelled "
                     << c.outcome.Cancelled << ", count " << c.outcome.Count);
        EXPECT_EQ(final.End, c.end);
        EXPECT_EQ(final.Text, c.message);
    }
}

// The session's final message speaks the interface language.
TEST(FinalMessage, InTheInterfaceLanguage) {
    const ProgramFolder program("[Obecne]\r\nJazyk=english.lng\r\n");
    Session session(SessionShell::Terminal);
    session.Start(program.Start());
    // The fields not set here keep their defaults, which must mean that nothing failed and nothing
    // was cancelled.
    CommandOutcome outcome;
    outcome.Batch = true;
    outcome.Count = 3;
    // Three takes the few form, so the English file needs a text for that form too, even though
    // English makes no such difference.
    EXPECT_EQ(session.FinalMessageFor(outcome).Text, "3 files converted.");
    // Without a translator the texts are Czech.
    session.ReleaseTranslator();
    EXPECT_EQ(session.FinalMessageFor(outcome).Text,
              FormatMessageArg(MessageText(Msg::FilesConvertedFew), 'd', "3"));
}

// A name in the settings counts only if a regular file of that name exists. The fallback is named
// without such a check: this folder holds no czech.lng, and it is still the answer.
TEST(SessionStart, AMissingLanguageFileIsCzech) {
    TempDir dir;
    dir.Write("jazyky/english.lng", "");
    // A folder with a language file's name, to show that existing is not enough.
    fs::create_directories(dir / "jazyky/folder.lng");
    ProgramFiles files;
    // Only the language folder is filled in, and no session is started; the function needs nothing
    // more from the files.
    files.LanguageDir = dir / "jazyky/";
    const struct {
        const char* inSettings;
        const char* used;
    } cases[] = {
        {"english.lng", "english.lng"}, {"missing.lng", "czech.lng"}, {"folder.lng", "czech.lng"}};
    for (const auto& c : cases) {
        TSettings settings;
        settings.UiLanguageFile = c.inSettings;
        // The expected path is built by the same object, so the comparison is about which name was
        // picked.
        EXPECT_EQ(SessionLanguageFile(files, settings), files.LanguageFile(c.used)) << c.inSettings;
    }
}

// Print rules are the settings' unless the shell chooses; the page's options carry them.
TEST(SessionNewContext, PrintRulesFromTheSettingsOrTheChoice) {
    // Both stored values are tried with each of the three choices, six combinations in all. A
    // stored true with a chosen false must give false, which a simple "either of them" would get
    // wrong.
    for (const bool stored : {false, true}) {
        const ProgramFolder program(stored ? "[Konverze]\r\nPravidla pro tisk=Ano\r\n" : "");
        Session session(SessionShell::Terminal);
        session.Start(program.Start());
        // Checks that the ini line was really read, or that its absence means off, before the
        // choices are laid over it.
        EXPECT_EQ(session.Settings().PrintRules, stored);
        // An empty optional means the shell made no choice, which is different from choosing
        // false.
        for (const std::optional<bool> chosen :
             {std::optional<bool>(), std::optional<bool>(true), std::optional<bool>(false)}) {
            ConversionChoices choices;
            choices.PrintRules = chosen;
            // The settings are not changed by a choice, so the same session can serve the three
            // rounds in turn.
            EXPECT_EQ(session.NewContext(choices).Options.PrintRules, chosen.value_or(stored));
        }
    }
}
