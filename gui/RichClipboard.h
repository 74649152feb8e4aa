// The clipboard's three forms of highlighted text (text/html, RTF, text/plain), made from a page
// or from a part of a document that shows one.
#pragma once

#include "app/RichText.h"

#include <QString>
#include <string>
#include <string_view>
#include <vector>

class QMimeData;
class QTextCursor;
class QTextDocument;

namespace kavro::gui {

/// The MIME types the RTF form is offered under.
inline constexpr const char* RtfMimeTypes[] = {"text/rtf", "application/rtf"};

/// The text of `document` from `from` to `to` in runs of one format each, as Qt's rich text has
/// read them; "\n" between paragraphs. A page's line numbers (each after its anchor "L<n>") are
/// left out, as a browser leaves them out of a copy. `withoutBackground` leaves background colours
/// out.
std::vector<TRichRun> RunsOf(const QTextDocument& document, int from, int to,
                             bool withoutBackground);

/// The three forms at once: `html` as text/html, `rtf` under both RTF types, `plain` as
/// text/plain. The caller owns the result (the clipboard takes it).
QMimeData* RichMimeData(const QString& html, const std::string& rtf, const QString& plain);

/// The three forms of a page's preformatted block `pre` (inline CSS) with the source text
/// `plain`: the block as it is, RTF of what Qt's rich text reads from it, and the text.
QMimeData* PageMimeData(const QString& pre, const QString& plain, bool withoutBackground);

/// The three forms of the selection of `cursor`.
QMimeData* SelectionMimeData(const QTextCursor& cursor, bool withoutBackground);

/// The preformatted block of a page for the clipboard: PreOfPage without the line end that opens
/// it after the normal-text markup and the one that closes it before that markup ends.
std::string ClipboardPre(std::string_view page);

} // namespace kavro::gui
