/*
 * Shows compiled help files in Qt windows and feeds them from the help engine's commands. The
 * engine keeps one window for each file name, opens it on demand and turns each command into a
 * call to show a topic, the contents or the index. A window pairs a contents tree and an index
 * list with a browser that reads pages and images through THelpBook. Navigation ends in the
 * browser's sourceChanged signal, which records the current topic and selects its tree entry. An
 * event filter turns the help key into a keyword request to the help manager.
 */
#include "help/qt/HelpWindow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStringDecoder>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kavro {
namespace {

// Marks URLs that point into the help file. TopicUrl writes it, and loadResource and FollowLink
// recognise a page of the book by it.
constexpr const char* Scheme = "chm";
// Item data role that holds an entry's topic in both the tree and the index list; an empty string
// means there is no topic to open.
constexpr int TopicRole = Qt::UserRole + 1;

QString FromBytes(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToBytes(const QString& text) {
    return text.toUtf8().toStdString();
}

// The encoding comes from what the page itself declares, in a byte order mark or a meta tag; UTF-8
// is used when none is recognised.
QString DecodePage(const std::string& bytes) {
    QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    auto encoding = QStringConverter::encodingForHtml(data);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    return decoder.decode(data);
}

// "cz/uvod.html#b" becomes path "/cz/uvod.html" with fragment "b". The parts are set separately so
// that the "#" is not taken as a character of the path.
QUrl TopicUrl(const std::string& topic) {
    std::size_t hash = topic.find('#');
    QUrl url;
    url.setScheme(Scheme);
    url.setPath("/" + FromBytes(topic.substr(0, hash)));
    if (hash != std::string::npos) url.setFragment(FromBytes(topic.substr(hash + 1)));
    return url;
}

// The inverse of TopicUrl apart from the fragment, which is not part of the path. The result can
// therefore be compared directly with Current_.
std::string TopicOf(const QUrl& url) {
    return ToBytes(url.path().mid(1));
}

std::string WithoutFragment(const std::string& topic) {
    return topic.substr(0, topic.find('#'));
}

} // namespace

THelpBrowser::THelpBrowser(const THelpBook& book, QWidget* parent)
    : QTextBrowser(parent), Book_(book) {
    // The browser must not navigate by itself on a click: it only emits anchorClicked, and
    // FollowLink decides where the link goes.
    setOpenLinks(false);
}

// Serves both the page and whatever it refers to. A relative name is resolved against the page on
// show: "../obrazky/a.png" on "chm:/cz/uvod.html" gives the topic "obrazky/a.png". An empty result
// tells Qt that there is no such resource.
QVariant THelpBrowser::loadResource(int type, const QUrl& name) {
    QUrl url = name.scheme() == Scheme ? name : source().resolved(name);
    // A page may name an image or style sheet by an absolute address elsewhere; nothing outside
    // the help file is loaded.
    if (url.scheme() != Scheme) return {};
    std::optional<std::string> bytes = Book_.ReadTopic(TopicOf(url));
    if (!bytes) return {};
    // Pages and style sheets are handed over as text, everything else as raw bytes, which Qt
    // decodes itself, as it does for images.
    if (type == QTextDocument::HtmlResource) return DecodePage(*bytes);
    if (type == QTextDocument::StyleSheetResource) return FromBytes(*bytes);
    return QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size()));
}

