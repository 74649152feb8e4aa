// The split rule of list messages.
#include "i18n/ListMessage.h"
#include "i18n/Messages.h"
#include "i18n/QorTranslator.h"

#include <gtest/gtest.h>

using namespace kavro;

TEST(ListMessage, Split) {
    const struct {
        const char* text;
        std::vector<std::string> parts;
    } cases[] = {
        {"", {""}},
        {"Assembler", {"Assembler"}},
        {"a;b;c", {"a", "b", "c"}},
        {"a; b ;c", {"a", "b ", "c"}}, // leading blanks go, trailing blanks stay
        {" \t a;\t\tb", {"a", "b"}},   // tabs as well as spaces
        {"a;", {"a", ""}},             // a closing ";" gives one more, empty, part
        {";", {"", ""}},
        {"a; ;;b", {"a", "", "", "b"}}, // blank-only parts are empty
        {"a\t;b", {"a\t", "b"}},
        {"x, y;z", {"x, y", "z"}}, // only ";" cuts
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitListMessage(c.text), c.parts) << c.text;
}

TEST(ListMessage, TheCzechListsSplitIntoTheirParts) {
    const struct {
        Msg id;
        std::size_t count;
        const char* first;
        const char* last;
    } cases[] = {
        {Msg::SourceLanguageList, 9, "Autodetekce", "Textov\xE9 soubory"},
        {Msg::HighlightCategoryList, 6, "Norm\xE1ln\xED text", "Assembler"},
        {Msg::ClassNameList, 6, "NormalniText", "Assembler"},
    };
    for (const auto& c : cases) {
        const auto parts = SplitListMessage(MessageText(c.id));
        ASSERT_EQ(parts.size(), c.count) << c.first;
        EXPECT_EQ(parts.front(), c.first);
        EXPECT_EQ(parts.back(), c.last);
    }
}

TEST(ListMessage, TranslateListMessage) {
    TQorTranslator t;
    t.SetTemplate({"1: MESSAGE \"a;b\"", "2: MESSAGE \"c;d\""});
    // No language file: a listed list and an unlisted one come back in Czech.
    EXPECT_EQ(TranslateListMessage(t, "a;b"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(TranslateListMessage(t, "x; y"), (std::vector<std::string>{"x", "y"}));
}
