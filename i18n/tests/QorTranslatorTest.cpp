// The translator over files in a temporary folder and a small fake component tree.
#include "i18n/QorTranslator.h"
#include "base/Codepage.h"
#include "base/Errors.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace kavro;
namespace fs = std::filesystem;

namespace {

/// Windows-1250 bytes of a text written in this (UTF-8) source file.
std::string Cp(std::string_view utf8) {
    return Utf8ToCp1250(utf8, Unmappable::QuestionMark);
}

/// A fake component: owns other components and has typed properties. Every property set is
/// written to a shared log as "Owner.Name:Property=value".
class FakeComponent : public TranslatableComponent {
public:
    // Every component of a tree writes to the one log passed by reference, so the entries show the
    // order of sets across the whole tree. The log must outlive the components.
    FakeComponent(std::string name, std::string logName, std::vector<std::string>& log)
        : name_(std::move(name)), logName_(std::move(logName)), log_(log) {}

    // Returns the new child, not this component, so a chained With describes the child. The log
    // name grows from the owner's: "MainForm" under the unnamed root, then "MainForm.labelStyl".
    // The reference stays valid when owned_ grows, because the child lives behind a shared
    // pointer.
    FakeComponent& Own(const std::string& name) {
        const std::string logName = logName_.empty() ? name : logName_ + "." + name;
        owned_.push_back(std::make_shared<FakeComponent>(name, logName, log_));
        return *owned_.back();
    }
    // Returns the same component, so several properties can be declared in one chain.
    FakeComponent& With(const std::string& property, PropertyKind kind) {
        properties_.push_back({property, kind});
        return *this;
    }

    std::string_view ComponentName() const override { return name_; }
    // Builds a new vector of base pointers that share ownership, as the interface demands: a
    // component the walk holds stays alive whatever its owner does later.
    std::vector<std::shared_ptr<TranslatableComponent>> OwnedComponents() override {
        return {owned_.begin(), owned_.end()};
    }
    std::optional<PropertyKind> FindProperty(std::string_view name) override {
        if (const Property* p = Find(name)) return p->kind;
        return std::nullopt;
    }
    void SetTextProperty(std::string_view name, const std::string& value) override {
        Log(name, PropertyKind::Text, value);
    }
    void SetIntegerProperty(std::string_view name, std::int32_t value) override {
        // The prefix shows that the integer setter was used: "$10" is logged as "int:16", while a
        // text setter would have logged the characters as given.
        Log(name, PropertyKind::Integer, "int:" + std::to_string(value));
    }
    void SetStringListProperty(std::string_view name,
                               const std::vector<std::string>& lines) override {
        // Brackets and "|" make empty pieces visible: the lines "a", "b", "" and "c" give
        // "[a|b||c]", and an empty list gives "[]".
        std::string joined = "[";
        for (std::size_t i = 0; i < lines.size(); ++i)
            joined += (i ? "|" : "") + lines[i];
        Log(name, PropertyKind::StringList, joined + "]");
    }

private:
    struct Property {
        std::string name;
        PropertyKind kind;
    };
    const Property* Find(std::string_view name) const {
        for (const Property& p : properties_) {
            // Equal lengths are required before the loop, which indexes both names with the same
            // i.
            if (p.name.size() != name.size()) continue;
            bool same = true;
            // The cast is needed because toupper is undefined for a negative char, which bytes
            // above 0x7F can be.
            for (std::size_t i = 0; i < name.size(); ++i)
                same = same && std::toupper(static_cast<unsigned char>(p.name[i])) ==
                                   std::toupper(static_cast<unsigned char>(name[i]));
            if (same) return &p;
        }
        return nullptr;
    }
    // The ASSERT macros return from this function on failure, so it must return void, and a wrong
    // set fails the test without leaving a log entry. The name is logged as it was declared, not
    // as it was asked for: a path ending in "caption" still logs "Caption".
    void Log(std::string_view name, PropertyKind kind, const std::string& value) {
        const Property* p = Find(name);
        ASSERT_NE(p, nullptr) << "set of an unknown property " << name;
        ASSERT_EQ(p->kind, kind) << "set of " << name << " by the wrong kind";
        log_.push_back((logName_.empty() ? "" : logName_ + ":") + p->name + "=" + value);
    }

    std::string name_, logName_;
    std::vector<std::string>& log_;
    std::vector<std::shared_ptr<FakeComponent>> owned_;
    std::vector<Property> properties_;
};

/// The application with two forms. The main window's tab sheet contains labelStyl on screen,
/// but the form owns the label, so the tab sheet owns nothing.
struct FakeApplication {
    // Declared before app, because members are built in this order and app takes a reference to
    // the log.
    std::vector<std::string> log;
    FakeComponent app{"Application", "", log};

