// RunsOf, the three clipboard forms, and the page's block as the clipboard takes it.
#include "RichClipboard.h"

#include "markup/Markup.h"

#include <QFont>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFragment>

#include <algorithm>

namespace kavro::gui {
namespace {

TRichFormat FormatOf(const QTextCharFormat& f, bool withoutBackground) {
    TRichFormat out;
    out.Bold = f.fontWeight() >= QFont::Bold;
    out.Italic = f.fontItalic();
    out.Underline = f.fontUnderline();
    out.StrikeOut = f.fontStrikeOut();
    if (f.hasProperty(QTextFormat::FontFamilies)) {
        const QStringList families = f.fontFamilies().toStringList();
        // The generic family of the preformatted block is the text's own font, not a name.
        if (!families.isEmpty() && families.front() != QLatin1String("monospace"))
            out.FontName = families.front().toStdString();
    }
    if (f.hasProperty(QTextFormat::FontPointSize)) out.PointSize = f.fontPointSize();
    const auto rgb = [](const QBrush& brush) {
        return static_cast<std::uint32_t>(brush.color().rgb() & 0xFFFFFF);
    };
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
        out.Color = rgb(f.foreground());
    if (!withoutBackground && f.hasProperty(QTextFormat::BackgroundBrush) &&
        f.background().style() != Qt::NoBrush)
        out.Background = rgb(f.background());
    return out;
}

/// Adds text in a format, joining it to the last run when that has the same format.
void Append(std::vector<TRichRun>& runs, const QString& text, const TRichFormat& format) {
    if (text.isEmpty()) return;
    if (!runs.empty() && runs.back().Format == format) {
        runs.back().Text += text.toStdString();
        return;
    }
    runs.push_back({text.toStdString(), format});
}

/// The characters of a page's line number that starts at `fragment`, which carries its anchor
/// "L<n>" (the number right-aligned in LineNumberWidth columns and a space), or 0.
int LineNumberLength(const QTextFragment& fragment) {
    const QTextCharFormat format = fragment.charFormat();
    if (!format.isAnchor()) return 0;
    for (const QString& name : format.anchorNames()) {
        if (name.size() < 2 || name[0] != u'L') continue;
        bool digits = false;
        name.mid(1).toULongLong(&digits);
        if (digits)
            return static_cast<int>(std::max<qsizetype>(name.size() - 1, LineNumberWidth)) + 1;
    }
    return 0;
}

} // namespace

std::vector<TRichRun> RunsOf(const QTextDocument& document, int from, int to,
                             bool withoutBackground) {
    std::vector<TRichRun> runs;
    if (to <= from) return runs;
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        if (block.position() > from) {
            const TRichFormat lineEnd = runs.empty() ? TRichFormat{} : runs.back().Format;
            Append(runs, QStringLiteral("\n"), lineEnd);
        }
        int numberEnd = -1; // where the line number in work ends: it is never copied
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (const int length = LineNumberLength(fragment))
                numberEnd = fragment.position() + length;
            const int start = std::max({fragment.position(), from, numberEnd});
            const int end = std::min(fragment.position() + fragment.length(), to);
            if (start >= end) continue;
            QString text = fragment.text().mid(start - fragment.position(), end - start);
            text.replace(QChar::LineSeparator, u'\n');
            text.replace(QChar::Nbsp, u' ');
            Append(runs, text, FormatOf(fragment.charFormat(), withoutBackground));
        }
    }
    return runs;
}

QMimeData* RichMimeData(const QString& html, const std::string& rtf, const QString& plain) {
    auto* data = new QMimeData;
    data->setHtml(html);
    for (const char* type : RtfMimeTypes)
        data->setData(QString::fromLatin1(type), QByteArray::fromStdString(rtf));
    data->setText(plain);
    return data;
}

QMimeData* PageMimeData(const QString& pre, const QString& plain, bool withoutBackground) {
    QTextDocument document;
    document.setHtml(pre);
    const auto runs = RunsOf(document, 0, document.characterCount() - 1, withoutBackground);
    return RichMimeData(pre, RtfDocument(runs), plain);
}

QMimeData* SelectionMimeData(const QTextCursor& cursor, bool withoutBackground) {
    const QTextDocument& document = *cursor.document();
    const auto runs =
        RunsOf(document, cursor.selectionStart(), cursor.selectionEnd(), withoutBackground);
    QString plain;
    for (const TRichRun& run : runs)
        plain += QString::fromStdString(run.Text);
    return RichMimeData(QString::fromStdString(HtmlFragment(runs)), RtfDocument(runs), plain);
}

std::string ClipboardPre(std::string_view page) {
    std::string pre(PreOfPage(page));
    if (pre.empty()) return pre;
    // Past "<pre>" and the tags that follow it: a line end there opens the text.
    std::size_t at = pre.find('>') + 1;
    while (at < pre.size() && pre[at] == '<') {
        const auto close = pre.find('>', at);
        if (close == std::string::npos) break;
        at = close + 1;
    }
    if (pre.compare(at, 2, "\r\n") == 0) pre.erase(at, 2);
    // Before "</pre>": a line end, the closing tags, and the line end of the last line.
    std::size_t end = pre.size() - 6;
    if (end >= 2 && pre.compare(end - 2, 2, "\r\n") == 0) {
        pre.erase(end - 2, 2);
        end -= 2;
    }
    while (end > 0 && pre[end - 1] == '>') {
        const auto open = pre.rfind('<', end - 1);
        if (open == std::string::npos || open <= at) break;
        end = open;
    }
    if (end >= 2 && pre.compare(end - 2, 2, "\r\n") == 0) pre.erase(end - 2, 2);
    return pre;
}

} // namespace kavro::gui
