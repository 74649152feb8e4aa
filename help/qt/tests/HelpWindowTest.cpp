// The help window on the shipped kavro.chm, under the offscreen platform: which page and which
// list each command of the viewer shows, links followed inside the file or handed to the shell,
// and F1 on a control becoming the keyword request of its nearest help keyword.
#include "help/qt/HelpWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace kavro {
namespace {

// One QApplication serves the whole test program: the first call builds it and later calls return
// the same object. Qt allows one instance at a time, and no widget may exist before it, so a test
// has to get here before it makes one.
QApplication& App() {
    // QApplication keeps a reference to argc and the argv pointer for its whole life, so these are
    // static too. The name is a writable array because argv holds char* and not const char*.
    static int argc = 1;
    static char name[] = "help_window_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt must not be torn down among the static destructors.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Send looks the window up under this exact text, so requests are made with it as it stands or
// with a " ::/topic" suffix behind it.
const std::string HelpFile = KAVRO_BINARY_DIR "/kavro.chm";

// Each test gets its own engine, so no help window or opened link carries over from one test to
// the next. The engine reaches the fixture through two callbacks: one reads the interface's
// language, the other records the external links.
class HelpWindowTest : public ::testing::Test {
protected:
    // The application comes first, since the engine creates widgets. A missing chmlib leaves
    // Engine null and SetUp reports it, because a fatal ASSERT cannot be used in a constructor.
    HelpWindowTest() {
        App();
        auto library = TChmLibrary::Load();
        if (!library) return;
        // Both callbacks capture the fixture and not a copy of its values, so a test that changes
        // Czech changes what the engine hears at its next question.
        Engine = std::make_unique<TQtHtmlHelpEngine>(
            std::move(library), [this] { return Czech; },
            [this](const QUrl& url) { Opened.push_back(url.toString()); });
    }
    void SetUp() override { ASSERT_NE(Engine, nullptr) << "chmlib (libchm1) is not installed"; }

    // Sends one command and returns the window of HelpFile, whatever `file` was: the argument may
    // carry a topic suffix or be empty for the close-all command. The result is null when no such
    // window is open, so callers check it before use.
    THelpWindow* Send(const std::string& file, THtmlHelpCommand command, THtmlHelpData data) {
        Engine->HtmlHelp(0, file, command, data);
        return Engine->WindowOf(HelpFile);
    }
    static QString Shown(THelpWindow* window) { return window->Browser()->toPlainText(); }
    // An empty string stands for no selection, so a comparison with a heading fails cleanly
    // instead of reading through a null item.
    static QString SelectedContents(THelpWindow* window) {
        QTreeWidgetItem* item = window->ContentsTree()->currentItem();
        return item != nullptr ? item->text(0) : QString();
    }

    bool Czech = true;
    std::vector<QString> Opened;
    // Declared last so that it is destroyed first, while the Czech and Opened its callbacks use
    // still exist.
    std::unique_ptr<TQtHtmlHelpEngine> Engine;
};

// The keywords are written with the Czech path throughout; with the English interface
// "cz/styly.html" must lead to "en/styly.html". Page text and contents selection are both compared
// with the heading, so a right page with a wrong selection fails.
TEST_F(HelpWindowTest, AKeywordThatIsATopicShowsThatPageSelectedInTheContents) {
    struct Case {
        bool Czech;
        const char* Keyword;
        const char* Topic;
        const char* Heading;
    };
    const Case cases[] = {
        {true, "cz/hlavniokno.html", "cz/hlavniokno.html", "Hlavní okno"},
        {false, "cz/hlavniokno.html", "en/hlavniokno.html", "The main window"},
        {true, "cz/o_programu.html", "cz/o_programu.html", "O programu"},
        {false, "cz/styly.html", "en/styly.html", "Highlight styles"},
    };
    for (const Case& c : cases) {
        Czech = c.Czech;
        THelpWindow* window = Send(HelpFile, HH_DISPLAY_INDEX, std::string(c.Keyword));
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->CurrentTopic(), c.Topic);
        EXPECT_TRUE(Shown(window).startsWith(QString::fromUtf8(c.Heading))) << c.Keyword;
        EXPECT_EQ(SelectedContents(window), QString::fromUtf8(c.Heading)) << c.Keyword;
        EXPECT_EQ(window->Tabs()->currentIndex(), 0);
        // Closing after each case makes the next one start from a new window, not from one that
        // already shows a page. The `window` pointer must not be used after this.
        Send({}, HH_CLOSE_ALL, std::uint32_t{0});
    }
}

// "masky" names no page, so the request falls to the index tab. It is typed in lower case and
// still selects "Masky souborů", so the match on the beginning ignores case.
TEST_F(HelpWindowTest, AnyOtherKeywordOpensTheIndexAtIt) {
    THelpWindow* window = Send(HelpFile, HH_DISPLAY_INDEX, std::string("masky"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Tabs()->currentIndex(), 1);
    EXPECT_EQ(window->IndexEdit()->text(), "masky");
    ASSERT_NE(window->IndexList()->currentItem(), nullptr);
    EXPECT_EQ(window->IndexList()->currentItem()->text(), QString::fromUtf8("Masky souborů"));
    // Emitting the signal by hand stands in for Enter or a double click on the entry, which opens
    // the entry's topic.
    emit window->IndexList()->itemActivated(window->IndexList()->currentItem());
    EXPECT_EQ(window->CurrentTopic(), "cz/hromadna_konverze.html");
}

// The requests run one after another on the same window, and the order matters: the unknown
// context number is checked against the topic that 1002 left on show.
TEST_F(HelpWindowTest, TopicContentsAndContextRequests) {
    THelpWindow* window =
        Send(HelpFile + " ::/cz/nastaveni.html", HH_DISPLAY_TOPIC, std::uint32_t{0});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->CurrentTopic(), "cz/nastaveni.html");
    Send(HelpFile, HH_HELP_CONTEXT, std::uint32_t{1002});
    EXPECT_EQ(window->CurrentTopic(), "cz/styly.html");
    // An unknown number brings the contents tab forward but leaves the page alone. A missing
    // topic, further down, replaces the page with the default one.
    Send(HelpFile, HH_HELP_CONTEXT, std::uint32_t{4242});
    EXPECT_EQ(window->CurrentTopic(), "cz/styly.html") << "an unknown number shows the contents";
    EXPECT_EQ(window->Tabs()->currentIndex(), 0);
    Send(HelpFile + " ::/cz/chybi.html", HH_DISPLAY_TOPIC, std::uint32_t{0});
    EXPECT_EQ(window->CurrentTopic(), "cz/uvod.html") << "a missing topic shows the default one";
    Send(HelpFile, HH_DISPLAY_TOC, std::uint32_t{0});
    EXPECT_EQ(Engine->WindowOf(HelpFile), window) << "one window per help file";
}

// Each link is resolved from the topic on show at that moment. From "cz/uvod.html" the first leads
// to "cz/hlavniokno.html"; from there "../en/metody.html#x" leaves "cz/" and gives
// "en/metody.html", with the fragment dropped from CurrentTopic.
TEST_F(HelpWindowTest, LinksAreFollowedInsideTheFileAndExternalOnesGoToTheShell) {
    THelpWindow* window = Send(HelpFile + " ::/cz/uvod.html", HH_DISPLAY_TOPIC, std::uint32_t{0});
    ASSERT_NE(window, nullptr);
    window->FollowLink(QUrl("hlavniokno.html"));
    EXPECT_EQ(window->CurrentTopic(), "cz/hlavniokno.html");
    EXPECT_EQ(SelectedContents(window), QString::fromUtf8("Hlavní okno"));
    window->FollowLink(QUrl("../en/metody.html#x"));
    EXPECT_EQ(window->CurrentTopic(), "en/metody.html");
    window->FollowLink(QUrl("https://www.example.org/kavro/"));
    window->FollowLink(QUrl("mailto:kavro@example.org"));
    EXPECT_EQ(window->CurrentTopic(), "en/metody.html");
    EXPECT_EQ(Opened,
              (std::vector<QString>{"https://www.example.org/kavro/", "mailto:kavro@example.org"}));
    // The two external links must add nothing to the browser's history, so a single step back
    // reaches the page before "en/metody.html". CurrentTopic has to follow the history as well as
    // the links.
    window->Browser()->backward();
    EXPECT_EQ(window->CurrentTopic(), "cz/hlavniokno.html");
}

TEST_F(HelpWindowTest, ImagesAndTheStyleSheetComeFromTheFile) {
    THelpWindow* window = Send(HelpFile + " ::/en/uvod.html", HH_DISPLAY_TOPIC, std::uint32_t{0});
    ASSERT_NE(window, nullptr);
    // The relative name counts from the topic on show: "../obrazky/kavro.png" in "en/uvod.html" is
    // "obrazky/kavro.png" in the file. The variant holds the encoded bytes, which is why they are
    // decoded here.
    QVariant image =
        window->Browser()->loadResource(QTextDocument::ImageResource, QUrl("../obrazky/kavro.png"));
    QImage picture;
    ASSERT_TRUE(picture.loadFromData(image.toByteArray()));
    EXPECT_EQ(picture.size(), QSize(32, 32));
    QVariant sheet = window->Browser()->loadResource(QTextDocument::StyleSheetResource,
                                                     QUrl("chm:///napoveda.css"));
    EXPECT_TRUE(sheet.toString().contains("font-family"));
    EXPECT_FALSE(window->Browser()
                     ->loadResource(QTextDocument::ImageResource, QUrl("../obrazky/none.png"))
                     .isValid());
}

TEST_F(HelpWindowTest, CloseAllClosesEveryWindowAndAMissingFileOpensNone) {
    ASSERT_NE(Send(HelpFile, HH_DISPLAY_TOC, std::uint32_t{0}), nullptr);
    Send({}, HH_CLOSE_ALL, std::uint32_t{0});
    EXPECT_EQ(Engine->WindowOf(HelpFile), nullptr);
    // Called directly because Send would look for the window of HelpFile, not the one of this
    // path.
    Engine->HtmlHelp(0, "/no/such/kavro.chm", HH_DISPLAY_TOC, std::uint32_t{0});
    EXPECT_EQ(Engine->WindowOf("/no/such/kavro.chm"), nullptr);
}

// exec() blocks until the dialog closes, so the request is made from a zero timer that fires
// inside the dialog's own event loop. Qt withholds input from other windows while a modal dialog
// is up, so the help window has to be modal itself to be usable.
TEST_F(HelpWindowTest, HelpAskedForFromAModalDialogTakesInputWhileTheDialogIsUp) {
    QDialog dialog;
    Qt::WindowModality fromDialog = Qt::NonModal;
    QTimer::singleShot(0, &dialog, [&] {
        THelpWindow* window = Send(HelpFile, HH_DISPLAY_INDEX, std::string("cz/o_programu.html"));
        if (window != nullptr) {
            fromDialog = window->windowModality();
            EXPECT_TRUE(window->isVisible());
        }
        // Runs even when no window came back; otherwise exec() would never return and the test
        // would hang.
        dialog.accept();
    });
    dialog.exec();
    EXPECT_EQ(fromDialog, Qt::ApplicationModal);
    THelpWindow* window = Send(HelpFile, HH_DISPLAY_INDEX, std::string("cz/hlavniokno.html"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowModality(), Qt::NonModal) << "from the main window it blocks nothing";
    EXPECT_TRUE(window->isVisible());
}

TEST_F(HelpWindowTest, TheWindowsCaptionsFollowTheInterfaceOnEveryRequest) {
    THelpWindow* window = Send(HelpFile, HH_DISPLAY_TOC, std::uint32_t{0});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Tabs()->tabText(1), QString::fromUtf8("Rejstřík"));
    EXPECT_TRUE(window->windowTitle().endsWith(QString::fromUtf8("Nápověda")));
    // The window stays open across the change, so the new captions show that the language is asked
    // for on each request and not just when a window is created.
    Czech = false;
    Send(HelpFile, HH_DISPLAY_TOC, std::uint32_t{0});
    EXPECT_EQ(window->Tabs()->tabText(0), "Contents");
    EXPECT_EQ(window->Tabs()->tabText(1), "Index");
    EXPECT_TRUE(window->windowTitle().endsWith("Help"));
}

// The contents and the index hold the book of the interface's language only, and follow a
// change of it; the contents open on that book's first page.
TEST_F(HelpWindowTest, ContentsAndIndexHoldTheBookOfTheInterfacesLanguage) {
    // Three passes over one open window: a first fill in English, then a switch in each direction.
    // Both panes must be refilled and not added to, which the single top-level item checks for the
    // contents.
    for (const bool czech : {false, true, false}) {
        Czech = czech;
        THelpWindow* window = Send(HelpFile, HH_DISPLAY_TOC, std::uint32_t{0});
        ASSERT_NE(window, nullptr);
        const QString folder = czech ? "cz/" : "en/";
        QTreeWidget* tree = window->ContentsTree();
        ASSERT_EQ(tree->topLevelItemCount(), 1) << czech;
        EXPECT_EQ(tree->topLevelItem(0)->text(0),
                  czech ? QString::fromUtf8("Nápověda programu Kavro") : "Kavro help (English)");
        int pages = 0;
        for (QTreeWidgetItemIterator it(tree); *it; ++it, ++pages)
            EXPECT_TRUE((*it)->data(0, Qt::UserRole + 1).toString().startsWith(folder))
                << (*it)->text(0).toStdString();
        // Without a lower bound an empty tree would pass the loop above, having had nothing to
        // check.
        EXPECT_GT(pages, 5);
        QListWidget* index = window->IndexList();
        ASSERT_GT(index->count(), 5);
        for (int i = 0; i < index->count(); ++i)
            EXPECT_TRUE(index->item(i)->data(Qt::UserRole + 1).toString().startsWith(folder))
                << index->item(i)->text().toStdString();
        // The topic is checked in the English passes only; the Czech pass looks at the two panes
        // alone.
        if (window->CurrentTopic().empty() || czech) continue;
        EXPECT_TRUE(window->CurrentTopic().starts_with("en/")) << window->CurrentTopic();
    }
}

TEST_F(HelpWindowTest, AnOpenHelpWindowDoesNotKeepTheProgramRunning) {
    QWidget main;
    main.show();
    ASSERT_NE(Send(HelpFile, HH_DISPLAY_TOC, std::uint32_t{0}), nullptr);
    bool last = false, stuck = false;
    QObject::connect(&App(), &QGuiApplication::lastWindowClosed, &main, [&last] { last = true; });
    // The program's loop ends when its last window closes; a guard ends a loop that would not.
    QTimer::singleShot(0, &main, [&main] { main.close(); });
    // Fires after five seconds if closing the main window did not end the loop, turning a hang
    // into a failed expectation.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&stuck] {
        stuck = true;
        QCoreApplication::quit();
    });
    guard.start(5000);
    App().exec();
    EXPECT_TRUE(last);
    EXPECT_FALSE(stuck) << "the open help window kept the program running";
}