    FakeApplication() {
        app.With("Title", PropertyKind::Text);
        // With hands back the form that Own created, so main is the form itself and the controls
        // below are owned by it.
        auto& main = app.Own("MainForm").With("Caption", PropertyKind::Text);
        main.Own("bottonKonvertovat")
            .With("Caption", PropertyKind::Text)
            .With("Hint", PropertyKind::Text);
        main.Own("comboProgJazyk")
            .With("Items", PropertyKind::StringList)
            .With("ItemIndex", PropertyKind::Integer)
            .With("Font", PropertyKind::Other);
        main.Own("tabJednoducha").With("Caption", PropertyKind::Text);
        main.Own("labelStyl").With("Caption", PropertyKind::Text);
        // It has a Caption so that a path such as "MainForm..Caption" would leave a log entry if
        // an empty name ever matched it.
        main.Own("").With("Caption", PropertyKind::Text); // an unnamed component
        app.Own("NastaveniForm").Own("buttonNovyStyl").With("Hint", PropertyKind::Text);
    }
};

/// A temporary folder for template and language files, removed with the fixture.
class TranslatorFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kavro-i18n-XXXXXX").string();
        // mkdtemp writes the final name over the X characters in the buffer of pattern, so dir_
        // can be set only afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    /// Writes the lines with the given line end and returns the file's path.
    std::string Write(const std::string& name, const std::vector<std::string>& lines,
                      const std::string& eol = "\r\n") {
        const std::string path = (dir_ / name).string();
        // Binary mode keeps the line ends exactly as given. Truncating lets a test write the same
        // name again with new content. The stream is closed when the function returns, so the
        // translator finds the complete file.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (const auto& line : lines)
            out << line << eol;
        return path;
    }
    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

    fs::path dir_;
};

/// Catches the conversion error and returns its message ("" when nothing was thrown).
template <typename F>
std::string ConvertErrorOf(F&& f) {
    // Only conversion errors are caught; an exception of another type leaves this function and
    // fails the test instead of passing for "no error".
    try {
        f();
    } catch (const EConvertError& e) {
        return e.what();
    }
    return "";
}

// The fields that template parsing fills. Translation is left out, since it comes from the
// language file and is checked apart.
struct ItemView {
    TTemplateItemKind Kind;
    std::int32_t ID;
    std::string Text;
    std::int32_t Number;
    bool operator==(const ItemView&) const = default;
};
// Lets the test framework print items readably when a comparison fails. The kind is cast to int
// because its underlying type is a byte, which a stream would write as a character.
std::ostream& operator<<(std::ostream& os, const ItemView& i) {
    return os << "{" << int(i.Kind) << ", " << i.ID << ", \"" << i.Text << "\", " << i.Number
              << "}";
}
std::vector<ItemView> Items(const TQorTranslator& t) {
    std::vector<ItemView> out;
    for (const auto& i : t.TemplateItems())
        out.push_back({i.Kind, i.ID, i.Text, i.Number});
    return out;
}

} // namespace

