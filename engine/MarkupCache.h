// The style and markup a workspace keeps from one file to the next.
#pragma once

#include "Engine.h"

#include <string_view>

namespace kavro {

/// Reloads the style into the workspace, its file read again only when it has changed; the first
/// step of every entry point.
void Prepare(const ConversionContext& ctx, ConversionWorkspace& work);

/// The caller's options for a page in the code page decided for it.
MarkupOptions OptionsOfPage(const ConversionContext& ctx, bool utf8Page);

/// Builds work.Markup from the loaded style, in the code page decided for the page; only when the
/// style or the options differ from the ones it was built from, since for the same inputs
/// BuildMarkup gives the same markup.
void BuildPageMarkup(const ConversionContext& ctx, ConversionWorkspace& work, bool utf8Page);

} // namespace kavro
