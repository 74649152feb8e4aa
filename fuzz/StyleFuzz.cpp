// The style loader and the page markup: any style file is loaded, and markup built from it for
// every method and both formats, alone and with itself as its dark partner and print rules,
// without a crash and with no markup of the file's own: the style
// sheet holds no "<", ">" or "&", and no opening markup holds an element the program does not
// write.
#include "FuzzSupport.h"

#include "base/Errors.h"
#include "markup/HtmlStyle.h"
#include "markup/Markup.h"

#include <cstdlib>
#include <string_view>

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
        for (const int variant : {0, 1, 2, 3}) {
            const bool xhtml = (variant & 1) != 0;
            MarkupOptions options;
            options.HighlightMethod = method;
            options.UseXhtml = xhtml;
            if ((variant & 2) != 0) {
                options.DarkStyle = styles;
                options.PrintRules = true;
            }
            PageMarkup markup;
            BuildMarkup(styles, options, markup);
            if (markup.ClassStyleSheet.find_first_of("<>&") != std::string::npos) std::abort();
            for (const TMarkupPair& pair : markup.HighlightMarkup) {
                // Each "<" opens one of the program's own elements.
                for (std::size_t at = pair.OpenTag.find('<'); at != std::string::npos;
                     at = pair.OpenTag.find('<', at + 1)) {
                    const std::string_view tag = std::string_view(pair.OpenTag).substr(at);
                    if (!tag.starts_with("<b>") && !tag.starts_with("<i>") &&
                        !tag.starts_with("<u>") && !tag.starts_with("<font") &&
                        !tag.starts_with("<span ") && !tag.starts_with("<SPAN "))
                        std::abort();
                }
            }
        }
    }
    return 0;
}
