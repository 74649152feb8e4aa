#include "Markup.h"

#include "base/Codepage.h"
#include "kavro/BuildConfig.h"
#include "markup/Contrast.h"

#include <algorithm>
#include <cstdio>
#include <utility>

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

/// The bytes of a font name that could end its value, its declaration, its rule or the element
/// it stands in: ; { } < > & both quotes, the backslash, and the control characters.
constexpr bool IsFontNameSpecial(unsigned char c) {
    switch (c) {
    case ';':
    case '{':
    case '}':
    case '<':
    case '>':
    case '&':
    case '"':
    case '\'':
    case '\\': return true;
    default: return c < 0x20 || c == 0x7F;
    }
}

/// The font name with each special byte written by `escape` (byte, out); any other byte, and so
/// any ordinary name, as it is.
template <typename Escape>
std::string EscapeFontName(std::string_view name, Escape escape) {
    std::string out;
    out.reserve(name.size());
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (IsFontNameSpecial(u))
            escape(u, out);
        else
            out += c;
    }
    return out;
}

/// A font name as CSS text: each special byte as a CSS escape, its code in hexadecimal and a
/// space ("\3B " for ";"), which holds none of the bytes an attribute or an element would end at.
std::string CssFontName(std::string_view name) {
    return EscapeFontName(name, [](unsigned char u, std::string& out) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\%X ", u);
        out += escape;
    });
}

/// A font name in an attribute: each special byte as a character reference.
std::string FontNameAttribute(std::string_view name) {
    return EscapeFontName(name, [](unsigned char u, std::string& out) {
        switch (u) {
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out.append("&#").append(std::to_string(u)) += ';';
        }
    });
}

/// The border declaration shared by both declaration builders: "border :" and its parts.
void AppendBorder(std::string& text, const THTMLStyle& s) {
    text += "border :";
    if (!s.BorderSize.empty()) text.append(" ").append(s.BorderSize).append("px");
    text.append(" ").append(s.BorderStyle);
    if (s.BorderUseColor) text.append(" ").append(ColorToHtml(s.BorderColor));
    text += ';';
}

/// The two declarations that keep an element out of selection and copying; the prefixed one for
/// the browsers that know only that form.
constexpr std::string_view UnselectableDeclarations[] = {"-webkit-user-select : none;",
                                                         "user-select : none;"};

/// The markup around every line number, in the method in force; with the class method its rule
/// is appended to the sheet. The XHTML 1.0 DTD has no aria-hidden attribute.
void BuildLineNumberMarkup(const MarkupOptions& options, PageMarkup& out) {
    const std::string_view hidden = options.UseXhtml ? "" : " aria-hidden=\"true\"";
    std::string middle = "\"";
    switch (MethodInForce(options)) {
    case hmCssClass: {
        std::string& sheet = out.ClassStyleSheet;
        if (!sheet.empty()) sheet += CrLf;
        sheet.append(".").append(LineNumberClassName).append(" {");
        for (const std::string_view d : UnselectableDeclarations)
            sheet.append(CrLf).append("     ").append(d);
        sheet += '}';
        middle.append(" class=\"").append(LineNumberClassName) += '"';
        break;
    }
    case hmCssStyle:
        middle += " style=\"";
        for (const std::string_view d : UnselectableDeclarations)
            middle += d;
        middle += '"';
        break;
    default: break; // no CSS: the number is plain text
    }
    middle.append(hidden) += '>';
    const bool capitals = MethodInForce(options) == hmCssStyle && !options.UseXhtml;
    out.LineNumberOpen = capitals ? "<SPAN id=\"L" : "<span id=\"L";
    out.LineNumberMiddle = std::move(middle);
    out.LineNumberClose = capitals ? "</SPAN>" : "</span>";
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
        text.append("font-family : ").append(CssFontName(s.FontName)).append(";");
    }
    // One property each: the "font" shorthand would need a size and a family as well.
    if (s.FontStyleB) {
        add();
        text += "font-weight : bold;";
    }
    if (s.FontStyleI) {
        add();
        text += "font-style : italic;";
    }
    if (!s.FontSize.empty()) {
        add();
        text.append("font-size : ").append(s.FontSize).append("em;");
    }
    // Both lines in one declaration: a second one of the same property would replace the first.
    if (s.FontStyleU || s.FontStyleS) {
        add();
        text += "text-decoration :";
        if (s.FontStyleU) text += " underline";
        if (s.FontStyleS) text += " line-through";
        text += ';';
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
    // Each closing tag goes in front of those of the elements opened before it, so the elements
    // nest: <b><font ...>x</font></b>.
    const auto enclose = [&pair](std::string_view open, std::string_view close) {
        pair.OpenTag += open;
        pair.CloseTag.insert(0, close);
    };
    if (s.FontStyleB) enclose("<b>", "</b>");
    if (s.FontStyleI) enclose("<i>", "</i>");
    if (s.FontStyleU) enclose("<u>", "</u>");
    const bool font =
        !s.FontName.empty() || !s.FontSize.empty() || s.FontUseColor || s.FontColor != 0;
    if (font) pair.OpenTag += "<font";
    if (!s.FontName.empty())
        pair.OpenTag.append(" face=\"").append(FontNameAttribute(s.FontName)) += '"';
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
        if (font)
            pair.OpenTag.append(" style=\"").append(AttributeText(t)) += '"';
        else
            enclose("<span style=\"" + AttributeText(t) + "\">", "</span>");
    }
    if (font) enclose(">", "</font>");
    return pair;
}

