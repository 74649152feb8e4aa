// The language chooser's items as the settings keep them: the nine at their indexes, then the
// grammar languages.
#include "app/SourceChoice.h"

#include <gtest/gtest.h>

using namespace kavro;

namespace {

// Two grammars of a list of our own, so that the rules hold whatever the program ships.
constexpr GrammarLanguage Grammars[] = {
    {"python", "Python", "*.py;*.pyw", "python;python3"},
    {"rust", "Rust", "*.rs", ""},
};

TSettings Stored(std::int32_t index, std::string grammar) {
    TSettings settings;
    settings.DefaultSourceLanguage = index;
    settings.SourceGrammar = std::move(grammar);
    return settings;
}

} // namespace

TEST(SourceChoice, TheNineKeepTheirIndexesAndTheGrammarsFollow) {
    const struct {
        int index;
        SourceChoice choice;
    } cases[] = {
        {0, {slAutodetect, ""}},
        {1, {slAssembler, ""}},
        {2, {slCpp, ""}},
        {5, {slPascal, ""}},
        {8, {slText, ""}},
        {9, {slAutodetect, "python"}},
        {10, {slAutodetect, "rust"}},
        // No item: automatic detection, as for a stored index out of range.
        {11, {slAutodetect, ""}},
        {-1, {slAutodetect, ""}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SourceChoiceAt(c.index, Grammars), c.choice) << c.index;
        TSettings settings = Stored(7, "go");
        StoreSourceChoice(c.index, Grammars, settings);
        EXPECT_EQ(settings.DefaultSourceLanguage, c.choice.Language) << c.index;
        EXPECT_EQ(settings.SourceGrammar, c.choice.Grammar) << c.index;
    }
    // Without grammars, what follows the nine is no item.
    EXPECT_EQ(SourceChoiceAt(9, {}), SourceChoice{});
}

TEST(SourceChoice, TheStoredGrammarComesFirstAndAnUnknownOneLeavesTheIndex) {
    const struct {
        std::int32_t index;
        const char* grammar;
        int item;
    } cases[] = {
        // kavro.ini from before the grammars: the index as it always was.
        {0, "", 0},
        {3, "", 3},
        {8, "", 8},
        {12, "", 0},
        {-3, "", 0},
        {0, "rust", 10},
        {0, "PYTHON", 9},
        {4, "python", 9},
        // A grammar this program lacks (a later program's, or a name written by hand).
        {3, "cobol", 3},
        {12, "cobol", 0},
        {2, "Python ", 2},
    };
    for (const auto& c : cases) {
        const TSettings settings = Stored(c.index, c.grammar);
        EXPECT_EQ(SourceChooserIndex(settings, Grammars), c.item) << c.index << " " << c.grammar;
        EXPECT_EQ(SettingsSourceChoice(settings, Grammars), SourceChoiceAt(c.item, Grammars))
            << c.index << " " << c.grammar;
        // What the chooser shows is stored back as it means the same.
        TSettings back = settings;
        StoreSourceChoice(SourceChooserIndex(settings, Grammars), Grammars, back);
        EXPECT_EQ(SourceChooserIndex(back, Grammars), c.item) << c.index << " " << c.grammar;
    }
    EXPECT_EQ(SourceChooserIndex(Stored(5, "python"), {}), 5);
}
