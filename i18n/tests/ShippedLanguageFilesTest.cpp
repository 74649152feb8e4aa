// The program's template and its two language files, as shipped in data/jazyky.
#include "base/Codepage.h"
#include "i18n/ListMessage.h"
#include "i18n/Messages.h"
#include "i18n/QorTranslator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace kavro;
namespace fs = std::filesystem;

namespace {

// KAVRO_SOURCE_DIR is a string macro that the build must define. The path starts there, so the
// tests read the files of the source tree whatever the working directory is.
const fs::path Folder = fs::path(KAVRO_SOURCE_DIR) / "data" / "jazyky";
const char* const LanguageFiles[] = {"czech.lng", "english.lng"};

// Binary mode keeps CR and LF as stored; text mode on Windows would turn CR LF into LF and spoil
// the line end checks. A file that can't be opened gives an empty string, which the caller has to
// test for.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

/// The translator with the shipped template and one language file.
TQorTranslator Load(const char* languageFile) {
    TQorTranslator t;
    t.LoadTemplate((Folder / "kavro25.lnd").string());
    t.SetLanguageFile((Folder / languageFile).string());
    return t;
}

/// The printf directives of a text: "%d" for "Zkonvertováno %d souborů.", "%%" counted too.
std::vector<std::string> Directives(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = text.find('%'); i != std::string::npos; i = text.find('%', i)) {
        std::size_t end = i + 1;
        // Skips flags, width, precision and length modifiers, so that end stops on the conversion
        // letter: in "%-5ld" it passes "-", "5" and "l" and stops on "d". A space counts as a
        // flag, so a bare percent sign in "10 % souborů" yields "% s".
        while (end < text.size() &&
               std::string_view("-+ #0123456789.lhjzt").find(text[end]) != std::string_view::npos)
            ++end;
        // For "%%" the scan stops at once on the second sign, and resuming after it keeps that
        // sign from opening another directive. With a text that ends inside a directive, substr
        // cuts the length to what is left, and find from beyond the end returns npos, which ends
        // the loop.
        out.push_back(text.substr(i, end + 1 - i));
        i = end + 1;
    }
    return out;
}

} // namespace

class ShippedLanguageFiles : public ::testing::Test {
protected:
    // FAIL is a fatal failure, so the body of the test is not run and a missing file is reported
    // by its name.
    void SetUp() override {
        for (const char* name : {"kavro25.lnd", "czech.lng", "english.lng"})
            if (!fs::is_regular_file(Folder / name)) FAIL() << "missing " << (Folder / name);
    }
};

TEST_F(ShippedLanguageFiles, EncodingAndLineEnds) {
    for (const char* name : {"kavro25.lnd", "czech.lng", "english.lng"}) {
        const std::string bytes = ReadBytes(Folder / name);
        ASSERT_FALSE(bytes.empty()) << name;
        bool high = false;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            high = high || static_cast<unsigned char>(bytes[i]) >= 0x80;
            if (bytes[i] == '\n') {
                EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << name << ": LF alone at " << i;
            }
            if (bytes[i] == '\r') {
                EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n')
                    << name << ": CR alone at " << i;
            }
        }
        EXPECT_TRUE(bytes.ends_with("\r\n")) << name;
        // Plain ASCII is valid UTF-8 as well, so the encoding can be judged only when a byte of
        // 0x80 or above was seen.
        if (high) {
            EXPECT_FALSE(IsValidUtf8(bytes)) << name << " looks like UTF-8";
        }
    }
}

TEST_F(ShippedLanguageFiles, HeadersNameTheLanguages) {
    TQorTranslator t;
    t.LoadTemplate((Folder / "kavro25.lnd").string());
    EXPECT_EQ(t.TemplateInfo().Version, "2.5");
    EXPECT_FALSE(t.TemplateInfo().ProgramName.empty());
    // The literal is "Čeština" in code page 1250. It is split after \xC8 because a hex escape
    // takes in all hex digits that follow, and the "e" would become part of it; "t" is no hex
    // digit, so \x9A needs no split.
    EXPECT_EQ(Load("czech.lng").LanguageInfo().Language, "\xC8"
                                                         "e\x9Atina");
    EXPECT_EQ(Load("english.lng").LanguageInfo().Language, "English");
}

TEST_F(ShippedLanguageFiles, EveryItemIsTranslated) {
    for (const char* name : LanguageFiles) {
        const TQorTranslator t = Load(name);
        ASSERT_TRUE(t.LanguageLoaded()) << name;
        // With an empty template the loop below would check nothing and the test would pass.
        ASSERT_FALSE(t.TemplateItems().empty());
        for (const auto& item : t.TemplateItems()) {
            EXPECT_FALSE(item.Text.empty()) << name << ": item " << item.ID;
            EXPECT_FALSE(item.Translation.empty())
                << name << ": item " << item.ID << " " << Cp1250ToUtf8(item.Text);
        }
    }
}