// The book keeps a reference to the file and the browser one to the book, so neither may be
// replaced while the window lives.
THelpWindow::THelpWindow(std::unique_ptr<TChmFile> file, bool czech, OpenExternal openExternal)
    : File_(std::move(file)), Book_(std::make_unique<THelpBook>(*File_)),
      OpenExternal_(std::move(openExternal)) {
    setObjectName("HelpWindow");
    // An open help window does not keep the program running once its last window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);

    Tabs_ = new QTabWidget;
    Contents_ = new QTreeWidget;
    Contents_->setObjectName("treeObsah");
    Contents_->setHeaderHidden(true);
    Contents_->setColumnCount(1);
    // Titles are shown whole: a title wider than the pane scrolls instead of being cut short.
    Contents_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The only column is also the last one; if it stretched, it would follow the width of the pane
    // and long titles could not scroll.
    Contents_->header()->setStretchLastSection(false);
    Tabs_->addTab(Contents_, QString());

    auto* indexPage = new QWidget;
    auto* indexLayout = new QVBoxLayout(indexPage);
    indexLayout->setContentsMargins(4, 4, 4, 4);
    IndexEdit_ = new QLineEdit;
    IndexEdit_->setObjectName("editRejstrik");
    IndexList_ = new QListWidget;
    IndexList_->setObjectName("listRejstrik");
    indexLayout->addWidget(IndexEdit_);
    indexLayout->addWidget(IndexList_);
    Tabs_->addTab(indexPage, QString());

    Browser_ = new THelpBrowser(*Book_, this);
    Browser_->setObjectName("browserStranka");

    auto* back = new QToolButton;
    back->setArrowType(Qt::LeftArrow);
    Back_ = back;
    auto* forward = new QToolButton;
    forward->setArrowType(Qt::RightArrow);
    Forward_ = forward;
    back->setEnabled(false);
    forward->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addStretch();

    auto* right = new QWidget;
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(buttons);
    rightLayout->addWidget(Browser_);

    auto* splitter = new QSplitter;
    splitter->addWidget(Tabs_);
    splitter->addWidget(right);
    // When the window grows, the page takes the extra width and the tabs keep theirs.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({320, 480});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(splitter);
    resize(800, 540);

    // Fills the tree and the list as well as the captions. It runs before the signals are
    // connected, so filling them opens no page.
    SetCzech(czech);

    connect(back, &QToolButton::clicked, Browser_, &QTextBrowser::backward);
    connect(forward, &QToolButton::clicked, Browser_, &QTextBrowser::forward);
    connect(Browser_, &QTextBrowser::backwardAvailable, back, &QToolButton::setEnabled);
    connect(Browser_, &QTextBrowser::forwardAvailable, forward, &QToolButton::setEnabled);
    connect(Browser_, &QTextBrowser::anchorClicked, this, &THelpWindow::FollowLink);
    // The one place that updates Current_, whichever way the page was reached: tree, index, link
    // or the back and forward buttons.
    connect(Browser_, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
        Current_ = TopicOf(url);
        std::optional<std::size_t> entry = Book_->ContentsEntryOf(Current_);
        if (entry && *entry < ContentsItems_.size() && ContentsItems_[*entry] != nullptr) {
            // Selecting the entry here only follows the page; unblocked, it would come back
            // through currentItemChanged as a request to open a topic.
            QSignalBlocker quiet(Contents_);
            Contents_->setCurrentItem(ContentsItems_[*entry]);
        }
    });
    // A heading without a topic is only selected, and an entry whose page is already on show does
    // not open it again. The item is null when the selection is cleared.
    connect(Contents_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item == nullptr) return;
        std::string topic = ToBytes(item->data(0, TopicRole).toString());
        if (!topic.empty() && WithoutFragment(topic) != Current_) ShowTopic(topic);
    });
    // textEdited reports typing only, not setText, which is why ShowIndex calls SelectIndexEntry
    // itself.
    connect(IndexEdit_, &QLineEdit::textEdited, this, &THelpWindow::SelectIndexEntry);
    // Shared by activating a list entry and by Enter in the edit field, where no entry may be
    // selected. An entry without a topic leads to the default topic through ShowTopic.
    auto openIndexEntry = [this](QListWidgetItem* item) {
        if (item != nullptr) ShowTopic(ToBytes(item->data(TopicRole).toString()));
    };
    connect(IndexList_, &QListWidget::itemActivated, this, openIndexEntry);
    connect(IndexEdit_, &QLineEdit::returnPressed, this,
            [this, openIndexEntry] { openIndexEntry(IndexList_->currentItem()); });
}

THelpWindow::~THelpWindow() = default;

