// What the desktop program and kavro-cli do alike: the settings and the translator they start
// with, the conversion context they make from the settings, their own choices and the translated
// texts, and the message that ends a batch.
#pragma once

#include "app/ProgramFiles.h"
#include "base/Types.h"
#include "engine/Engine.h"
#include "i18n/QorTranslator.h"
#include "settings/Settings.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kavro {

/// The settings as both shells start with them, once read: a source language outside the nine
/// of the chooser (automatic detection to plain text) is automatic detection.
void ClampStartingSettings(TSettings& settings);

/// The interface's language file: the settings' own, or "czech.lng" where that is no regular file.
std::string SessionLanguageFile(const ProgramFiles& files, const TSettings& settings);

/// Sets up a translator as both shells use it, before its template is loaded: a list in a
/// component's text is split at ";".
void PrepareTranslator(TQorTranslator& translator);

/// The texts every page takes from the interface language, in Windows-1250.
struct SessionTexts {
    std::string ApplicationTitle = "Kavro";
    std::array<std::string, HighlightItemCount> ClassNames = DefaultHighlightClassNames;
};

/// What a shell chooses over the settings for its conversions; unset: the settings' value.
struct ConversionChoices {
    std::optional<std::uint8_t> Method;
    std::optional<bool> UseXhtml;
    std::optional<TSourceEncoding> Encoding;
    std::optional<bool> LineNumbers;
    std::optional<unsigned> TabWidth; ///< 0: TABs stay
    std::optional<bool> Fragment;
};

/// How a shell lets its conversions reach their files.
enum class SessionShell {
    Terminal, ///< any source and target: a pipe waits for its writer or reader
    Desktop,  ///< a worker deaf to Cancel while it waits is refused: regular sources only, and a
              ///< pipe as the target only with a reader
};

/// The tags method's elements are not XHTML 1.0 Strict: a shell that chooses the tags method for
/// XHTML pages (its own or the settings' format) is refused. The settings' own method is taken as
/// it stands.
bool RefusesXhtmlWithTags(const TSettings& settings, const ConversionChoices& choices);

/// The context of one command's conversions: the style, method, format, encoding, extension, line
/// numbers, tab width and fragment choice of
/// the settings (or the choices over them), the class names and title of `texts`, the data folder
/// of `files`, and `cancelled` (may be null) as the flag that cancels.
ConversionContext SessionConversionContext(const ProgramFiles& files, const TSettings& settings,
                                           const ConversionChoices& choices,
                                           const SessionTexts& texts, SessionShell shell,
                                           std::atomic<bool>* cancelled);

/// What a batch came to, as both shells report it.
struct BatchOutcome {
    bool Failed = false;    ///< a file could not be converted
    bool Cancelled = false; ///< the batch was cancelled
    long long Count = 0;    ///< the pages written
};

/// The message that ends a batch, in Windows-1250: that there were errors, that it was cancelled,
/// or how many files were converted. A file whose language was not recognised is left out of the
/// count and not told of here. `translate` gives a Czech text as the interface language has it.
std::string BatchFinalMessage(const BatchOutcome& outcome,
                              const std::function<std::string(const std::string&)>& translate);

} // namespace kavro
