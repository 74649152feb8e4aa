// The colour selector: its value, its palette, "&Other..." and when it raises OnChangeColor.
#include "gui/ColorSelector.h"
#include "TestWindows.h"
#include "markup/HtmlStyle.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

using kavro::TColor;
using kavro::gui::TColorSelector;

namespace {

// Every test gets a new selector and a count that starts at 0, so no colour or event carries over
// from one test to the next.
class ColorSelector : public ::testing::Test {
protected:
    // `selector` is a widget and a member, built before SetUp runs, and Qt cannot build a widget
    // without an application. The suite's set-up is early enough for that.
    static void SetUpTestSuite() { kavro::gui::testing::TestApplication(); }

    // Drops the palette down before the lookup, every time, because a pick hides it again. The
    // result is null when no entry has that object name.
    QToolButton* Entry(const char* name) {
        selector.ShowPalette();
        return selector.Palette()->findChild<QToolButton*>(name);
    }

    void SetUp() override {
        // The lambda captures the fixture, which owns the selector; the connection ends with the
        // selector, so it cannot outlive `this`.
        QObject::connect(&selector, &TColorSelector::OnChangeColor, [this] { ++changes; });
    }

    TColorSelector selector;
    int changes = 0; ///< OnChangeColor raised
};

} // namespace

TEST_F(ColorSelector, SettingTheColourKeepsAnyValueAndRaisesNothing) {
    // Values outside plain RGB, such as 0x80000005 and -1, must be returned whole and not cut down
    // to three bytes.
    for (const TColor value :
         {TColor{0x00FF00}, TColor{0x123456}, TColor(0x80000005u), TColor{-1}, TColor{0}}) {
        selector.SetColor(value);
        EXPECT_EQ(selector.Color(), value);
    }
    EXPECT_EQ(changes, 0);
    // A colour is shown by its three low bytes, lowest red.
    EXPECT_EQ(TColorSelector::ToQColor(0x123456), QColor(0x56, 0x34, 0x12));
    // The way back: red 0x56 goes in the lowest byte, green 0x34 above it and blue 0x12 above
    // that, giving 0x123456.
    EXPECT_EQ(TColorSelector::FromQColor(QColor(0x56, 0x34, 0x12)), 0x123456);
}

TEST_F(ColorSelector, PaletteHoldsThePlainColoursAndOther) {
    selector.SetColor(0x0000FF); // red
    selector.click();
    QFrame* palette = selector.Palette();
    EXPECT_TRUE(palette->isVisible());
    const auto entries = palette->findChildren<QToolButton*>();
    // Asserted because the loop indexes the entries. "Other" is a QPushButton, so it is not among
    // these QToolButtons.
    ASSERT_EQ(entries.size(), 20);
    for (int i = 0; i < 20; ++i) {
        // findChildren returns the children in the order they were added, so the palette must list
        // its colours in the order of ColorNames. Just the entry of the current colour, 0x0000FF,
        // may be checked.
        EXPECT_EQ(entries[i]->objectName(), kavro::ColorNames[static_cast<std::size_t>(i)].Name);
        EXPECT_EQ(entries[i]->isChecked(), entries[i]->objectName() == "clRed");
    }
    auto* other = palette->findChild<QPushButton*>("buttonOther");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->text(), "&Other...");
}

TEST_F(ColorSelector, PickingRaisesTheEventOnlyForAnotherColour) {
    selector.SetColor(0x000000);
    // Picking the colour already shown closes the palette like any pick, but counts as no change.
    Entry("clBlack")->click(); // the colour shown
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(selector.Palette()->isVisible());

    Entry("clNavy")->click();
    // Navy is blue 128 alone, and blue is the third byte: 0x800000.
    EXPECT_EQ(selector.Color(), 0x800000);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(selector.Palette()->isVisible());

    // The keyboard: Space on an entry picks it.
    QToolButton* red = Entry("clRed");
    // A Qt button is only held down by the press of Space and clicks on its release, so both
    // events are sent.
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent key(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(red, &key);
    }
    EXPECT_EQ(selector.Color(), 0x0000FF);
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(selector.Palette()->isVisible());
}

TEST_F(ColorSelector, OtherAsksFromTheCurrentColour) {
    // Each row gives the chooser's answer, the selector's colour afterwards and the number of
    // events. QColor(0x11, 0x22, 0x33) becomes 0x332211, since red is the lowest byte; no answer
    // leaves the colour as it was.
    const struct {
        std::optional<QColor> answer;
        TColor expected;
        int events;
    } cases[] = {
        {QColor(0x11, 0x22, 0x33), 0x332211, 1},
        {QColor(0x56, 0x34, 0x12), 0x123456, 0}, // the same colour
        {std::nullopt, 0x123456, 0},             // cancelled
    };
    for (const auto& c : cases) {
        selector.SetColor(0x123456);
        // Each case starts from the same colour and a zero count; SetColor itself raises nothing.
        changes = 0;
        QColor asked;
        // Stands in for the colour dialog and records the colour it is opened with. It refers to
        // this round's `asked` and `c`, so it has to be set anew for each case.
        selector.SetOtherColorChooser([&](QWidget*, const QColor& initial) {
            asked = initial;
            return c.answer;
        });
        selector.ShowPalette();
        selector.Palette()->findChild<QPushButton*>("buttonOther")->click();
        EXPECT_EQ(asked, QColor(0x56, 0x34, 0x12));
        EXPECT_EQ(selector.Color(), c.expected);
        EXPECT_EQ(changes, c.events);
        // The palette closes in all three cases, after a cancelled choice too.
        EXPECT_FALSE(selector.Palette()->isVisible());
    }
}