// Runs on every engine command, so the interface language may change while the window is open.
// Captions are set each time, but the lists are rebuilt only when the language differs, which
// otherwise keeps the user's selection and folded branches.
void THelpWindow::SetCzech(bool czech) {
    const QString title =
        Book_->Title().empty() ? QStringLiteral("Kavro") : FromBytes(Book_->Title());
    // The literal is split before "da" because both letters are hexadecimal digits and would be
    // read as part of the escape \x9B. The tooltip for Forward is split before "ed" for the same
    // reason.
    setWindowTitle(title + (czech ? QString::fromUtf8(" \xE2\x80\x93 N\xC3\xA1pov\xC4\x9B"
                                                      "da")
                                  : QStringLiteral(" \u2013 Help")));
    Tabs_->setTabText(0, czech ? QStringLiteral("Obsah") : QStringLiteral("Contents"));
    Tabs_->setTabText(1, czech ? QString::fromUtf8("Rejst\xC5\x99\xC3\xADk")
                               : QStringLiteral("Index"));
    // Screen readers name the panes by their tabs, the page and the index list by what they hold.
    Contents_->setAccessibleName(Tabs_->tabText(0));
    IndexEdit_->setAccessibleName(Tabs_->tabText(1));
    IndexList_->setAccessibleName(czech ? QString::fromUtf8("Hesla rejst\xC5\x99\xC3\xADku")
                                        : QStringLiteral("Index entries"));
    Browser_->setAccessibleName(czech ? QString::fromUtf8("Str\xC3\xA1nka n\xC3\xA1pov\xC4\x9B"
                                                          "dy")
                                      : QStringLiteral("Help page"));
    Back_->setToolTip(czech ? QString::fromUtf8("Zp\xC4\x9Bt") : QStringLiteral("Back"));
    Forward_->setToolTip(czech ? QString::fromUtf8("Vp\xC5\x99"
                                                   "ed")
                               : QStringLiteral("Forward"));
    // While Czech_ is still empty it differs from both values, so the first call fills the lists.
    if (Czech_ != czech) {
        Czech_ = czech;
        FillContents();
        FillIndex();
    }
}

// Builds the tree for the language's book. ContentsItems_ runs parallel to Book_->Contents(), one
// slot for each entry, so that a position from ContentsEntryOf finds its tree item directly.
void THelpWindow::FillContents() {
    const QSignalBlocker quiet(Contents_);
    Contents_->clear();
    ContentsItems_.clear();
    const std::vector<bool> ours =
        BookEntries(Book_->Contents(), BookFolder(Czech_.value_or(true)));
    std::vector<QTreeWidgetItem*> parents;
    for (std::size_t i = 0; i < Book_->Contents().size(); ++i) {
        const TSitemapEntry& entry = Book_->Contents()[i];
        if (!ours[i]) {
            // An entry of another book keeps its slot as null; leaving it out would shift the
            // positions of those after it.
            ContentsItems_.push_back(nullptr);
            continue;
        }
        // `parents` holds the chain of items above the next entry. With depths 0, 1, 1 the third
        // entry cuts the chain back to one item and becomes a sibling of the second. A skipped
        // level is closed up: after depth 0, depth 2 is reduced to 1.
        auto depth = static_cast<std::size_t>(entry.Depth);
        if (depth > parents.size()) depth = parents.size();
        parents.resize(depth);
        auto* item =
            parents.empty() ? new QTreeWidgetItem(Contents_) : new QTreeWidgetItem(parents.back());
        item->setText(0, FromBytes(entry.Name));
        std::optional<std::string> topic = ResolveLink("", entry.Local);
        std::size_t hash = entry.Local.find('#');
        // ResolveLink drops the fragment, so it is put back for entries that point into the middle
        // of a page.
        if (topic && hash != std::string::npos) *topic += entry.Local.substr(hash);
        item->setData(0, TopicRole, topic ? FromBytes(*topic) : QString());
        ContentsItems_.push_back(item);
        parents.push_back(item);
    }
    Contents_->expandAll();
    // The rebuilt tree has lost its selection; the page on show gets it back when its entry
    // belongs to this book.
    if (std::optional<std::size_t> shown = Book_->ContentsEntryOf(Current_);
        shown && *shown < ContentsItems_.size() && ContentsItems_[*shown] != nullptr)
        Contents_->setCurrentItem(ContentsItems_[*shown]);
}

// Entries of another book get no row, so a row number is not a position in Book_->Index(); the
// topic travels with the item instead.
void THelpWindow::FillIndex() {
    IndexList_->clear();
    const std::vector<bool> ours = BookEntries(Book_->Index(), BookFolder(Czech_.value_or(true)));
    for (std::size_t i = 0; i < Book_->Index().size(); ++i) {
        if (!ours[i]) continue;
        const TSitemapEntry& entry = Book_->Index()[i];
        auto* item = new QListWidgetItem(FromBytes(entry.Name), IndexList_);
        std::optional<std::string> topic = ResolveLink("", entry.Local);
        item->setData(TopicRole, topic ? FromBytes(*topic) : QString());
    }
}