TEST(TemplateParsing, ItemLinesAndSections) {
    // A token outside quotes ends only at a blank, so MESSAGE"glued" is one unknown token and its
    // item keeps the section kind and is dropped. A quoted text ends at its closing quote, so
    // "c"COMPONENT still gives a keyword. In "[ITEMS] " the last character is a blank, so the
    // bracket is not removed, the name does not match and the header mode goes on.
    const struct {
        const char* name;
        std::vector<std::string> lines;
        std::vector<ItemView> items;
    } cases[] = {
        {"component item",
         {"3: COMPONENT \"MainForm.bottonKonvertovat.Caption\""},
         {{ikComponent, 3, "MainForm.bottonKonvertovat.Caption", 0}}},
        {"leading blanks, keyword in any case, text with blanks",
         {" \t 7: message \"Opravdu chcete smazat tento styl ?\""},
         {{ikMessage, 7, "Opravdu chcete smazat tento styl ?", 0}}},
        {"numeric token, other tokens ignored",
         {"12: Component 5 junk \"NastaveniForm.buttonNovyStyl.Hint\""},
         {{ikComponent, 12, "NastaveniForm.buttonNovyStyl.Hint", 5}}},
        {"a later keyword overrides, also after the quoted text",
         {"4: MESSAGE COMPONENT \"a\"", "5: COMPONENT \"b\" MESSAGE", "6: MESSAGE \"c\"COMPONENT"},
         {{ikComponent, 4, "a", 0}, {ikMessage, 5, "b", 0}, {ikComponent, 6, "c", 0}}},
        {"the last quoted text wins; an unclosed quote empties it",
         {"8: MESSAGE \"a\" \"b\"", "9: MESSAGE \"a\" \"unclosed text"},
         {{ikMessage, 8, "b", 0}, {ikMessage, 9, "", 0}}},
        {"unclosed quote ends at the next blank", {"9: \"x MESSAGE"}, {{ikMessage, 9, "", 0}}},
        {"no number: ID -1",
         {": MESSAGE \"colon first\"", "MESSAGE \"no colon\""},
         {{ikMessage, -1, "colon first", 0}, {ikMessage, -1, "no colon", 0}}},
        {"colon inside the text of a numbered item, signed and hexadecimal IDs",
         {"14: MESSAGE \"Chyba: x\"", "-2: MESSAGE \"n\"", "$10:MESSAGE \"h\""},
         {{ikMessage, 14, "Chyba: x", 0}, {ikMessage, -2, "n", 0}, {ikMessage, 16, "h", 0}}},
        {"section, comment and keyword-less items are dropped",
         {"1: SECTION \"Nastaven\xED\"", "2: COMMENT \"x\"", "3: \"no keyword\"",
          "4: MESSAGE\"glued\"", "5: MESSAGE SECTION \"x\"", "6: COMMENT MESSAGE \"kept\""},
         {{ikMessage, 6, "kept", 0}}},
        {"comment lines and empty lines",
         {"// 1: MESSAGE \"x\"", "   /2: MESSAGE \"x\"", "", "   ", "3: MESSAGE \"y\""},
         {{ikMessage, 3, "y", 0}}},
        {"header section holds no items; ITEMS switches back",
         {"1: MESSAGE \"before\"", "[LANGUAGE]", "2: MESSAGE \"header\"", "[Items]",
          "3: MESSAGE \"after\""},
         {{ikMessage, 1, "before", 0}, {ikMessage, 3, "after", 0}}},
        {"section names: closing bracket optional, nothing trimmed, others change nothing",
         {"[LANGUAGE", "1: MESSAGE \"a\"", "[ITEMS] ", "2: MESSAGE \"b\"", "[OTHER]",
          "3: MESSAGE \"c\"", "  [items]", "4: MESSAGE \"d\"", "[X]", "5: MESSAGE \"e\""},
         {{ikMessage, 4, "d", 0}, {ikMessage, 5, "e", 0}}},
        {"duplicate IDs and texts are all kept",
         {"3: MESSAGE \"a\"", "3: MESSAGE \"a\""},
         {{ikMessage, 3, "a", 0}, {ikMessage, 3, "a", 0}}},
    };
    for (const auto& c : cases) {
        TQorTranslator t;
        t.SetTemplate(c.lines);
        // SetTemplate only stores the lines and ParseTemplate is private, so a lookup is used to
        // set off the parsing. No language file is set, so nothing else is read.
        t.TranslateText("");
        EXPECT_TRUE(t.TemplateParsed()) << c.name;
        EXPECT_EQ(Items(t), c.items) << c.name;
    }
}

TEST(TemplateParsing, HeaderLines) {
    TQorTranslator t;
    // "Program: X=Y" is cut at the colon, which comes first, and replaces "Kavro" by " X=Y" with
    // its blank. "version = 3.0" has the key "VERSION " with a blank and matches nothing, so 2.5
    // stays. After [ITEMS], the AUTHOR line is an item line without a keyword and is dropped.
    t.SetTemplate({"[LANGUAGE]", "PROGRAM=Kavro", "VERSION:2.5", "AUTHOR=Jan|Petr|",
                   "version = 3.0", "Program: X=Y", "// VERSION=9", "NOSEPARATOR", "[ITEMS]",
                   "AUTHOR=ignored"});
    t.TranslateText("");
    EXPECT_TRUE(t.TemplateItems().empty());
    EXPECT_EQ(t.TemplateInfo().ProgramName, " X=Y");
    EXPECT_EQ(t.TemplateInfo().Version, "2.5");
    EXPECT_EQ(t.TemplateInfo().Author, "Jan\r\nPetr\r\n");
}

TEST(TemplateParsing, ConversionErrors) {
    // The number is whatever stands before the first colon, untrimmed. So "3 " fails for its
    // blank, and an item without a number whose text contains a colon fails with all the text up
    // to it. A later token counts as a number once it starts with a digit, which is why "12a"
    // raises while a word like "junk" is ignored. The last value does not fit 32 bits.
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"3 : MESSAGE \"x\"", "'3 ' is not a valid integer value"},
        {"COMMENT \"Chyba: Styl s t\xEDmto jm\xE9nem u\x9E existuje!\"",
         "'COMMENT \"Chyba' is not a valid integer value"},
        {"5: MESSAGE 12a \"x\"", "'12a' is not a valid integer value"},
        {"x: MESSAGE \"x\"", "'x' is not a valid integer value"},
        {"6: MESSAGE 99999999999", "'99999999999' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        TQorTranslator t;
        t.SetTemplate({"1: MESSAGE \"first\"", c.line, "2: MESSAGE \"never read\""});
        EXPECT_EQ(ConvertErrorOf([&] { t.TranslateText("first"); }), c.message) << c.line;
        // The item before the bad line stays; the bad line adds nothing; no flag changes.
        EXPECT_EQ(Items(t), (std::vector<ItemView>{{ikMessage, 1, "first", 0}})) << c.line;
        // With the flag still false, the next request would parse the same lines and raise again.
        EXPECT_FALSE(t.TemplateParsed()) << c.line;
        EXPECT_FALSE(t.LanguageLoaded()) << c.line;
    }
}

