#include "app/Session.h"

#include "i18n/Messages.h"

#include "tests/support/TestFiles.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace kavro;
using kavro::testing::TempDir;
namespace fs = std::filesystem;

namespace {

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

// Both shells make their conversions' context here: what once was written out by each shell (and
// drifted) is one table.
TEST(SessionConversionContext, BothShellsTakeTheSettingsAndTheirChoices) {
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
         {hmCssClass, false, seUtf8, {}, {}, {}},
         hmCssClass,
         false,
         seUtf8,
         false},
        {"terminal tags for the settings' XHTML",
         SessionShell::Terminal,
         SettingsWith(hmCssClass, true, seAuto),
         {hmHtmlTags, {}, {}, {}, {}, {}},
         hmHtmlTags,
         true,
         seAuto,
         true},
        {"terminal tags with XHTML over HTML settings",
         SessionShell::Terminal,
         SettingsWith(hmCssClass, false, seAuto),
         {hmHtmlTags, true, {}, {}, {}, {}},
         hmHtmlTags,
         true,
         seAuto,
         true},
        {"terminal tags with HTML over XHTML settings",
         SessionShell::Terminal,
         SettingsWith(hmCssClass, true, seAuto),
         {hmHtmlTags, false, {}, {}, {}, {}},
         hmHtmlTags,
         false,
         seAuto,
         false},
    };
    ProgramFiles files;
    files.DataDir = "/data/";
    SessionTexts texts;
    texts.ApplicationTitle = "Title";
    texts.ClassNames[0] = "own";
    std::atomic<bool> cancelled{false};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ConversionContext ctx =
            SessionConversionContext(files, c.settings, c.choices, texts, c.shell, &cancelled);
        EXPECT_EQ(ctx.ProgramDir, "/data/");
        EXPECT_EQ(ctx.StyleName, "Dark");
        EXPECT_EQ(ctx.HtmlExtension, "htm");
        EXPECT_EQ(ctx.Options.HighlightMethod, c.method);
        EXPECT_EQ(ctx.Options.UseXhtml, c.xhtml);
        EXPECT_EQ(ctx.SourceEncoding, c.encoding);
        EXPECT_EQ(ctx.Options.ApplicationTitle, "Title");
        EXPECT_EQ(ctx.Options.HighlightClassNames, texts.ClassNames);
        EXPECT_EQ(ctx.ConversionCancelled, &cancelled);
        // The desktop's worker must never wait on a pipe, deaf to Cancel.
        EXPECT_EQ(ctx.RegularSourcesOnly, c.shell == SessionShell::Desktop);
        EXPECT_EQ(ctx.PipeTargetNeedsReader, c.shell == SessionShell::Desktop);
        EXPECT_EQ(RefusesXhtmlWithTags(c.settings, c.choices), c.refused);
    }
}

// The batch's last word, the first that holds; translated before the count goes in.
TEST(BatchFinalMessage, ErrorsThenCancelThenTheCount) {
    const auto translate = [](const std::string& czech) {
        if (czech == MessageText(Msg::FilesConvertedFew)) return std::string("%d few");
        if (czech == MessageText(Msg::FilesConverted)) return std::string("%d many");
        if (czech == MessageText(Msg::FilesConvertedOne)) return std::string("%d one");
        if (czech == MessageText(Msg::ConversionErrors)) return std::string("errors");
        if (czech == MessageText(Msg::ConversionCancelled)) return std::string("cancelled");
        return std::string("?");
    };
    const struct {
        BatchOutcome outcome;
        const char* message;
    } cases[] = {
        {{true, true, 3}, "errors"},     {{true, false, 0}, "errors"},
        {{false, true, 3}, "cancelled"}, {{false, false, 0}, "0 many"},
        {{false, false, 1}, "1 one"},    {{false, false, 4}, "4 few"},
        {{false, false, 5}, "5 many"},   {{false, false, 22}, "22 many"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BatchFinalMessage(c.outcome, translate), c.message)
            << c.outcome.Failed << c.outcome.Cancelled << c.outcome.Count;
}

// What each shell once set up its own way at start-up.
TEST(SessionStartUp, TheSourceLanguageAndTheTranslatorAreTheSameForBothShells) {
    const struct {
        std::int32_t read;
        std::int32_t started;
    } languages[] = {{-1, slAutodetect}, {slAutodetect, slAutodetect}, {slPascal, slPascal},
                     {slText, slText},   {slText + 1, slAutodetect},   {1000, slAutodetect}};
    for (const auto& c : languages) {
        TSettings settings;
        settings.DefaultSourceLanguage = c.read;
        settings.StyleName = "Dark";
        ClampStartingSettings(settings);
        EXPECT_EQ(settings.DefaultSourceLanguage, c.started) << c.read;
        EXPECT_EQ(settings.StyleName, "Dark");
    }
    TQorTranslator translator;
    PrepareTranslator(translator);
    EXPECT_EQ(translator.Separator(), ";");
}

TEST(SessionStartUp, AMissingLanguageFileIsCzech) {
    TempDir dir;
    dir.Write("jazyky/english.lng", "");
    fs::create_directories(dir / "jazyky/folder.lng");
    ProgramFiles files;
    files.LanguageDir = dir / "jazyky/";
    const struct {
        const char* inSettings;
        const char* used;
    } cases[] = {
        {"english.lng", "english.lng"}, {"missing.lng", "czech.lng"}, {"folder.lng", "czech.lng"}};
    for (const auto& c : cases) {
        TSettings settings;
        settings.UiLanguageFile = c.inSettings;
        EXPECT_EQ(SessionLanguageFile(files, settings), files.LanguageFile(c.used)) << c.inSettings;
    }
}
