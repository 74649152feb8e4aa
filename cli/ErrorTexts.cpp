#include "ErrorTexts.h"

#include "TerminalText.h"
#include "base/IniFile.h"

#include <cerrno>
#include <optional>
#include <system_error>

namespace kavro::cli {
namespace {

// An English form with one "%s" and the message that translates it.
struct Form {
    std::string_view English;
    Msg Translation;
};

// The forms an error starts with; the name runs to the first ": " or to the end. The standard
// streams have forms of their own, which come first.
constexpr Form ErrorForms[] = {
    {"Unable to write to the standard output", Msg::CliOutputUnwritable},
    {"Unable to read the standard input", Msg::ErrorReadInput},
    {"Unable to open %s", Msg::ErrorOpen},
    {"Unable to read %s", Msg::ErrorRead},
    {"Unable to write to %s", Msg::ErrorWrite},
    {"Unable to create %s", Msg::ErrorCreate},
};

// The reasons the engine gives itself when it refuses a target.
constexpr Form ReasonForms[] = {
    {"it is the source file", Msg::ReasonIsSource},
    {"it is an existing file that is not a page, which is never replaced",
     Msg::ReasonExistingNonPage},
    {"it leads to %s, a file that is not a page, which is never replaced",
     Msg::ReasonLeadsToNonPage},
    {"it is an existing file that is not a style sheet, which is never replaced",
     Msg::ReasonExistingNonSheet},
    {"it leads to %s, a file that is not a style sheet, which is never replaced",
     Msg::ReasonLeadsToNonSheet},
    {IniTooLargeReason, Msg::ReasonIniTooLarge},
};

// The values of a language or style file that do not convert; the place follows.
constexpr Form ValueForms[] = {
    {"'%s' is not a valid integer value", Msg::ErrorNotInteger},
    {"'%s' is not a valid number", Msg::ErrorNotNumber},
    {"'%s' is not a valid border style", Msg::ErrorNotBorderStyle},
};

// The reasons of the system, known by their error numbers.
constexpr struct {
    int Error;
    Msg Translation;
} SystemReasons[] = {
    {ENOENT, Msg::ReasonNoEntry},
    {EACCES, Msg::ReasonAccess},
    {EPERM, Msg::ReasonNotPermitted},
    {EISDIR, Msg::ReasonIsDirectory},
    {ENOTDIR, Msg::ReasonNotDirectory},
    {ENOSPC, Msg::ReasonNoSpace},
    {EDQUOT, Msg::ReasonQuota},
    {EROFS, Msg::ReasonReadOnly},
    {ELOOP, Msg::ReasonLoop},
    {ENAMETOOLONG, Msg::ReasonNameTooLong},
    {EIO, Msg::ReasonIo},
    {EFBIG, Msg::ReasonTooLarge},
};

// The argument of `text` in `form` ("%s" standing for it), if the text has that form.
std::optional<std::string_view> Argument(std::string_view text, std::string_view form) {
    const auto at = form.find("%s");
    const std::string_view before = form.substr(0, at);
    const std::string_view after = form.substr(at + 2);
    if (text.size() < before.size() + after.size() || !text.starts_with(before) ||
        !text.ends_with(after))
        return std::nullopt;
    return text.substr(before.size(), text.size() - before.size() - after.size());
}

std::string Say(const Form& form, std::string_view argument, const MessageTexts& text) {
    return FormatMessageArg(text(form.Translation), 's', EscapeControls(argument));
}

// The translation of a known reason.
std::optional<std::string> TranslateReason(std::string_view reason, const MessageTexts& text) {
    for (const Form& form : ReasonForms) {
        if (form.English.find("%s") == std::string_view::npos) {
            if (reason == form.English) return text(form.Translation);
        } else if (const auto argument = Argument(reason, form.English)) {
            return Say(form, *argument, text);
        }
    }
    for (const auto& known : SystemReasons)
        if (reason == std::system_category().message(known.Error)) return text(known.Translation);
    return std::nullopt;
}

// The place after an error: " (FILE, line N)" of a language file says its line in the interface
// language; any other place (a style file's " (FILE, [Section] Key)") stays as it is.
std::string TranslatePlace(std::string_view place, const MessageTexts& text) {
    constexpr std::string_view line = ", line ";
    const auto at = place.rfind(line);
    if (at == std::string_view::npos || !place.starts_with(" (") || !place.ends_with(')'))
        return EscapeControls(place);
    const std::string_view number =
        place.substr(at + line.size(), place.size() - at - line.size() - 1);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string_view::npos)
        return EscapeControls(place);
    return EscapeControls(place.substr(0, at)) + ", " +
           FormatMessageArg(text(Msg::ErrorLine), 's', number) + ")";
}

} // namespace

std::string TranslateError(std::string_view english, const MessageTexts& text) {
    for (const Form& form : ErrorForms) {
        if (form.English.find("%s") == std::string_view::npos) {
            if (english == form.English) return text(form.Translation);
            if (!english.starts_with(form.English) ||
                !english.substr(form.English.size()).starts_with(": "))
                continue;
            const std::string_view reason = english.substr(form.English.size() + 2);
            return text(form.Translation) + ": " +
                   TranslateReason(reason, text).value_or(EscapeControls(reason));
        }
        const std::string_view opening = form.English.substr(0, form.English.find("%s"));
        if (!english.starts_with(opening) || english.size() == opening.size()) continue;
        const std::string_view rest = english.substr(opening.size());
        // A name may hold ": " itself: the name ends where a known reason begins, else at the
        // first ": ".
        for (auto colon = rest.find(": "); colon != std::string_view::npos;
             colon = rest.find(": ", colon + 1))
            if (const auto reason = TranslateReason(rest.substr(colon + 2), text))
                return Say(form, rest.substr(0, colon), text) + ": " + *reason;
        const auto colon = rest.find(": ");
        if (colon == std::string_view::npos) return Say(form, rest, text);
        return Say(form, rest.substr(0, colon), text) + ": " +
               EscapeControls(rest.substr(colon + 2));
    }
    // A value that does not convert, with the place it stands in after it.
    if (english.starts_with('\''))
        for (const Form& form : ValueForms) {
            const std::string_view tail = form.English.substr(form.English.find("%s") + 2);
            const auto end = english.find(tail);
            if (end != std::string_view::npos)
                return Say(form, english.substr(1, end - 1), text) +
                       TranslatePlace(english.substr(end + tail.size()), text);
        }
    return EscapeControls(english);
}

bool ErrorNamesFile(std::string_view english, std::string_view file) {
    for (const Form& form : ErrorForms) {
        const auto at = form.English.find("%s");
        if (at == std::string_view::npos) continue;
        const std::string_view opening = form.English.substr(0, at);
        if (!english.starts_with(opening)) continue;
        const std::string_view rest = english.substr(opening.size());
        if (rest.starts_with(file) &&
            (rest.size() == file.size() || rest.substr(file.size()).starts_with(": ")))
            return true;
    }
    return false;
}

} // namespace kavro::cli