// The path of a template file is not remembered. After the failure TemplateParsed is false, so the
// next request parses the Template lines, which were not assigned here, and not the file again.
// "a" then comes back only because unlisted texts return unchanged.
TEST_F(TranslatorFiles, FailedTemplateFileFallsBackToTemplateLines) {
    TQorTranslator t;
    const auto path = Write("bad.lnd", {"1: MESSAGE \"a\"", "2 : MESSAGE \"b\""});
    EXPECT_EQ(ConvertErrorOf([&] { t.LoadTemplate(path); }),
              "'2 ' is not a valid integer value (" + path + ", line 2)");
    EXPECT_FALSE(t.TemplateParsed());
    EXPECT_EQ(t.TemplateItems().size(), 1u);
    // The next request parses the (empty) Template instead, which empties the items again.
    EXPECT_EQ(t.TranslateText("a"), "a");
    EXPECT_TRUE(t.TemplateParsed());
    EXPECT_TRUE(t.TemplateItems().empty());
}

// Both flags are written after the last line has been parsed, so an error on the way leaves them
// as they were, here true. The items are cleared at the start and are not brought back.
TEST_F(TranslatorFiles, FailedTemplateFileKeepsTheFlagsOfALoadedLanguage) {
    TQorTranslator t;
    t.LoadTemplate(Write("good.lnd", {"1: MESSAGE \"a\""}));
    t.SetLanguageFile(Write("x.lng", {"1=A"}));
    ASSERT_TRUE(t.TemplateParsed() && t.LanguageLoaded());
    EXPECT_NE(ConvertErrorOf([&] { t.LoadTemplate(Write("bad.lnd", {"1: MESSAGE 1x"})); }), "");
    EXPECT_TRUE(t.TemplateParsed());
    EXPECT_TRUE(t.LanguageLoaded());
}

TEST_F(TranslatorFiles, LanguageFileLines) {
    // Item 3 twice: only the first receives the translation.
    const auto templ =
        Write("t.lnd", {"[ITEMS]", "3: COMPONENT \"MainForm.bottonKonvertovat.Caption\"",
                        "3: MESSAGE \"dup\"", "4: MESSAGE \"four\""});
    const TLanguageInfo none{};
    const auto lang = [](std::string l, std::string v, std::string a, std::string d) {
        return TLanguageInfo{std::move(l), std::move(v), std::move(a), std::move(d)};
    };
    // The key is the text before the first "=" or ":". It counts as an ID only if its first
    // character is a digit, so " 3" and "$3" are passed over, while "0x3" converts to 3. An ID may
    // have blanks behind it, but a word may not: "LANGUAGE " matches nothing. Translations lose
    // their leading blanks, header values keep theirs.
    const struct {
        std::string line;
        std::string translation; // of the first item 3
        TLanguageInfo info;
    } cases[] = {
        {"3=Konvertovat", "Konvertovat", none},
        {"3=   Konvertovat ", "Konvertovat ", none},
        {"3\t = \tKonvertovat", "Konvertovat", none},
        {" 3=Konvertovat", "", none},
        {"3:Konvertovat", "Konvertovat", none},
        {"3=a:b=c", "a:b=c", none},
        {"3:a=b", "a=b", none},
        {"3=", "", none},
        {"/3=x", "", none},
        {"=x", "", none},
        {"99=x", "", none},
        {"3 no separator", "", none},
        {"[3=x]", "", none},
        {"$3=hex", "", none},
        {"0x3=hex", "hex", none},
        {"LANGUAGE=" + Cp("Čeština"), "", lang(Cp("Čeština"), "", "", "")},
        {"LANGUAGE = " + Cp("Čeština"), "", none},
        {"language:  English ", "", lang("  English ", "", "", "")},
        {"VERSION=1.0", "", lang("", "1.0", "", "")},
        {"AUTHOR=Jan|Petr", "", lang("", "", "Jan\r\nPetr", "")},
        {"Definition=x=y", "", lang("", "", "", "x=y")},
        {"PROGRAM=Kavro", "", none},
    };
    for (const std::string eol : {"\r\n", "\n"}) {
        for (const auto& c : cases) {
            // A new translator for each line, since translations and language details would
            // otherwise carry over from the case before.
            TQorTranslator t;
            t.LoadTemplate(templ);
            t.SetLanguageFile(Write("x.lng", {c.line}, eol));
            EXPECT_TRUE(t.LanguageLoaded()) << c.line;
            ASSERT_EQ(t.TemplateItems().size(), 3u);
            EXPECT_EQ(t.TemplateItems()[0].Translation, c.translation) << c.line;
            // The search for an ID stops at the first match, so the second item numbered 3 stays
            // without a translation.
            EXPECT_EQ(t.TemplateItems()[1].Translation, "") << c.line;
            EXPECT_EQ(t.LanguageInfo().Language, c.info.Language) << c.line;
            EXPECT_EQ(t.LanguageInfo().Version, c.info.Version) << c.line;
            EXPECT_EQ(t.LanguageInfo().Author, c.info.Author) << c.line;
            EXPECT_EQ(t.LanguageInfo().Definition, c.info.Definition) << c.line;
        }
    }
}

