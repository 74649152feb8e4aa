// The markup of a page is built again only when its style or its options have changed.
#include "MarkupCache.h"

#include <utility>

namespace kavro {

void Prepare(const ConversionContext& ctx, ConversionWorkspace& work) {
    ctx.StyleFiles->Load(ctx.ProgramDir, ctx.StyleName, work.CurrentStyle);
}

MarkupOptions OptionsOfPage(const ConversionContext& ctx, bool utf8Page) {
    MarkupOptions options = ctx.Options;
    options.Utf8Page = utf8Page;
    return options;
}

void BuildPageMarkup(const ConversionContext& ctx, ConversionWorkspace& work, bool utf8Page) {
    MarkupOptions options = OptionsOfPage(ctx, utf8Page);
    if (!work.MarkupSource || work.MarkupSource->first != work.CurrentStyle ||
        work.MarkupSource->second != options) {
        work.MarkupSource.reset();
        BuildMarkup(work.CurrentStyle, options, work.Markup);
        work.MarkupSource.emplace(work.CurrentStyle, std::move(options));
    }
}

} // namespace kavro