std::uint8_t MethodInForce(const MarkupOptions& options) {
    // font, u and the other presentational elements are not XHTML 1.0 Strict.
    if (options.UseXhtml && options.HighlightMethod == hmHtmlTags) return hmCssStyle;
    return options.HighlightMethod;
}

TMarkupPair BuildCategoryMarkup(const THTMLStyle& s, THighlightItem item,
                                const MarkupOptions& options, std::string& classStyleSheet) {
    TMarkupPair pair;
    switch (MethodInForce(options)) {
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

namespace {

/// Appends one declaration to a rule's text, on a line of its own as the sheet writes them.
void AddDeclaration(std::string& text, std::string_view declaration) {
    if (!text.empty()) text += CrLf;
    text.append("     ").append(declaration);
}

bool HasBorder(const THTMLStyle& s) {
    return !s.BorderSize.empty() || s.BorderUseColor;
}

/// What the dark rule of a category puts back where the style sets a property that its partner
/// leaves alone: the value the partner's own page would take there.
void AddResets(std::string& text, const THTMLStyle& base, const THTMLStyle& dark) {
    if (base.FontColor != 0 && dark.FontColor == 0) AddDeclaration(text, "color : inherit;");
    if (!base.FontName.empty() && dark.FontName.empty())
        AddDeclaration(text, "font-family : inherit;");
    if (base.FontStyleB && !dark.FontStyleB) AddDeclaration(text, "font-weight : inherit;");
    if (base.FontStyleI && !dark.FontStyleI) AddDeclaration(text, "font-style : inherit;");
    if (!base.FontSize.empty() && dark.FontSize.empty())
        AddDeclaration(text, "font-size : inherit;");
    if ((base.FontStyleU || base.FontStyleS) && !dark.FontStyleU && !dark.FontStyleS)
        AddDeclaration(text, "text-decoration : none;");
    if (base.BackgroundUseColor && !dark.BackgroundUseColor)
        AddDeclaration(text, "background-color : transparent;");
    if (HasBorder(base) && !HasBorder(dark)) AddDeclaration(text, "border : none;");
    if (base.BackgroundBlock && !dark.BackgroundBlock) AddDeclaration(text, "display : inline;");
}

/// Appends the rule "selector {" declarations "}" to `rules`, after a line break when it is not
/// empty.
void AddRule(std::string& rules, std::string_view selector, std::string_view declarations) {
    if (!rules.empty()) rules += CrLf;
    rules.append(selector).append(" {").append(CrLf).append(declarations).append("}");
}

/// The rule text of the body's background, or nothing for a style without one.
std::string BodyBackground(const THTMLStyle& normal) {
    if (!normal.BackgroundUseColor) return {};
    std::string text = "background-color : ";
    text.append(ColorToHtml(normal.BackgroundColor)).append(1, ';');
    return text;
}

/// `rules` inside "@media query { ... }", each on lines of their own; nothing without rules.
std::string MediaBlock(std::string_view query, std::string_view rules) {
    if (rules.empty()) return {};
    std::string block = "@media ";
    block.append(query).append(" {").append(CrLf).append(rules).append(CrLf).append("}");
    return block;
}

} // namespace

std::string PageMediaRules(const THTMLStyles& currentStyle, const MarkupOptions& options) {
    if (MethodInForce(options) != hmCssClass) return {};
    const THTMLStyles* dark = options.DarkStyle ? &*options.DarkStyle : nullptr;
    std::array<std::string, HighlightItemCount> names;
    std::array<bool, HighlightItemCount> ruled{};
    for (const THighlightItem item : AllHighlightItems) {
        names[item].assign(1, '.').append(NameToIdentifier(options.HighlightClassNames[item]));
        ruled[item] = !BuildCssDeclarations(currentStyle[item], true).empty() ||
                      (dark != nullptr && !BuildCssDeclarations((*dark)[item], true).empty());
    }
    const bool bodyRuled = currentStyle[hiNormalText].BackgroundUseColor ||
                           (dark != nullptr && (*dark)[hiNormalText].BackgroundUseColor);

    std::string out;
    const auto append = [&out](const std::string& text) {
        if (text.empty()) return;
        if (!out.empty()) out += CrLf;
        out += text;
    };
    const std::string body = BodyBackground(currentStyle[hiNormalText]);
    if (!body.empty()) {
        std::string rule;
        AddRule(rule, "body", std::string("     ").append(body));
        append(rule);
    }
    if (dark != nullptr) {
        std::string rules;
        for (const THighlightItem item : AllHighlightItems) {
            if (!ruled[item]) continue;
            std::string d = BuildCssDeclarations((*dark)[item], true);
            AddResets(d, currentStyle[item], (*dark)[item]);
            AddRule(rules, names[item], d);
        }
        if (bodyRuled) {
            const std::string darkBody = BodyBackground((*dark)[hiNormalText]);
            AddRule(rules, "body",
                    std::string("     ").append(darkBody.empty() ? "background-color : transparent;"
                                                                 : darkBody));
        }
        append(MediaBlock("(prefers-color-scheme: dark)", rules));
    }
    if (options.PrintRules) {
        std::string rules;
        for (const THighlightItem item : AllHighlightItems) {
            if (!ruled[item]) continue;
            // The style's own colour where it reads on paper, black where it would not.
            const TColor font = ContrastOf(currentStyle, item).Font;
            const TColor ink = ContrastRatio(font, 0xFFFFFF) >= MinimumContrast ? font : 0;
            std::string d;
            AddDeclaration(d, std::string("color : ").append(ColorToHtml(ink)).append(1, ';'));
            AddDeclaration(d, "background-color : transparent;");
            AddDeclaration(d, "border : none;");
            AddRule(rules, names[item], d);
        }
        if (bodyRuled) AddRule(rules, "body", "     background-color : transparent;");
        append(MediaBlock("print", rules));
    }
    return out;
}

void BuildMarkup(const THTMLStyles& currentStyle, const MarkupOptions& options, PageMarkup& out) {
    out.ClassStyleSheet.clear();
    for (const THighlightItem item : AllHighlightItems)
        out.HighlightMarkup[item] =
            BuildCategoryMarkup(currentStyle[item], item, options, out.ClassStyleSheet);
    out.LineNumberOpen.clear();
    out.LineNumberMiddle.clear();
    out.LineNumberClose.clear();
    if (options.LineNumbers) BuildLineNumberMarkup(options, out);
    out.Fragment = options.Fragment;
    const bool classes = MethodInForce(options) == hmCssClass;
    if (classes && options.DarkStyle) {
        // A category that only the partner formats still needs its class on the page.
        for (const THighlightItem item : AllHighlightItems) {
            TMarkupPair& pair = out.HighlightMarkup[item];
            if (!pair.OpenTag.empty() ||
                BuildCssDeclarations((*options.DarkStyle)[item], true).empty())
                continue;
            pair.OpenTag.assign("<span class=\"")
                .append(AttributeText(NameToIdentifier(options.HighlightClassNames[item])))
                .append("\">");
            pair.CloseTag = "</span>";
        }
    }
    const std::string media = PageMediaRules(currentStyle, options);
    if (!media.empty()) {
        if (!out.ClassStyleSheet.empty()) out.ClassStyleSheet += CrLf;
        out.ClassStyleSheet += media;
    }
    // The inline methods give the body its background in its own attribute.
    const std::string bodyStyle = classes || MethodInForce(options) > hmCssClass
                                      ? std::string()
                                      : BodyBackground(currentStyle[hiNormalText]);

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
    p.append("<title>");
    std::size_t titleAt = p.size();
    p.append(TitlePlaceholder).append("</title>").append(CrLf);
    if (!out.ClassStyleSheet.empty() && options.UseXhtml) {
        // The XHTML DTD requires the type attribute. An XML parser would drop a sheet inside a
        // comment, so the sheet stands in a character-data section whose markers CSS reads as
        // comments; a "]]>" of the sheet is split across two sections.
        p.append("<style type=\"text/css\">/*<![CDATA[*/").append(CrLf);
        for (std::size_t from = 0;;) {
            const auto end = out.ClassStyleSheet.find("]]>", from);
            if (end == std::string::npos) {
                p.append(out.ClassStyleSheet, from);
                break;
            }
            p.append(out.ClassStyleSheet, from, end + 2 - from).append("]]><![CDATA[");
            from = end + 2;
        }
        p.append(CrLf).append("/*]]>*/").append(CrLf);
        p.append("</style>").append(CrLf);
    } else if (!out.ClassStyleSheet.empty()) {
        p.append("<style><!--").append(CrLf);
        p.append(out.ClassStyleSheet).append(CrLf);
        p.append("// -->").append(CrLf);
        p.append("</style>").append(CrLf);
    }
    p.append("</head>").append(CrLf);
    if (bodyStyle.empty())
        p.append("<body><pre>");
    else
        p.append("<body style=\"").append(AttributeText(bodyStyle)).append("\"><pre>");
    out.DocumentEpilogue = "</pre></body></html>";
    if (options.Fragment) {
        // The <pre> element alone: no head, so no title.
        p.assign("<pre class=\"").append(FragmentClassName).append("\">");
        titleAt = std::string::npos;
        out.DocumentEpilogue = "</pre>";
    }
    out.Xhtml = options.UseXhtml;
    out.Utf8Page = options.Utf8Page;

    // Everything above is Windows-1250 text; a UTF-8 page gets all of it in its own code page.
    if (options.Utf8Page) {
        for (TMarkupPair& pair : out.HighlightMarkup) {
            pair.OpenTag = Cp1250ToUtf8(pair.OpenTag);
            pair.CloseTag = Cp1250ToUtf8(pair.CloseTag);
        }
        out.ClassStyleSheet = Cp1250ToUtf8(out.ClassStyleSheet);
        // Converted in two, so that the place of the title is known in the converted text.
        const std::size_t cp1250At = std::min(titleAt, p.size());
        std::string head = Cp1250ToUtf8(std::string_view(p).substr(0, cp1250At));
        titleAt = head.size();
        head.append(Cp1250ToUtf8(std::string_view(p).substr(cp1250At)));
        p = std::move(head);
        if (options.Fragment) titleAt = std::string::npos;
    }
    out.TitleAt = titleAt;
}

std::string StyleSheetFile(const THTMLStyles& currentStyle, MarkupOptions options) {
    options.HighlightMethod = hmCssClass;
    options.Utf8Page = false;
    options.Fragment = false;
    PageMarkup markup;
    BuildMarkup(currentStyle, options, markup);
    if (markup.ClassStyleSheet.empty()) return {};
    std::string sheet = Cp1250ToUtf8(markup.ClassStyleSheet);
    const bool ascii = std::all_of(sheet.begin(), sheet.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // Without it a browser reads the file in the code page of the page that links it.
    if (!ascii) sheet.insert(0, "@charset \"UTF-8\";\r\n");
    return sheet.append(CrLf);
}

} // namespace kavro
