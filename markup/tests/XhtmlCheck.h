// Validates a page against the XHTML 1.0 Strict DTD with xmllint, offline, through the catalog of
// the w3c-sgml-lib package.
#pragma once

#include "markup/Markup.h"
#include "tests/support/TestFiles.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

namespace kavro::test {

inline constexpr const char* XhtmlCatalog = "/usr/share/xml/w3c-sgml-lib/schema/dtd/catalog.xml";

/// A whole page as the driver writes it: the prologue titled `title`, the normal-text markup
/// around a few lines with a token of every other category, the epilogue. CR LF line ends.
inline std::string SamplePage(const PageMarkup& m, const std::string& title) {
    std::string page = m.DocumentPrologue;
    page.replace(page.find("<title>%s") + 7, 2, title);
    const auto token = [&](THighlightItem item, const std::string& text) {
        return m.HighlightMarkup[item].OpenTag + text + m.HighlightMarkup[item].CloseTag;
    };
    page += m.HighlightMarkup[hiNormalText].OpenTag;
    page += token(hiKeyword, "begin") + " x := " + token(hiNumber, "1") + "; " +
            token(hiComment, "{ &lt;koment\xE1\xF8 &amp; p\xF8\xED"
                             "klad&gt; }") +
            "\r\n";
    page += "  s := '" +
            token(hiString, "\xC8"
                            "e\x9Atina") +
            "';\r\n";
    page += "  " + token(hiKeyword, "asm") + token(hiAssembler, " mov eax, 0 ") +
            token(hiKeyword, "end") + ";\r\n";
    page += m.HighlightMarkup[hiNormalText].CloseTag;
    page += "\r\n" + m.DocumentEpilogue + "\r\n";
    return page;
}

/// The output of `xmllint ARGUMENTS page` and its exit status, or the reason it could not run.
inline std::pair<std::string, int> RunXmllint(const std::string& page, const std::string& arguments,
                                              const std::string& environment = "") {
    const testing::TempDir dir;
    const std::string file = dir / "page.html";
    testing::WriteFile(file, page);
    const std::string command = environment + " xmllint " + arguments + " '" + file + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return {"cannot run xmllint", -1};
    std::string output;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    return {output, ::pclose(pipe)};
}

/// The text of the page's style element as an XML parser reads it (no DTD, no network), in
/// UTF-8 with LF line ends and the LF xmllint adds; or xmllint's complaint, starting "error: ".
inline std::string XmlStyleText(const std::string& page) {
    const auto [output, status] =
        RunXmllint(page, "--nonet --xpath 'string(//*[local-name()=\"style\"])'");
    if (status != 0) return "error: " + output;
    return output;
}

/// xmllint's complaints about `page` read as XML, without the DTD; empty when it is well-formed.
inline std::string XmlErrors(const std::string& page) {
    const auto [output, status] = RunXmllint(page, "--nonet --noout");
    if (status != 0 && output.empty()) return "xmllint failed (package libxml2-utils)";
    return output;
}

/// xmllint's complaints about `page`; empty when it is valid XHTML 1.0 Strict.
inline std::string XhtmlErrors(const std::string& page) {
    if (!std::filesystem::exists(XhtmlCatalog))
        return std::string("missing ") + XhtmlCatalog + " (package w3c-sgml-lib)";
    auto [output, status] = RunXmllint(page, "--valid --nonet --noout",
                                       std::string("XML_CATALOG_FILES=") + XhtmlCatalog);
    if (status != 0 && output.empty()) output = "xmllint failed (package libxml2-utils)";
    if (status == 0 && !output.empty()) output = "xmllint warned:\n" + output;
    return output;
}

} // namespace kavro::test