TEST_F(TranslatorFiles, LineEnds) {
    // CR LF and LF both end a line; a CR that is not followed by LF stays in the text.
    const std::string templ = PathOf("t.lnd"), lng = PathOf("x.lng");
    std::ofstream(templ, std::ios::binary) << "[ITEMS]\r\n1: MESSAGE \"a\"\n2: MESSAGE \"b\"\r\n";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the translator opens it. The last line has no line end and must still count.
    std::ofstream(lng, std::ios::binary) << "1=A\r\n2=B\rC";
    TQorTranslator t;
    t.LoadTemplate(templ);
    t.SetLanguageFile(lng);
    EXPECT_EQ(t.TranslateText("a"), "A");
    EXPECT_EQ(t.TranslateText("b"), "B\rC");
}

// Reading a language file clears nothing beforehand. Only what the second file names is replaced,
// so "A1" and the author "A" survive from the first.
TEST_F(TranslatorFiles, SecondLanguageFileOverTheFirst) {
    TQorTranslator t;
    t.LoadTemplate(Write("t.lnd", {"1: MESSAGE \"a\"", "2: MESSAGE \"b\""}));
    t.SetLanguageFile(Write("first.lng", {"LANGUAGE=First", "AUTHOR=A", "1=A1", "2=B1"}));
    t.SetLanguageFile(Write("second.lng", {"LANGUAGE=Second", "2=B2"}));
    EXPECT_EQ(t.LanguageFile(), PathOf("second.lng"));
    EXPECT_EQ(t.TranslateText("a"), "A1");
    EXPECT_EQ(t.TranslateText("b"), "B2");
    EXPECT_EQ(t.LanguageInfo().Language, "Second");
    EXPECT_EQ(t.LanguageInfo().Author, "A");
}

TEST_F(TranslatorFiles, MissingFilesChangeNothing) {
    TQorTranslator t;
    t.LoadTemplate(PathOf("none.lnd"));
    // A missing file returns before any parsing, so not even an empty template counts as parsed.
    EXPECT_FALSE(t.TemplateParsed());

    t.LoadTemplate(Write("t.lnd", {"1: MESSAGE \"a\""}));
    t.SetLanguageFile(Write("x.lng", {"1=A", "LANGUAGE=X"}));
    // A missing template, a folder, a missing language file: items, translations and flags stay.
    t.LoadTemplate(PathOf("none.lnd"));
    t.LoadTemplate(dir_.string());
    // The new path is stored although nothing is read. The flag from the earlier file stays true,
    // so later requests do not try the missing one.
    t.SetLanguageFile(PathOf("none.lng"));
    t.SetLanguageFile(dir_.string());
    EXPECT_TRUE(t.TemplateParsed());
    EXPECT_TRUE(t.LanguageLoaded());
    EXPECT_EQ(t.TranslateText("a"), "A");
    EXPECT_EQ(t.LanguageInfo().Language, "X");
}

TEST_F(TranslatorFiles, NoLanguageFileYet) {
    // Every text comes back as it is, a listed message too, until a file is read; every request
    // tries again.
    TQorTranslator t;
    t.LoadTemplate(Write("t.lnd", {"1: MESSAGE \"a\""}));
    t.SetLanguageFile(PathOf("later.lng"));
    // The path is kept but the flag is set only after a file has been read, so each later request
    // looks for the file again. That is how the content written below takes effect without another
    // SetLanguageFile.
    EXPECT_FALSE(t.LanguageLoaded());
    EXPECT_EQ(t.TranslateText("a"), "a");
    EXPECT_EQ(t.TranslateText("b"), "b");
    Write("later.lng", {"1=A"});
    EXPECT_EQ(t.TranslateText("a"), "A");
    EXPECT_TRUE(t.LanguageLoaded());
}

TEST_F(TranslatorFiles, TemplateReloadReadsTheLanguageFileAgain) {
    TQorTranslator t;
    const auto templ = Write("t.lnd", {"1: MESSAGE \"a\""});
    t.LoadTemplate(templ);
    t.SetLanguageFile(Write("x.lng", {"1=old"}));
    Write("x.lng", {"1=new"});
    // A loaded language file is not watched: the new content is on disk, but the translation read
    // before is still in use.
    EXPECT_EQ(t.TranslateText("a"), "old");
    // Parsing builds the items anew without translations, so it also resets LanguageLoaded. The
    // next lookup then reads the stored path again and finds "new".
    t.LoadTemplate(templ);
    EXPECT_TRUE(t.TemplateParsed());
    EXPECT_FALSE(t.LanguageLoaded());
    EXPECT_EQ(t.TranslateText("a"), "new");
}

