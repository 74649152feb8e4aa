// The eight scanners: each converts all remaining lines of an open source into lines of the page.
#pragma once

#include "markup/Markup.h"
#include "markup/Types.h"

#include <array>
#include <atomic>
#include <functional>
#include <string_view>

namespace kavro {

class SourceReader;
class TargetWriter;

/// The category markup as the scanners write it: views into a PageMarkup that outlives the scan.
struct MarkupViews {
    std::array<std::string_view, HighlightItemCount> Open{};
    std::array<std::string_view, HighlightItemCount> Close{};

    MarkupViews() = default;
    explicit MarkupViews(const std::array<TMarkupPair, HighlightItemCount>& markup) {
        for (std::size_t i = 0; i < markup.size(); ++i) {
            Open[i] = markup[i].OpenTag;
            Close[i] = markup[i].CloseTag;
        }
    }
};

/// What a scanner needs besides its two files.
struct ScanEnvironment {
    MarkupViews Markup;
    const std::atomic<bool>* ConversionCancelled = nullptr; ///< tested before every line
    std::function<void()> UserInterfaceHook; ///< called before lines 1, 51, 101, ...; may be empty

    bool Cancelled() const {
        return ConversionCancelled != nullptr &&
               ConversionCancelled->load(std::memory_order_relaxed);
    }
};

void ConvertAssembler(SourceReader& source, TargetWriter& target, const ScanEnvironment& env);
void ConvertCpp(SourceReader& source, TargetWriter& target, const ScanEnvironment& env);
void ConvertJava(SourceReader& source, TargetWriter& target, const ScanEnvironment& env);
void ConvertJavaScript(SourceReader& source, TargetWriter& target, const ScanEnvironment& env);
void ConvertPascal(SourceReader& source, TargetWriter& target, const ScanEnvironment& env);
void ConvertVBScript(SourceReader& source, TargetWriter& target, const ScanEnvironment& env);
void ConvertVisualBasic(SourceReader& source, TargetWriter& target, const ScanEnvironment& env);
void ConvertText(SourceReader& source, TargetWriter& target, const ScanEnvironment& env);

using TScanner = void (*)(SourceReader&, TargetWriter&, const ScanEnvironment&);

/// The scanner of a language; null for slAutodetect, slUnknown and any value outside the table.
TScanner ScannerFor(TSourceLanguage Language);

} // namespace kavro
