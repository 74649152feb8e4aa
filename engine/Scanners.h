// The eight scanners: each converts all remaining lines of an open source into lines of the page.
#pragma once

#include "base/Types.h"
#include "markup/Markup.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kavro {

class SourceReader;
class TargetWriter;
struct GrammarLanguage;
struct GrammarWorkspace;

/// The category markup as the scanners write it: views into copies of its own, each followed by
/// Padding readable bytes, so that TargetWriter::PutPadded may copy it in fixed-size moves.
class MarkupViews {
public:
    static constexpr std::size_t Padding = 32;

    std::array<std::string_view, HighlightItemCount> Open{};
    std::array<std::string_view, HighlightItemCount> Close{};
    std::string_view None; ///< empty, and padded like the rest

    MarkupViews() { Assign({}, {}); }
    explicit MarkupViews(const std::array<TMarkupPair, HighlightItemCount>& markup) {
        std::array<std::string_view, HighlightItemCount> open, close;
        for (std::size_t i = 0; i < markup.size(); ++i) {
            open[i] = markup[i].OpenTag;
            close[i] = markup[i].CloseTag;
        }
        Assign(open, close);
    }
    MarkupViews(const MarkupViews& other) { Assign(other.Open, other.Close); }
    MarkupViews& operator=(const MarkupViews& other) {
        if (this != &other) Assign(other.Open, other.Close);
        return *this;
    }
    // A moved vector keeps its storage, so the views stay valid.
    MarkupViews(MarkupViews&&) = default;
    MarkupViews& operator=(MarkupViews&&) = default;

private:
    void Assign(const std::array<std::string_view, HighlightItemCount>& open,
                const std::array<std::string_view, HighlightItemCount>& close) {
        std::size_t size = 0;
        for (std::size_t i = 0; i < open.size(); ++i)
            size += open[i].size() + close[i].size() + 2 * Padding;
        std::vector<char> storage(size + 2 * Padding);
        char* at = storage.data();
        const auto place = [&at](std::string_view text) {
            std::copy(text.begin(), text.end(), at);
            const std::string_view placed(at, text.size());
            at += text.size() + Padding;
            return placed;
        };
        for (std::size_t i = 0; i < open.size(); ++i) {
            Open[i] = place(open[i]);
            Close[i] = place(close[i]);
        }
        None = place({});
        storage_ = std::move(storage);
    }

    std::vector<char> storage_;
};

/// What a scanner needs besides its two files.
struct ScanEnvironment {
    MarkupViews Markup;
    const std::atomic<bool>* ConversionCancelled = nullptr; ///< tested before every line
    const GrammarLanguage* Grammar = nullptr;               ///< ConvertWithGrammar's grammar
    GrammarWorkspace* GrammarWork = nullptr; ///< and what it keeps from one file to the next
    /// With line numbers, the markup around each (PageMarkup's); LineNumberOpen empty: none.
    std::string_view LineNumberOpen, LineNumberMiddle, LineNumberClose;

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

/// The instructions the scanners' byte searches use, and the reader's removal of CRs (a shuffle
/// from SSSE3 on); every choice gives the same pages.
enum class ByteSearch : std::uint8_t {
    Sse2,  ///< the baseline (on a processor without SSE2, a plain byte loop)
    Ssse3, ///< table lookups by nibbles
    Avx2,  ///< the same lookups in the AVX forms (with BMI1)
};
/// The searches in use: at first the best that this processor has.
ByteSearch ScannerByteSearch();
/// Chooses the searches (for tests and measurements); one the processor lacks is not chosen.
/// Returns the choice in force.
ByteSearch SetScannerByteSearch(ByteSearch search);

/// The scanner of a language; null for slAutodetect, slUnknown and any value outside the table.
TScanner ScannerFor(TSourceLanguage Language);

} // namespace kavro
