#include "Markup.h"

#include "Codepage.h"

#include <cstdio>

namespace kavro {

std::string MarkupOptions::DefaultHomePageAddress() {
    return KAVRO_HOME_PAGE;
}

namespace {

constexpr const char* CrLf = "\r\n";

/// A value as it stands in an attribute between double quotes: & " < > as character references.
/// Every other byte is kept.
std::string AttributeText(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (const char c : value) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

/// The border declaration shared by both declaration builders: "border :" and its parts.
void AppendBorder(std::string& text, const THTMLStyle& s) {
    text += "border :";
    if (!s.BorderSize.empty()) text.append(" ").append(s.BorderSize).append("px");
    text.append(" ").append(s.BorderStyle);
    if (s.BorderUseColor) text.append(" ").append(ColorToHtml(s.BorderColor));
    text += ';';
}

} // namespace

std::string ColorToHtml(TColor value) {
    const auto v = static_cast<std::uint32_t>(value);
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", v & 0xFFu, (v >> 8) & 0xFFu,
                  (v >> 16) & 0xFFu);
    return text;
}

std::string BuildCssDeclarations(const THTMLStyle& s, bool onePerLine) {
    std::string text;
    // Starts a declaration; its pieces are appended to `text` right after.
    const auto add = [&] {
        if (onePerLine) {
            if (!text.empty()) text += CrLf;
            text += "     ";
        }
    };
    if (s.FontColor != 0) {
        add();
        text.append("color : ").append(ColorToHtml(s.FontColor)).append(";");
    }
    if (!s.FontName.empty()) {
        add();
        text.append("font-family : ").append(s.FontName).append(";");
    }
    if (!s.FontSize.empty() || s.FontStyleB || s.FontStyleI) {
        add();
        text += "font :";
        if (s.FontStyleB) text += " bold";
        if (s.FontStyleI) text += " italic";
        if (!s.FontSize.empty()) text.append(" ").append(s.FontSize).append("em");
        text += ';';
    }
    if (s.FontStyleU) {
        add();
        text += "text-decoration : underline;";
    }
    if (s.FontStyleS) {
        add();
        text += "text-decoration : line-through;";
    }
    if (s.BackgroundUseColor) {
        add();
        text.append("background-color : ").append(ColorToHtml(s.BackgroundColor)).append(";");
    }
    if (!s.BorderSize.empty() || s.BorderUseColor) {
        add();
        AppendBorder(text, s);
    }
    if (s.BackgroundBlock) {
        add();
        text += "display : block;";
    }
    return text;
}

TMarkupPair BuildTagMarkup(const THTMLStyle& s) {
    TMarkupPair pair;
    std::string t; // the inline style text
    if (s.FontStyleB) pair.OpenTag += "<b>", pair.CloseTag += "</b>";
    if (s.FontStyleI) pair.OpenTag += "<i>", pair.CloseTag += "</i>";
    if (s.FontStyleU) pair.OpenTag += "<u>", pair.CloseTag += "</u>";
    const bool font =
        !s.FontName.empty() || !s.FontSize.empty() || s.FontUseColor || s.FontColor != 0;
    if (font) pair.OpenTag += "<font";
    if (!s.FontName.empty())
        pair.OpenTag.append(" face=\"").append(AttributeText(s.FontName)) += '"';
    if (!s.FontSize.empty())
        pair.OpenTag.append(" size=\"").append(AttributeText(s.FontSize)) += '"';
    if (s.FontColor != 0)
        pair.OpenTag.append(" color=\"").append(AttributeText(ColorToHtml(s.FontColor))) += '"';
    if (s.BackgroundUseColor)
        t.append("background-color : ").append(ColorToHtml(s.BackgroundColor)).append(";");
    if (s.FontStyleS) t += "text-decoration : line-through;";
    if (s.BackgroundBlock) t += "display : block;";
    if (!s.BorderSize.empty() || s.BorderUseColor) AppendBorder(t, s);
    // The test looks at the fields, not at t: a border style word alone gives an empty attribute.
    if (s.BackgroundUseColor || !s.BorderSize.empty() || s.BorderUseColor ||
        !s.BorderStyle.empty() || s.FontStyleS || s.BackgroundBlock) {
        if (font) {
            pair.OpenTag.append(" style=\"").append(AttributeText(t)) += '"';
        } else {
            pair.OpenTag.append("<span style=\"").append(AttributeText(t)).append("\">");
            pair.CloseTag += "</span>";
        }
    }
    if (font) pair.OpenTag += '>', pair.CloseTag += "</font>";
    return pair;
}

TMarkupPair BuildCategoryMarkup(const THTMLStyle& s, THighlightItem item,
                                const MarkupOptions& options, std::string& classStyleSheet) {
    TMarkupPair pair;
    switch (options.HighlightMethod) {
    case hmHtmlTags: pair = BuildTagMarkup(s); break;
    case hmCssStyle: {
        const std::string d = BuildCssDeclarations(s, false);
        if (d.empty()) break;
        // XHTML element names are lower case; HTML pages keep the capitals of this method.
        pair.OpenTag.append(options.UseXhtml ? "<span style=\"" : "<SPAN style=\"")
            .append(AttributeText(d))
            .append("\">");
        pair.CloseTag = options.UseXhtml ? "</span>" : "</SPAN>";
        break;
    }
    case hmCssClass: {
        const std::string d = BuildCssDeclarations(s, true);
        if (d.empty()) break;
        const std::string n = NameToIdentifier(options.HighlightClassNames[item]);
        if (!classStyleSheet.empty()) classStyleSheet += CrLf;
        classStyleSheet.append(".").append(n).append(" {").append(CrLf).append(d).append("}");
        pair.OpenTag.append("<span class=\"").append(AttributeText(n)).append("\">");
        pair.CloseTag = "</span>";
        break;
    }
    default: break; // any other method: no markup
    }
    return pair;
}

void BuildMarkup(const THTMLStyles& currentStyle, const MarkupOptions& options, PageMarkup& out) {
    out.ClassStyleSheet.clear();
    for (const THighlightItem item : AllHighlightItems)
        out.HighlightMarkup[item] =
            BuildCategoryMarkup(currentStyle[item], item, options, out.ClassStyleSheet);

    const std::string generator = AttributeText(options.ApplicationTitle + " " + ProgramVersion +
                                                " (" + options.HomePageAddress + ")");
    const std::string charset = options.Utf8Page ? "UTF-8" : "windows-1250";
    std::string& p = out.DocumentPrologue;
    p.clear();
    if (options.UseXhtml) {
        p.append("<?xml version=\"1.0\" encoding=\"").append(charset).append("\"?>").append(CrLf);
        p.append("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
                 "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">"
                 "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"cs\" lang=\"cs\">")
            .append(CrLf);
        p.append("<head>").append(CrLf);
        p.append("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=")
            .append(charset)
            .append("\" />")
            .append(CrLf);
        p.append("<meta name=\"generator\" content=\"")
            .append(generator)
            .append("\" />")
            .append(CrLf);
    } else {
        p.append("<html>").append(CrLf);
        p.append("<head>").append(CrLf);
        p.append("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=")
            .append(charset)
            .append("\">")
            .append(CrLf);
        p.append("<meta name=\"generator\" content=\"")
            .append(generator)
            .append("\">")
            .append(CrLf);
    }
    p.append("<title>%s</title>").append(CrLf);
    if (!out.ClassStyleSheet.empty()) {
        // The XHTML DTD requires the type attribute; HTML pages keep the bare element.
        p.append(options.UseXhtml ? "<style type=\"text/css\"><!--" : "<style><!--").append(CrLf);
        p.append(out.ClassStyleSheet).append(CrLf);
        p.append("// -->").append(CrLf);
        p.append("</style>").append(CrLf);
    }
    p.append("</head>").append(CrLf).append("<body><pre>");
    out.DocumentEpilogue = "</pre></body></html>";

    // Everything above is Windows-1250 text; a UTF-8 page gets all of it in its own code page.
    if (options.Utf8Page) {
        for (TMarkupPair& pair : out.HighlightMarkup) {
            pair.OpenTag = Cp1250ToUtf8(pair.OpenTag);
            pair.CloseTag = Cp1250ToUtf8(pair.CloseTag);
        }
        out.ClassStyleSheet = Cp1250ToUtf8(out.ClassStyleSheet);
        p = Cp1250ToUtf8(p);
    }
}

} // namespace kavro