TEST_F(TranslatorFiles, TemplateLinesAreUsedOnlyWithoutAParsedTemplate) {
    TQorTranslator t;
    t.SetTemplate({"1: MESSAGE \"lines\""});
    // Loading a language first parses the template if that has not been done, so item 1 already
    // exists when the line "1=L" is read.
    t.SetLanguageFile(Write("x.lng", {"1=L"}));
    EXPECT_EQ(t.TranslateText("lines"), "L");
    t.LoadTemplate(Write("t.lnd", {"1: MESSAGE \"file\""}));
    t.SetTemplate({"1: MESSAGE \"ignored\""});
    EXPECT_EQ(t.TranslateText("file"), "L");
    EXPECT_EQ(t.TranslateText("ignored"), "ignored");
    EXPECT_EQ(t.Template(), std::vector<std::string>{"1: MESSAGE \"ignored\""});
}

TEST_F(TranslatorFiles, LanguageFileConversionErrorCostsOnlyItsLine) {
    TQorTranslator t;
    t.LoadTemplate(Write("t.lnd", {"1: MESSAGE \"a\"", "2: MESSAGE \"b\"", "3: MESSAGE \"c\""}));
    // Three keys look broken, but only two raise: "x3" does not start with a digit and is just an
    // unknown word. "12a" is the first error and the one reported; "7b" is dropped silently. The
    // key is put in upper case before it is converted, so the message says '12A'.
    const auto bad = Write("bad.lng", {"LANGUAGE=Bad", "1=A", "12a=x", "3=C", "x3=y", "7b=z"});
    // The first bad line is reported once the whole file has been read.
    EXPECT_EQ(ConvertErrorOf([&] { t.SetLanguageFile(bad); }),
              "'12A' is not a valid integer value (" + bad + ", line 3)");
    // The flag is set before the collected error is thrown, so the file counts as read despite it.
    EXPECT_TRUE(t.LanguageLoaded());
    EXPECT_EQ(t.LanguageInfo().Language, "Bad");
    EXPECT_EQ(t.TranslateText("a"), "A");
    EXPECT_EQ(t.TranslateText("b"), "b"); // no line for it: the template's text
    EXPECT_EQ(t.TranslateText("c"), "C"); // read after the bad line
    // Later requests do not read the file again, so they raise nothing.
    FakeApplication fake;
    EXPECT_EQ(ConvertErrorOf([&] { t.Translate(fake.app); }), "");
}

TEST_F(TranslatorFiles, ReadErrorsRaiseInputOutputErrors) {
    // /proc/self/mem is a regular file whose first page cannot be read.
    const std::string unreadable = "/proc/self/mem";
    // The test depends on a file that only some systems offer, so it is skipped elsewhere.
    if (!fs::is_regular_file(unreadable)) GTEST_SKIP() << "no /proc/self/mem";
    TQorTranslator t;
    t.LoadTemplate(Write("t.lnd", {"1: MESSAGE \"a\""}));
    t.SetLanguageFile(Write("x.lng", {"1=A"}));
    EXPECT_THROW(t.LoadTemplate(unreadable), EInOutError);
    EXPECT_THROW(t.SetLanguageFile(unreadable), EInOutError);
    // The file is read whole before the old items are cleared or any line is parsed, so a failed
    // read leaves items, translations and flags untouched.
    EXPECT_TRUE(t.TemplateParsed());
    EXPECT_EQ(t.TemplateItems().size(), 1u);
    EXPECT_EQ(t.TemplateItems()[0].Translation, "A");
}

TEST(Translator, Separator) {
    // Blanks serve only to decide whether the value is empty. Any other value is stored untrimmed,
    // so "; " cuts at a semicolon followed by a blank and not at a bare one.
    const struct {
        const char* assigned;
        const char* stored;
    } cases[] = {{"", ","}, {" ", ","}, {" \t ", ","}, {"; ", "; "}, {" |", " |"}, {";", ";"}};
    for (const auto& c : cases) {
        TQorTranslator t;
        t.SetSeparator(c.assigned);
        EXPECT_EQ(t.Separator(), c.stored) << '"' << c.assigned << '"';
    }
    // The default "," comes from the setter; until it is called the separator is empty.
    EXPECT_EQ(TQorTranslator().Separator(), "");
}

