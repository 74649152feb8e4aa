// The preview's conversions: a source file read for the preview and for Copy, converted into
// memory through the engine on a worker thread of its own, the newest request first.
#pragma once

#include "engine/Engine.h"

#include <QFont>
#include <QObject>
#include <QString>
#include <QThread>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class QTextDocument;

namespace kavro::gui {

/// The most of a source that the preview shows and Copy takes.
inline constexpr std::size_t PreviewLimit = 4 * 1024 * 1024;

/// A source larger than this shows its beginning of this size first, then the whole.
inline constexpr std::size_t PreviewFirstPart = 16 * 1024;

/// The beginning of a source file: at most `limit` bytes, and where the file is longer, cut after
/// its last line end within them.
struct TSourceText {
    std::string Bytes;
    bool Truncated = false;
};

/// Reads a source for the preview. Only a regular file is read (a pipe or a device would hold the
/// reader); failures raise EInOutError "Unable to open %s: <reason>" or "Unable to read ...".
TSourceText ReadSourceText(const std::string& path, std::size_t limit = PreviewLimit);

/// A page converted into memory, with the code page it was written in.
struct TConvertedPage {
    ConversionOutcome Outcome = ConversionOutcome::Cancelled;
    std::string Bytes;
    bool Utf8 = false; ///< the page declares UTF-8
};

/// ConvertText with a workspace of its own.
TConvertedPage ConvertToPage(const ConversionContext& ctx, std::string_view source,
                             std::string_view title, TSourceLanguage language,
                             const THTMLStyles* style = nullptr);

/// A page's bytes as text: UTF-8 when the page declares it, Windows-1250 otherwise.
QString PageText(const std::string& bytes, bool utf8Page);

/// A page as Qt's rich text is to read it: the comment markers that hide the style sheet of the
/// page's head from old browsers ("<!--", "// -->", and XHTML's CDATA markers) are left out of it,
/// since Qt's style sheet parser drops every rule after them.
QString ForRichText(QString page);

/// What the preview shows: the page, or a message in its place.
struct TPreviewPage {
    std::uint64_t Request = 0; ///< the number of the request it answers
    bool Final = true;         ///< the whole page; otherwise its beginning, shown until it comes
    std::string Bytes;         ///< the page as the engine wrote it
    /// The page read by Qt's rich text and laid out, on the window's thread; null: Message alone.
    std::shared_ptr<QTextDocument> Document;
    QString Message; ///< shown in place of the page, or above it (written into Document)
};

/// The page as a document of Qt's rich text in `font`, with a line saying `note` above it when
/// that is not empty, read and laid out on the calling thread and then handed to the application's
/// thread; a large page's layout thus costs the window nothing.
std::shared_ptr<QTextDocument> RichTextDocument(const QString& page, const QFont& font,
                                                const QString& note = {});

/// Runs one conversion at a time on a thread of its own. A new request replaces one that waits and
/// cancels the one in work, so the window never waits for a conversion and shows the newest.
class TPreviewWorker {
public:
    using Deliver = std::function<void(TPreviewPage)>;
    /// A job delivers its pages (its beginning first where it is large) through `deliver`.
    using Job = std::function<void(std::atomic<bool>& cancelled, const Deliver& deliver)>;

    /// `show` runs on the thread of `receiver` with each page of the newest request.
    TPreviewWorker(QObject* receiver, std::function<void(const TPreviewPage&)> show);
    ~TPreviewWorker();
    TPreviewWorker(const TPreviewWorker&) = delete;
    TPreviewWorker& operator=(const TPreviewWorker&) = delete;

    /// Queues the job; returns its request number.
    std::uint64_t Request(Job job);
    /// The number of the newest request.
    std::uint64_t Newest() const { return newest_; }

private:
    void Run();

    QObject* receiver_;
    std::function<void(const TPreviewPage&)> show_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<std::pair<std::uint64_t, Job>> pending_;
    std::atomic<bool> cancelled_{false};
    std::atomic<std::uint64_t> newest_{0};
    bool stopping_ = false;
    std::unique_ptr<QThread> thread_; ///< a Qt thread: documents are laid out on it
};

} // namespace kavro::gui

class QKeyEvent;
class QTextDocument;
#include <QTextBrowser>

namespace kavro::gui {

/// The preview pane: Qt's rich text, copying in the clipboard's three forms. Ctrl+C copies the
/// selection, or without one the whole page (through `CopyAll`).
class TPreviewBrowser : public QTextBrowser {
public:
    explicit TPreviewBrowser(QWidget* parent = nullptr);

    std::function<bool()> WithoutBackground; ///< whether copies leave backgrounds out
    std::function<void()> CopyAll;           ///< Ctrl+C with nothing selected

protected:
    QMimeData* createMimeDataFromSelection() const override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace kavro::gui
