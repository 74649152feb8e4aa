// The style and markup a workspace keeps from one file to the next.
#pragma once

#include "Engine.h"

#include <string_view>

namespace kavro {

/// Reloads the style into the workspace, its file read again only when it has changed, and with
/// the CSS class method its dark partner (one level: the partner's own partner is not read, and a
/// style that names itself has none); the first step of every entry point. A partner that is
/// missing or cannot be read is told to ctx.DarkPartnerUnused, and the page goes without it.
void Prepare(const ConversionContext& ctx, ConversionWorkspace& work);

/// The caller's options for a page in the code page decided for it, with the workspace's partner.
MarkupOptions OptionsOfPage(const ConversionContext& ctx, const ConversionWorkspace& work,
                            bool utf8Page);

/// Builds work.Markup from the loaded style, in the code page decided for the page; only when the
/// style or the options differ from the ones it was built from, since for the same inputs
/// BuildMarkup gives the same markup.
void BuildPageMarkup(const ConversionContext& ctx, ConversionWorkspace& work, bool utf8Page);

} // namespace kavro