TEST(Translator, ApplyComponentItem) {
    // All names but the last are looked up among owned components and the last as a property, so
    // "MainForm.bottonKonvertovat" asks the form for a property of that name and finds none.
    // Blanks around names are dropped, while a text value is set with its blanks. A list is cut at
    // each separator and its pieces trimmed: "a, b,,c," gives a, b, an empty line and c, and the
    // empty rest is dropped. With "; " the value "a; b;c;" is cut only once.
    const struct {
        const char* path;
        const char* value;
        const char* separator; // nullptr: never assigned (empty)
        std::vector<std::string> log;
    } cases[] = {
        {"MainForm.bottonKonvertovat.Caption",
         "Convert",
         ",",
         {"MainForm.bottonKonvertovat:Caption=Convert"}},
        {"mainform.BOTTONKONVERTOVAT.caption",
         " Convert ",
         ",",
         {"MainForm.bottonKonvertovat:Caption= Convert "}},
        {"  MainForm . bottonKonvertovat\t. Hint ",
         "h",
         ",",
         {"MainForm.bottonKonvertovat:Hint=h"}},
        {"MainForm.Caption", "Kavro", ",", {"MainForm:Caption=Kavro"}},
        {"Title", "Kavro", ",", {"Title=Kavro"}},
        {"MainForm.labelStyl.Caption", "Style", ",", {"MainForm.labelStyl:Caption=Style"}},
        {"NastaveniForm.buttonNovyStyl.Hint",
         "New",
         ",",
         {"NastaveniForm.buttonNovyStyl:Hint=New"}},
        // Not found: a contained but not owned control, unknown names, an empty name.
        {"MainForm.tabJednoducha.labelStyl.Caption", "x", ",", {}},
        {"MainForm.bottonKonvertovat", "x", ",", {}},
        {"NoForm.bottonKonvertovat.Caption", "x", ",", {}},
        {"bottonKonvertovat.Caption", "x", ",", {}},
        {"MainForm.bottonKonvertovat.Text", "x", ",", {}},
        {"MainForm..Caption", "x", ",", {}},
        {"MainForm.", "x", ",", {}},
        {"", "x", ",", {}},
        {"  ", "x", ",", {}},
        // An empty value keeps the design-time text.
        {"MainForm.bottonKonvertovat.Caption", "", ",", {}},
        // Kinds: integer, string list, other.
        {"MainForm.comboProgJazyk.ItemIndex",
         "3",
         ",",
         {"MainForm.comboProgJazyk:ItemIndex=int:3"}},
        {"MainForm.comboProgJazyk.ItemIndex",
         "$10",
         ",",
         {"MainForm.comboProgJazyk:ItemIndex=int:16"}},
        {"MainForm.comboProgJazyk.Font", "Arial", ",", {}},
        {"MainForm.comboProgJazyk.Items",
         "a, b,,c,",
         ",",
         {"MainForm.comboProgJazyk:Items=[a|b||c]"}},
        {"MainForm.comboProgJazyk.Items", " a ,b, ", ",", {"MainForm.comboProgJazyk:Items=[a|b]"}},
        {"MainForm.comboProgJazyk.Items", ",", ",", {"MainForm.comboProgJazyk:Items=[]"}},
        {"MainForm.comboProgJazyk.Items", ",,x", ",", {"MainForm.comboProgJazyk:Items=[||x]"}},
        {"MainForm.comboProgJazyk.Items",
         "a; b;c;",
         "; ",
         {"MainForm.comboProgJazyk:Items=[a|b;c;]"}},
        {"MainForm.comboProgJazyk.Items",
         "a, b ",
         nullptr,
         {"MainForm.comboProgJazyk:Items=[a, b]"}},
    };
    for (const auto& c : cases) {
        FakeApplication fake;
        TQorTranslator t;
        // A null entry leaves the separator empty, a state the setter cannot produce; the whole
        // value then becomes a single line, trimmed at both ends.
        if (c.separator) t.SetSeparator(c.separator);
        t.ApplyComponentItem(fake.app, c.path, c.value);
        EXPECT_EQ(fake.log, c.log) << '"' << c.path << "\" = \"" << c.value << '"';
    }
}

TEST(Translator, IntegerPropertyConversionError) {
    FakeApplication fake;
    TQorTranslator t;
    // The value is converted without trimming, so a blank on either side is an error. The message
    // names no file or line, because the value is applied long after its line was read.
    for (const char* value : {"abc", " 3", "3 "}) {
        EXPECT_EQ(ConvertErrorOf([&] {
                      t.ApplyComponentItem(fake.app, "MainForm.comboProgJazyk.ItemIndex", value);
                  }),
                  std::string("'") + value + "' is not a valid integer value");
    }
    EXPECT_TRUE(fake.log.empty());
}

