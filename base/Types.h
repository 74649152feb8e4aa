// Types shared by every subsystem: source languages, highlight categories, methods, colours.
#pragma once

#include "kavro/BuildConfig.h"

#include <array>
#include <cstdint>

namespace kavro {

/// The source language: the item index of the language chooser, of the settings file and of the
/// driver. slUnknown is what detection gives when nothing fits; it is never offered to the user.
enum TSourceLanguage : int {
    slAutodetect = 0,
    slAssembler = 1,
    slCpp = 2,
    slJava = 3,
    slJavaScript = 4,
    slPascal = 5,
    slVBScript = 6,
    slVisualBasic = 7,
    slText = 8,
    slUnknown = 9,
};

/// The six highlight categories, in this order everywhere (style files, markup, the settings list).
enum THighlightItem : int {
    hiNormalText = 0,
    hiKeyword = 1,
    hiComment = 2,
    hiString = 3,
    hiNumber = 4,
    hiAssembler = 5,
};
inline constexpr int HighlightItemCount = 6;
inline constexpr std::array<THighlightItem, HighlightItemCount> AllHighlightItems{
    hiNormalText, hiKeyword, hiComment, hiString, hiNumber, hiAssembler};

/// The markup method. Stored as an 8-bit value; any value above hmCssClass yields no markup.
enum THighlightMethod : std::uint8_t {
    hmHtmlTags = 0,
    hmCssStyle = 1,
    hmCssClass = 2,
};

/// The code page of the sources: seAuto declares UTF-8 for a source that is well-formed UTF-8 with
/// at least one byte above 127, and Windows-1250 for every other; the other two always declare
/// their own.
enum TSourceEncoding : std::uint8_t {
    seAuto = 0,
    seWindows1250 = 1,
    seUtf8 = 2,
};

/// A colour value: lowest byte red, then green, then blue; other values are symbolic colours.
using TColor = std::int32_t;

/// The version that pages, the About dialog and the language editor's list name.
inline constexpr const char* ProgramVersion = KAVRO_VERSION;

} // namespace kavro
