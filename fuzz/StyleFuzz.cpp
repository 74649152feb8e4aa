// The style loader and the page markup: any style file is loaded, and markup built from it for
// every method and both formats, without a crash.
#include "FuzzSupport.h"

#include "markup/Errors.h"
#include "markup/HtmlStyle.h"
#include "markup/Markup.h"

using namespace kavro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const testing::TempDir folder;
    static const std::string style = folder.Write("styles/Fuzz.ini");
    testing::WriteFile(style, std::string(fuzz::AsText(data, size)));

    THTMLStyles styles{};
    try {
        LoadStyle(folder.Dir(), "Fuzz", styles);
    } catch (const EConvertError&) {
        return 0; // a value that does not convert is reported
    }
    for (const std::uint8_t method : {hmHtmlTags, hmCssStyle, hmCssClass}) {
        for (const bool xhtml : {false, true}) {
            MarkupOptions options;
            options.HighlightMethod = method;
            options.UseXhtml = xhtml;
            PageMarkup markup;
            BuildMarkup(styles, options, markup);
        }
    }
    return 0;
}