TEST_F(TranslatorFiles, TranslateSetsComponentItemsBetweenTheEvents) {
    TQorTranslator t;
    // Three of these items must set nothing: item 2 is a message although its text is a valid
    // path, item 3 has a blank path, and item 5 gets no line in the language file.
    t.LoadTemplate(Write("t.lnd", {
                                      "1: COMPONENT \"MainForm.Caption\"",
                                      "2: MESSAGE \"MainForm.bottonKonvertovat.Hint\"",
                                      "3: COMPONENT \"  \"",
                                      "4: COMPONENT \"MainForm.bottonKonvertovat.Caption\"",
                                      "5: COMPONENT \"MainForm.labelStyl.Caption\"",
                                      "6: COMPONENT \"MainForm.comboProgJazyk.Items\"",
                                  }));
    t.SetLanguageFile(
        Write("x.lng", {"1=Kavro EN", "2=not a component", "3=blank path", "4=Convert", "6=a,b"}));
    t.SetSeparator(",");
    FakeApplication fake;
    t.OnBeforeTranslation = [&](TQorTranslator& sender) {
        EXPECT_EQ(&sender, &t);
        fake.log.push_back("before");
    };
    // TranslateText searches the items of both kinds, so a component path can be looked up like a
    // message. Here it gives "Kavro EN", which shows that the translations are still usable inside
    // the handler.
    t.OnAfterTranslation = [&](TQorTranslator& sender) {
        EXPECT_EQ(&sender, &t);
        // The handler may ask for texts at once.
        fake.log.push_back("after " + sender.TranslateText("MainForm.Caption"));
    };
    t.Translate(fake.app);
    // The properties are set in the order of the template items, between the entries of the two
    // events.
    EXPECT_EQ(fake.log,
              (std::vector<std::string>{"before", "MainForm:Caption=Kavro EN",
                                        "MainForm.bottonKonvertovat:Caption=Convert",
                                        "MainForm.comboProgJazyk:Items=[a|b]", "after Kavro EN"}));
}

TEST(Translator, TranslateWithoutTemplateOrLanguageFile) {
    TQorTranslator t;
    FakeApplication fake;
    int events = 0;
    t.OnBeforeTranslation = [&](TQorTranslator&) { ++events; };
    t.OnAfterTranslation = [&](TQorTranslator&) { ++events; };
    t.Translate(fake.app);
    EXPECT_EQ(events, 2);
    EXPECT_TRUE(fake.log.empty());
    // Parsing the empty Template succeeds and sets this flag, while the language flag stays false
    // because no file was read. Both events still fire.
    EXPECT_TRUE(t.TemplateParsed());
    EXPECT_FALSE(t.LanguageLoaded());
    EXPECT_EQ(t.TranslateText("Konvertovat"), "Konvertovat");
}

// The conversion error leaves the loop at item 2. Item 1 has already been set and is not undone,
// item 3 is not reached and the closing event does not fire.
TEST_F(TranslatorFiles, ConversionErrorInsideTranslateSkipsTheRest) {
    TQorTranslator t;
    t.LoadTemplate(Write("t.lnd", {"1: COMPONENT \"MainForm.Caption\"",
                                   "2: COMPONENT \"MainForm.comboProgJazyk.ItemIndex\"",
                                   "3: COMPONENT \"MainForm.labelStyl.Caption\""}));
    t.SetLanguageFile(Write("x.lng", {"1=One", "2=two", "3=Three"}));
    FakeApplication fake;
    bool after = false;
    t.OnAfterTranslation = [&](TQorTranslator&) { after = true; };
    EXPECT_EQ(ConvertErrorOf([&] { t.Translate(fake.app); }), "'two' is not a valid integer value");
    EXPECT_EQ(fake.log, std::vector<std::string>{"MainForm:Caption=One"});
    EXPECT_FALSE(after);
}

TEST_F(TranslatorFiles, TranslateTextLooksUpTheExactText) {
    TQorTranslator t;
    const std::string cancelled = Cp("Konverze přerušena.");
    t.LoadTemplate(Write("t.lnd", {
                                      "1: MESSAGE \"" + cancelled + "\"",
                                      "2: MESSAGE \"Nov\xFD styl\"",
                                      "3: MESSAGE \"Nov\xFD styl\"",
                                      "4: COMPONENT \"MainForm.Caption\"",
                                      "5: MESSAGE \"untranslated\"",
                                      "6: MESSAGE \" padded \"",
                                  }));
    t.SetLanguageFile(Write(
        "x.lng", {"1=Conversion cancelled.", "2=New style", "3=Second", "4=Kavro", "6=Padded"}));
    // The comparison is by exact bytes, so another case, an added blank or a trimmed text finds
    // nothing and returns the source. Of the two items with the same text the first wins, giving
    // "New style" and not "Second". Blanks inside the quotes belong to the text, so " padded " is
    // found and "padded" is not.
    const struct {
        std::string source;
        std::string result;
    } cases[] = {
        {cancelled, "Conversion cancelled."},
        {"k" + cancelled.substr(1), "k" + cancelled.substr(1)},
        {cancelled + " ", cancelled + " "},
        {"Nov\xFD styl", "New style"},
        {"MainForm.Caption", "Kavro"},
        {"untranslated", "untranslated"}, // listed, without a line: the template's text
        {" padded ", "Padded"},
        {"padded", "padded"},
        {"", ""},
        {"not listed", "not listed"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(t.TranslateText(c.source), c.result) << c.source;
}