// Takes the first entry, in list order, that begins with the text, ignoring case. Empty text
// matches the first entry. With no match the selection is cleared, and Enter then opens nothing.
void THelpWindow::SelectIndexEntry(const QString& text) {
    for (int i = 0; i < IndexList_->count(); ++i) {
        QListWidgetItem* item = IndexList_->item(i);
        if (item->text().startsWith(text, Qt::CaseInsensitive)) {
            IndexList_->setCurrentItem(item);
            IndexList_->scrollToItem(item, QAbstractItemView::PositionAtTop);
            return;
        }
    }
    IndexList_->setCurrentItem(nullptr);
}

void THelpWindow::Show() {
    // Asked for from a modal dialog, the help must take input while that dialog is up, as a
    // window of the dialog would; asked for from any other window, it blocks nothing.
    QWidget* modal = QApplication::activeModalWidget();
    const Qt::WindowModality wanted =
        modal != nullptr && modal != this ? Qt::ApplicationModal : Qt::NonModal;
    // Qt applies a new modality only when the window is shown again, so a visible window is hidden
    // first.
    if (windowModality() != wanted) {
        hide();
        setWindowModality(wanted);
    }
    show();
    raise();
    activateWindow();
}

// A topic the book does not have, including an empty one, is replaced by the default topic. If
// that is empty too, the page stays as it is and the window is still shown.
void THelpWindow::ShowTopic(const std::string& topic) {
    std::string target = Book_->HasTopic(WithoutFragment(topic)) ? topic : DefaultTopic();
    Tabs_->setCurrentIndex(0);
    if (!target.empty()) {
        // The page is already loaded, so only the position changes: "cz/uvod.html#b" with Current_
        // "cz/uvod.html" scrolls to "b".
        if (WithoutFragment(target) == Current_ && target.find('#') != std::string::npos) {
            Browser_->scrollToAnchor(FromBytes(target.substr(target.find('#') + 1)));
        } else {
            Browser_->setSource(TopicUrl(target));
        }
    }
    Show();
}

// Goes through TopicForKeyword so that an interface that is not Czech can get the page of the same
// name under "en/". When that finds nothing, the file's own default name is returned unchecked.
std::string THelpWindow::DefaultTopic() const {
    return Book_->TopicForKeyword(Book_->DefaultTopic(), Czech_.value_or(true))
        .value_or(Book_->DefaultTopic());
}

// Keeps the page the user was reading; only a window that has shown nothing yet opens the default
// topic.
void THelpWindow::ShowContents() {
    if (Current_.empty()) {
        ShowTopic(DefaultTopic());
    } else {
        Tabs_->setCurrentIndex(0);
        Show();
    }
}

void THelpWindow::ShowIndex(const std::string& keyword) {
    // Fills an empty page pane first. ShowTopic is not used because it would switch to the
    // contents tab and show the window too early.
    if (Current_.empty() && !DefaultTopic().empty()) Browser_->setSource(TopicUrl(DefaultTopic()));
    Tabs_->setCurrentIndex(1);
    IndexEdit_->setText(FromBytes(keyword));
    SelectIndexEntry(IndexEdit_->text());
    Show();
    IndexEdit_->setFocus();
}

// The tests run from the most definite form to the least: a URL into the book, an external link, a
// bare "#fragment", and last a link to be resolved against the current topic. A link that
// ResolveLink rejects is ignored.
void THelpWindow::FollowLink(const QUrl& link) {
    std::string text = ToBytes(link.toString());
    if (link.scheme() == Scheme) {
        std::string topic = TopicOf(link);
        if (link.hasFragment()) {
            topic += '#';
            topic += ToBytes(link.fragment());
        }
        ShowTopic(topic);
        return;
    }
    if (IsExternalLink(text)) {
        // Without a handler, a click on an external link does nothing.
        if (OpenExternal_) OpenExternal_(link);
        return;
    }
    if (!text.empty() && text.front() == '#') {
        Browser_->scrollToAnchor(FromBytes(text.substr(1)));
        return;
    }
    std::optional<std::string> topic = ResolveLink(Current_, text);
    if (!topic) return;
    std::size_t hash = text.find('#');
    ShowTopic(hash == std::string::npos ? *topic : *topic + text.substr(hash));
}

TQtHtmlHelpEngine::TQtHtmlHelpEngine(std::unique_ptr<TChmLibrary> library,
                                     std::function<bool()> czechInterface,
                                     THelpWindow::OpenExternal openExternal)
    : Library_(std::move(library)), CzechInterface_(std::move(czechInterface)),
      OpenExternal_(std::move(openExternal)) {}

