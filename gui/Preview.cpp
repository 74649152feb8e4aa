// ReadSourceText, PageText and the preview's worker thread.
#include "Preview.h"

#include "Cp1250.h"
#include "RichClipboard.h"
#include "base/Errors.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTextDocument>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace kavro::gui {

// Reads at most `limit` bytes of a regular file; every failure leaves as EInOutError with the path
// in its message. A longer file is no error: it comes back shortened, with Truncated set.
TSourceText ReadSourceText(const std::string& path, std::size_t limit) {
    // Never returns, so the checks below need no else branch. The error number comes in as an
    // argument, read from errno before building the message could change it.
    const auto fail = [&](const char* what, int error) {
        throw EInOutError(std::string(what) + path + ": " + std::system_category().message(error));
    };
    // Opened without waiting, so that a pipe's missing writer cannot hold the reader.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) fail("Unable to open ", errno);
    // Closes the descriptor on every way out, the throws below included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    // Asks the open descriptor, not the path, so the checks apply to the very file that is read,
    // even if the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0) fail("Unable to open ", errno);
    if (S_ISDIR(info.st_mode)) fail("Unable to open ", EISDIR);
    if (!S_ISREG(info.st_mode))
        throw EInOutError("Unable to open " + path + ": not a regular file");
    TSourceText text;
    // One byte past the limit tells whether there is more.
    text.Bytes.resize(limit + 1);
    std::size_t got = 0;
    // One read may give fewer bytes than asked for, so it repeats until the buffer is full or the
    // file ends.
    while (got < text.Bytes.size()) {
        const ssize_t n = ::read(fd, text.Bytes.data() + got, text.Bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("Unable to read ", errno);
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    text.Bytes.resize(got);
    if (got > limit) {
        text.Truncated = true;
        // Drops the probe byte, then the unfinished last line. With limit 10, "abc\ndefghijk" is
        // read as 11 bytes, cut to "abc\ndefghi" and ends as "abc\n". Without any line feed the
        // cut stays at the limit.
        text.Bytes.resize(limit);
        const auto lineEnd = text.Bytes.rfind('\n');
        if (lineEnd != std::string::npos) text.Bytes.resize(lineEnd + 1);
    }
    return text;
}

TConvertedPage ConvertToPage(const ConversionContext& ctx, std::string_view source,
                             std::string_view title, TSourceLanguage language,
                             const THTMLStyles* style) {
    ConversionWorkspace work;
    TConvertedPage page;
    page.Outcome = ConvertText(ctx, work, source, title, language, page.Bytes, style);
    // Without a MarkupSource the page counts as Windows-1250, which is how PageText will then
    // decode it.
    page.Utf8 = work.MarkupSource && work.MarkupSource->second.Utf8Page;
    return page;
}

QString PageText(const std::string& bytes, bool utf8Page) {
    return utf8Page ? QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()))
                    : FromCp1250(bytes);
}

// Strips the CDATA and comment wrappers from the first style element, leaving bare CSS rules.
// Markers elsewhere in the page stay, and a page without a complete style element is returned
// unchanged.
QString ForRichText(QString page) {
    const auto begin = page.indexOf(QLatin1String("<style"));
    if (begin < 0) return page;
    const auto end = page.indexOf(QLatin1String("</style>"), begin);
    if (end < 0) return page;
    QString sheet = page.mid(begin, end - begin);
    for (const char* marker : {"/*<![CDATA[*/", "/*]]>*/", "<!--", "// -->"})
        sheet.remove(QLatin1String(marker));
    return page.replace(begin, end - begin, sheet);
}

std::shared_ptr<QTextDocument> RichTextDocument(const QString& page, const QFont& font,
                                                const QString& note) {
    auto document = std::make_shared<QTextDocument>();
    document->setDefaultFont(font);
    QString html = ForRichText(page);
    if (!note.isEmpty()) {
        const QString line = QStringLiteral("<p><i>%1</i></p>").arg(note.toHtmlEscaped());
        // The 6 is the length of "<body>", so the note becomes the first thing in the body. A body
        // tag with attributes does not match, and the note then goes to the very start.
        const auto body = html.indexOf(QLatin1String("<body>"));
        html.insert(body < 0 ? 0 : body + 6, line);
    }
    document->setHtml(html);
    document->documentLayout()->documentSize(); // the whole layout, here
    // The layout's own timers end here, before the document changes threads.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // Must come last: a QObject can only be pushed away by the thread it lives in, and afterwards
    // it belongs to the application's thread.
    document->moveToThread(QCoreApplication::instance()->thread());
    return document;
}

TPreviewWorker::TPreviewWorker(QObject* receiver, std::function<void(const TPreviewPage&)> show)
    : receiver_(receiver), show_(std::move(show)), thread_(QThread::create([this] { Run(); })) {
    thread_->start();
}

// Waits for the job in work to return, so a job that ignores the cancel flag holds up the
// destruction. A job still pending is dropped, since Run looks at stopping_ first.
TPreviewWorker::~TPreviewWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        cancelled_ = true;
    }
    wake_.notify_one();
    thread_->wait();
}

// There is a single pending slot: if 2 and 3 are requested while 1 runs, 3 replaces 2, which never
// starts. The number returned is the one stamped on the job's pages.
std::uint64_t TPreviewWorker::Request(Job job) {
    std::uint64_t number = 0;
    {
        std::lock_guard lock(mutex_);
        number = ++newest_;
        pending_.emplace(number, std::move(job));
        cancelled_ = true; // the job in work, if any, is out of date
    }
    wake_.notify_one();
    return number;
}

void TPreviewWorker::Run() {
    for (;;) {
        std::pair<std::uint64_t, Job> work;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || pending_.has_value(); });
            if (stopping_) return;
            work = std::move(*pending_);
            pending_.reset();
            // Cleared under the same lock that takes the job, so a later Request sets it again and
            // its cancellation is not lost.
            cancelled_ = false;
        }
        const std::uint64_t number = work.first;
        // Staleness is checked twice: here on the worker thread, and again in the receiver's
        // thread, because a newer request may arrive while the page waits in the event queue.
        const Deliver deliver = [this, number](TPreviewPage page) {
            page.Request = number;
            if (cancelled_ || number != newest_) return;
            QMetaObject::invokeMethod(
                receiver_,
                [this, page = std::move(page)] {
                    if (page.Request == newest_) show_(page);
                },
                Qt::QueuedConnection);
        };
        try {
            // Runs with the mutex released, so Request never waits for a conversion to finish.
            work.second(cancelled_, deliver);
        } catch (const std::exception&) {
            // A job reports its own failures; one that escapes has nothing to show.
        }
    }
}

TPreviewBrowser::TPreviewBrowser(QWidget* parent) : QTextBrowser(parent) {
    setOpenLinks(false);
    setLineWrapMode(QTextEdit::NoWrap);
}

QMimeData* TPreviewBrowser::createMimeDataFromSelection() const {
    // An unset WithoutBackground counts as false; a set one is asked anew at each copy.
    return SelectionMimeData(textCursor(), WithoutBackground && WithoutBackground());
}

void TPreviewBrowser::keyPressEvent(QKeyEvent* event) {
    // Copy with nothing selected goes to CopyAll when that is set; otherwise the base class
    // handles the key.
    if (event->matches(QKeySequence::Copy) && !textCursor().hasSelection() && CopyAll) {
        CopyAll();
        event->accept();
        return;
    }
    QTextBrowser::keyPressEvent(event);
}

} // namespace kavro::gui