// Assistive tools reach the dropped-down palette from the selector, and every entry by its
// colour's name; pressing an entry there picks its colour.
TEST_F(ColorSelector, EveryPaletteEntryIsReachableByItsNameFromTheSelector) {
    // Qt keeps and frees this interface, so the test must not delete it. The same node is asked
    // again below: its children go from 0 to 1 and back to 0 as the palette opens and closes.
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(&selector);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->childCount(), 0); // nothing dropped down

    selector.SetColor(0x000000);
    selector.ShowPalette();
    ASSERT_EQ(node->childCount(), 1);
    QAccessibleInterface* palette = node->child(0);
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->object(), selector.Palette());
    // The tree must be consistent in both directions: the selector lists the palette as its child,
    // and the palette names the selector as its parent.
    ASSERT_NE(palette->parent(), nullptr);
    EXPECT_EQ(palette->parent()->object(), &selector);
    EXPECT_EQ(node->indexOfChild(palette), 0);

    QMap<QString, QAccessibleInterface*> entries;
    for (int i = 0; i < palette->childCount(); ++i)
        if (QAccessibleInterface* entry = palette->child(i))
            entries.insert(entry->text(QAccessible::Name), entry);
    QStringList expected;
    for (std::size_t i = 0; i < 20; ++i)
        expected.append(QString::fromLatin1(kavro::ColorNames[i].Name).mid(2)); // "Black"
    // The accessible name comes without the "&" that marks the shortcut in the button's text.
    expected.append("Other...");
    for (const QString& name : expected) {
        // value() gives null for a name that is not in the map, so a missing entry fails at the
        // assertion and is not dereferenced.
        QAccessibleInterface* entry = entries.value(name);
        ASSERT_NE(entry, nullptr) << name.toStdString();
        ASSERT_NE(entry->actionInterface(), nullptr) << name.toStdString();
        EXPECT_FALSE(entry->actionInterface()->actionNames().isEmpty()) << name.toStdString();
    }
    // The colours' names are what their tooltips show.
    EXPECT_EQ(selector.Palette()->findChild<QToolButton*>("clTeal")->toolTip(), "Teal");

    // Runs the entry's first action, as an assistive tool would, and must have the full effect of
    // a click: the colour set, one event, the palette closed.
    entries.value("Navy")->actionInterface()->doAction(
        entries.value("Navy")->actionInterface()->actionNames().first());
    EXPECT_EQ(selector.Color(), 0x800000);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(selector.Palette()->isVisible());
    EXPECT_EQ(node->childCount(), 0);
}

// The settings dialog's palettes speak the interface's language, after a switch too; a translation
// that lacks names keeps the Czech ones.
TEST(ColorSelectorTexts, ThePaletteFollowsTheInterfaceLanguage) {
    using namespace kavro::gui::testing;
    TestWindows t;
    // The file's entry 650 lists colour names divided by ";" and has only two of them, so Navy has
    // no name of its own, and there is no text for the other button.
    t.folder.Write("jazyky/short.lng", "LANGUAGE=Short\r\n650=Noir;Bordeaux\r\n");
    t.Start();
    auto* selector = t.Nastaveni().findChild<TColorSelector*>("colorBackColor");
    ASSERT_NE(selector, nullptr);
    // Reads the tooltip without dropping the palette down, so the texts must be up to date even
    // while it is hidden.
    const auto shown = [&](const char* entry) {
        return selector->Palette()->findChild<QToolButton*>(entry)->toolTip();
    };
    const auto other = [&] {
        return selector->Palette()->findChild<QPushButton*>("buttonOther")->text();
    };
    EXPECT_EQ(shown("clNavy"), U("Námořnická modř"));
    EXPECT_EQ(shown("clMedGray"), U("Středně šedá"));
    EXPECT_EQ(other(), U("&Jiná..."));
    // The rows run on one selector, each switching from the language before it. In short.lng only
    // "Noir" is taken over while the rest is Czech, and the last row checks the way back from
    // English.
    const struct {
        const char* file;
        QString navy, black, other;
    } cases[] = {
        {"short.lng", U("Námořnická modř"), "Noir", U("&Jiná...")},
        {"english.lng", "Navy", "Black", "&Other..."},
        {"czech.lng", U("Námořnická modř"), U("Černá"), U("&Jiná...")},
    };
    for (const auto& c : cases) {
        t.program.Translator()->SetLanguageFile(t.Dir() + "jazyky/" + c.file);
        t.program.Translate();
        EXPECT_EQ(shown("clNavy"), c.navy) << c.file;
        EXPECT_EQ(shown("clBlack"), c.black) << c.file;
        // The name given to assistive tools must change together with the tooltip.
        EXPECT_EQ(selector->Palette()->findChild<QToolButton*>("clNavy")->accessibleName(), c.navy);
        EXPECT_EQ(other(), c.other) << c.file;
    }
}