TQtHtmlHelpEngine::~TQtHtmlHelpEngine() {
    // The windows read through the library: they go first.
    Windows_.clear();
}

THelpWindow* TQtHtmlHelpEngine::WindowOf(const std::string& file) const {
    for (const auto& [name, window] : Windows_)
        if (name == file) return window.get();
    return nullptr;
}

// A closed window stays in Windows_ and is used again with its page and history. A file that
// cannot be opened leaves no entry, so the next request tries again.
THelpWindow* TQtHtmlHelpEngine::OpenWindow(const std::string& file) {
    if (THelpWindow* open = WindowOf(file)) return open;
    std::unique_ptr<TChmFile> chm = Library_->Open(file);
    if (!chm) return nullptr;
    bool czech = !CzechInterface_ || CzechInterface_();
    Windows_.emplace_back(file,
                          std::make_unique<THelpWindow>(std::move(chm), czech, OpenExternal_));
    return Windows_.back().second.get();
}

void TQtHtmlHelpEngine::HtmlHelp(WindowId, const std::string& file, THtmlHelpCommand command,
                                 const THtmlHelpData& data) {
    // Comes before the lookup because this command carries no file, and closing must not open a
    // window.
    if (command == HH_CLOSE_ALL) {
        Windows_.clear();
        return;
    }
    std::string path = file;
    std::string topic;
    // A topic may follow the file name: "kavro.chm ::/cz/uvod.html" splits into "kavro.chm" and
    // "cz/uvod.html". The separator is four characters long and takes the topic's leading "/" with
    // it.
    if (std::size_t split = file.find(" ::/"); split != std::string::npos) {
        path = file.substr(0, split);
        topic = file.substr(split + 4);
    }
    THelpWindow* window = OpenWindow(path);
    if (window == nullptr) return;
    const bool czech = !CzechInterface_ || CzechInterface_();
    window->SetCzech(czech);
    switch (command) {
    case HH_DISPLAY_TOPIC: window->ShowTopic(topic); break;
    case HH_DISPLAY_TOC: window->ShowContents(); break;
    // A keyword that names a topic opens it; any other opens the index at that word. Data that is
    // not text counts as an empty keyword.
    case HH_DISPLAY_INDEX: {
        const auto* keyword = std::get_if<std::string>(&data);
        std::string text = keyword != nullptr ? *keyword : std::string();
        if (std::optional<std::string> shown = window->Book().TopicForKeyword(text, czech))
            window->ShowTopic(*shown);
        else
            window->ShowIndex(text);
        break;
    }
    // A number the file does not map, or data that is not a number, falls back to the contents.
    case HH_HELP_CONTEXT: {
        const auto* number = std::get_if<std::uint32_t>(&data);
        std::optional<std::string> shown =
            number != nullptr ? window->Book().TopicForContext(*number) : std::nullopt;
        if (shown)
            window->ShowTopic(*shown);
        else
            window->ShowContents();
        break;
    }
    case HH_CLOSE_ALL: break;
    }
}

// The nearest keyword wins, from the widget up through its parents. On a tab widget, its own
// keyword comes first, then that of the current page, provided the search did not start inside
// that page, which has already been asked.
QString THelpKeys::KeywordFor(const QWidget* widget) {
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        QString keyword = w->property(KeywordProperty).toString();
        if (!keyword.isEmpty()) return keyword;
        // The tab bar of a page control stands for the page it shows.
        if (const auto* pages = qobject_cast<const QTabWidget*>(w);
            pages != nullptr && pages->currentWidget() != nullptr && widget != nullptr &&
            !pages->currentWidget()->isAncestorOf(widget)) {
            keyword = pages->currentWidget()->property(KeywordProperty).toString();
            if (!keyword.isEmpty()) return keyword;
        }
        // The search ends at the window: a dialog without a keyword does not borrow one from the
        // window that owns it.
        if (w->isWindow()) break;
    }
    return {};
}

// The key press is consumed only when a keyword was found and passed to the manager; in every
// other case it goes on to the watched object.
bool THelpKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!key->matches(QKeySequence::HelpContents)) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr) return false;
    QString keyword = KeywordFor(widget);
    if (keyword.isEmpty()) return false;
    Manager_.KeywordHelp(ToBytes(keyword));
    return true;
}

} // namespace kavro
