// The markup of a page is built again only when its style or its options have changed.
#include "MarkupCache.h"

#include <exception>
#include <utility>

namespace kavro {

void Prepare(const ConversionContext& ctx, ConversionWorkspace& work) {
    std::string partner;
    ctx.StyleFiles->Load(ctx.ProgramDir, ctx.StyleName, work.CurrentStyle, &partner);
    // The workspace still holds the previous file's partner, so it is cleared before the early
    // returns below, each of which then means a page without one.
    work.DarkStyle.reset();
    if (partner.empty() || MethodInForce(ctx.Options) != hmCssClass) return;
    const auto unused = [&](std::string error) {
        if (ctx.DarkPartnerUnused)
            ctx.DarkPartnerUnused({ctx.StyleName, partner, std::move(error)});
    };
    // A missing partner is reported with an empty error, an unreadable one with the exception's
    // text.
    if (!FindStyleName(ctx.ProgramDir, partner)) {
        unused({});
        return;
    }
    // A style that is its own partner has nothing to add.
    if (StyleFilePath(ctx.ProgramDir, partner) == StyleFilePath(ctx.ProgramDir, ctx.StyleName))
        return;
    try {
        // Loaded into a local first, so a load that throws halfway leaves the workspace without a
        // partner.
        THTMLStyles dark{};
        ctx.DarkStyleFiles->Load(ctx.ProgramDir, partner, dark);
        work.DarkStyle = dark;
    } catch (const std::exception& e) {
        unused(e.what());
    }
}

std::string StyleSheetOf(const ConversionContext& ctx) {
    ConversionContext classes = ctx;
    // Set before Prepare, which returns without loading the dark partner when another method is in
    // force.
    classes.Options.HighlightMethod = hmCssClass;
    ConversionWorkspace work;
    Prepare(classes, work);
    return StyleSheetFile(work.CurrentStyle, OptionsOfPage(classes, work, false));
}

MarkupOptions OptionsOfPage(const ConversionContext& ctx, const ConversionWorkspace& work,
                            bool utf8Page) {
    MarkupOptions options = ctx.Options;
    options.Utf8Page = utf8Page;
    options.DarkStyle = work.DarkStyle;
    return options;
}

void BuildPageMarkup(const ConversionContext& ctx, ConversionWorkspace& work, bool utf8Page) {
    MarkupOptions options = OptionsOfPage(ctx, work, utf8Page);
    // The options compared include the code page and the dark partner, so a change in either also
    // rebuilds.
    if (!work.MarkupSource || work.MarkupSource->first != work.CurrentStyle ||
        work.MarkupSource->second != options) {
        // Forgotten before building: if BuildMarkup throws, the next call rebuilds instead of
        // matching against half-built markup.
        work.MarkupSource.reset();
        BuildMarkup(work.CurrentStyle, options, work.Markup);
        work.MarkupSource.emplace(work.CurrentStyle, std::move(options));
    }
}

} // namespace kavro