TEST_F(ShippedLanguageFiles, EveryMessageOfTheCodeIsListed) {
    TQorTranslator t;
    t.LoadTemplate((Folder / "kavro25.lnd").string());
    // Relies on the values of Msg running from 0 without gaps, with Count as the last.
    for (int i = 0; i < static_cast<int>(Msg::Count); ++i) {
        const std::string& text = MessageText(static_cast<Msg>(i));
        const auto& items = t.TemplateItems();
        // The texts are compared byte for byte, so a change to a message in the code needs the
        // same change in the template.
        const auto found = std::find_if(items.begin(), items.end(), [&](const TTemplateItem& item) {
            return item.Text == text;
        });
        // Has to be an ASSERT, since found is dereferenced on the next line.
        ASSERT_NE(found, items.end()) << "not listed: " << Cp1250ToUtf8(text);
        EXPECT_EQ(found->Kind, ikMessage) << Cp1250ToUtf8(text);
    }
}

TEST_F(ShippedLanguageFiles, ListMessagesKeepTheirParts) {
    // The number of parts each list must have in both languages. A translation that loses or adds
    // a separator changes the number, and one that leaves a part blank fails the check for empty
    // parts.
    const struct {
        Msg id;
        std::size_t parts;
    } lists[] = {
        {Msg::SourceLanguageList, 9}, {Msg::HighlightCategoryList, 6}, {Msg::ClassNameList, 6}};
    for (const char* name : LanguageFiles) {
        TQorTranslator t = Load(name);
        for (const auto& l : lists) {
            const auto parts = TranslateListMessage(t, MessageText(l.id));
            EXPECT_EQ(parts.size(), l.parts) << name << ": " << Cp1250ToUtf8(MessageText(l.id));
            for (const auto& part : parts)
                EXPECT_FALSE(part.empty()) << name << ": " << Cp1250ToUtf8(MessageText(l.id));
        }
    }
}

TEST_F(ShippedLanguageFiles, PlaceholdersSurviveTranslation) {
    // Every message keeps the printf directives of its Czech text, in order; the count message
    // has exactly one %d.
    EXPECT_EQ(Directives(MessageText(Msg::FilesConverted)), std::vector<std::string>{"%d"});
    for (const char* name : LanguageFiles) {
        TQorTranslator t = Load(name);
        for (int i = 0; i < static_cast<int>(Msg::Count); ++i) {
            const std::string& text = MessageText(static_cast<Msg>(i));
            // Comparing the vectors checks number, spelling and order, so a translation that swaps
            // "%s" and "%d" fails even though both are present.
            EXPECT_EQ(Directives(t.TranslateText(text)), Directives(text))
                << name << ": " << Cp1250ToUtf8(text);
        }
    }
}

TEST_F(ShippedLanguageFiles, CountsOfConvertedFilesTakeTheFormOfTheirNumber) {
    // Czech: 1 soubor, 2 to 4 soubory, any other number souborů (21 and 22 as well); English: one
    // file, else files.
    const struct {
        const char* language;
        long long count;
        const char* text;
    } cases[] = {
        {"czech.lng", 0, "Zkonvertováno 0 souborů."},
        {"czech.lng", 1, "Zkonvertován 1 soubor."},
        {"czech.lng", 2, "Zkonvertovány 2 soubory."},
        {"czech.lng", 4, "Zkonvertovány 4 soubory."},
        {"czech.lng", 5, "Zkonvertováno 5 souborů."},
        {"czech.lng", 11, "Zkonvertováno 11 souborů."},
        {"czech.lng", 21, "Zkonvertováno 21 souborů."},
        {"czech.lng", 22, "Zkonvertováno 22 souborů."},
        {"english.lng", 0, "0 files converted."},
        {"english.lng", 1, "1 file converted."},
        {"english.lng", 3, "3 files converted."},
        {"english.lng", 5, "5 files converted."},
    };
    for (const auto& c : cases) {
        TQorTranslator t = Load(c.language);
        // The count is used twice: first to choose the message, then to fill its %d. For 3 in
        // English, the Czech text "Zkonvertovány %d soubory." is chosen, its translation is "%d
        // files converted.", and the result is "3 files converted."
        const std::string text =
            FormatMessageArg(t.TranslateText(MessageText(FilesConvertedMessage(c.count))), 'd',
                             std::to_string(c.count));
        // The translated text is in code page 1250 while the expected ones are UTF-8 literals,
        // hence the conversion before comparing.
        EXPECT_EQ(Cp1250ToUtf8(text), c.text) << c.language << " " << c.count;
    }
    // Without a language file the template's Czech forms stand.
    TQorTranslator none;
    none.LoadTemplate((Folder / "kavro25.lnd").string());
    // The %d stays in the expected text because FormatMessageArg is not called here.
    EXPECT_EQ(Cp1250ToUtf8(none.TranslateText(MessageText(FilesConvertedMessage(3)))),
              "Zkonvertovány %d soubory.");
}
