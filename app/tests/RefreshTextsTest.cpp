/*
 * Checks two small steps of changing the interface language: finding the application's title among
 * the items of a language template, and laying a translated list of class names over the present
 * ones. Both are tried on data built in memory, so no language file is needed.
 */
#include "app/RefreshTexts.h"

#include "markup/Markup.h"

#include <gtest/gtest.h>

using namespace kavro;

namespace {

// Sets just the three fields given here and leaves the others of the item at their defaults.
TTemplateItem Item(TTemplateItemKind kind, const char* text, const char* translation) {
    TTemplateItem item;
    item.Kind = kind;
    item.Text = text;
    item.Translation = translation;
    return item;
}

} // namespace

// A title needs a component item for the main form's own caption. Blanks and letter case in the
// name do not count, while a message of the same name or the caption of a button on the form does
// not match.
TEST(TranslatedApplicationTitle, IsTheMainWindowsCaptionAfterTranslation) {
    const struct {
        TLanguageTemplate items;
        const char* title;
    } cases[] = {
        {{}, "Kavro"},
        {{Item(ikComponent, "MainForm.Caption", "Kavro CZ")}, "Kavro CZ"},
        {{Item(ikComponent, "MainForm.Caption", "")}, "Kavro"}, // an empty translation sets nothing
        {{Item(ikComponent, " mainform . CAPTION ", "Lower")}, "Lower"},
        {{Item(ikMessage, "MainForm.Caption", "A message")}, "Kavro"},
        {{Item(ikComponent, "MainForm.bottonKonec.Caption", "End")}, "Kavro"},
        {{Item(ikComponent, "AboutForm.Caption", "About")}, "Kavro"},
        {{Item(ikComponent, "MainForm.Caption", "First"),
          Item(ikComponent, "MainForm.Caption", "Second"),
          Item(ikComponent, "MainForm.Caption", "")},
         "Second"}, // every item is applied in turn
    };
    // The last group of items gives "Second": it replaces "First", and the empty third one changes
    // nothing.
    for (const auto& c : cases)
        EXPECT_EQ(TranslatedApplicationTitle(c.items), c.title);
}

// A longer list is cut at six names. A shorter one replaces only the places it reaches, and an
// empty part does replace: the second place becomes "" while the fifth and sixth keep their
// defaults.
TEST(ApplyClassNameList, TakesTheFirstSixParts) {
    const std::array<std::string, 6> defaults = DefaultHighlightClassNames;
    auto names = defaults;
    ApplyClassNameList({"A", "B", "C", "D", "E", "F", "G", "H"}, names);
    EXPECT_EQ(names, (std::array<std::string, 6>{"A", "B", "C", "D", "E", "F"}));

    names = defaults;
    ApplyClassNameList({"A", "", "C ", "D"}, names);
    EXPECT_EQ(names, (std::array<std::string, 6>{"A", "", "C ", "D", defaults[4], defaults[5]}));
}