// A viewer that accepts every keyword and offers the keyword itself as its single help string, so
// what the manager passes to ShowHelp can be compared directly with the widget properties.
class RecordingViewer final : public ICustomHelpViewer {
public:
    std::vector<std::string> Keywords;
    std::string GetViewerName() override { return "Recorder"; }
    int UnderstandsKeyword(const std::string&) override { return 1; }
    std::unique_ptr<std::vector<std::string>> GetHelpStrings(const std::string& k) override {
        return std::make_unique<std::vector<std::string>>(1, k);
    }
    bool CanShowTableOfContents() override { return false; }
    void ShowTableOfContents() override {}
    void ShowHelp(const std::string& keyword) override { Keywords.push_back(keyword); }
    void NotifyID(int) override {}
    void SoftShutDown() override {}
    void ShutDown() override {}
};

TEST(HelpKeys, F1AsksForTheNearestHelpKeywordOfTheFocusedControl) {
    App();
    THelpManager manager;
    auto viewer = std::make_shared<RecordingViewer>();
    manager.RegisterViewer(viewer);
    // Holds a reference to the manager, so it is declared after it and destroyed before it.
    THelpKeys keys(manager, nullptr);
    // Installed on the application, the filter sees the events of every widget, so no control
    // needs a filter of its own.
    App().installEventFilter(&keys);

    QDialog dialog;
    dialog.setProperty(THelpKeys::KeywordProperty, "cz/nastaveni.html");
    auto* tabs = new QTabWidget(&dialog);
    auto* general = new QLineEdit;
    auto* stylePage = new QWidget;
    stylePage->setProperty(THelpKeys::KeywordProperty, "cz/styly.html");
    auto* styleEdit = new QLineEdit(stylePage);
    tabs->addTab(general, "Obecné");
    tabs->addTab(stylePage, "Styl");
    QWidget loose;
    auto* noKeyword = new QLineEdit(&loose);

    // The first edit has no keyword and takes the dialog's; the second takes its page's, which is
    // nearer than the dialog's; the third finds none and asks for nothing. F2 must be ignored each
    // time, so six key presses leave two keywords.
    for (QWidget* target : {static_cast<QWidget*>(general), static_cast<QWidget*>(styleEdit),
                            static_cast<QWidget*>(noKeyword)}) {
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(target, &f1);
        QKeyEvent other(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
        QApplication::sendEvent(target, &other);
    }
    // The application outlives this test, so the filter is taken off before `keys` goes out of
    // scope.
    App().removeEventFilter(&keys);
    EXPECT_EQ(viewer->Keywords, (std::vector<std::string>{"cz/nastaveni.html", "cz/styly.html"}));
}

} // namespace
} // namespace kavro
