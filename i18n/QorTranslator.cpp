// The translator: template parsing, language-file reading, the component walk and the lookup of
// messages. Every file is read whole before it is parsed, so an input/output error leaves the
// translator as it was; a conversion error in a template leaves what was parsed before the bad
// line, one in a language file costs only its own line.
#include "QorTranslator.h"

#include "base/Errors.h"
#include "base/Text.h"
#include "base/WholeFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kavro {
namespace {

/// True when `path` names a regular file (symbolic links followed). A folder, a device or a pipe
/// counts as no file, so it is passed over like a missing one.
bool FileExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

[[noreturn]] void ThrowReadError(const std::string& path, int error) {
    throw EInOutError("Unable to read " + path + ": " + std::strerror(error));
}

/// The lines of a text file, each without its LF or CR LF end. Anything that is no regular file
/// (a fifo would block) has no lines.
std::vector<std::string> ReadLines(const std::string& path) {
    std::string content;
    if (const int error = ReadFileContents(path, content); error != 0) ThrowReadError(path, error);

    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        const std::size_t next = end == std::string::npos ? content.size() : end + 1;
        if (end == std::string::npos) end = content.size();
        if (end > start && content[end - 1] == '\r' && end < content.size()) --end;
        lines.emplace_back(content, start, end - start);
        start = next;
    }
    return lines;
}

/// What `parse` gives; a number in it that does not convert raises EConvertError naming the file
/// and the line: "'12A' is not a valid integer value (english.lng, line 7)". Lines of no file
/// ("") are not named.
template <class Parse>
auto InLine(const std::string& file, std::size_t number, Parse parse) {
    try {
        return parse();
    } catch (const EConvertError& e) {
        if (file.empty()) throw;
        throw EConvertError(std::string(e.what()) + " (" + file + ", line " +
                            std::to_string(number) + ")");
    }
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

/// A header line: the key (upper case, untrimmed) and the value (untrimmed) around whichever of
/// "=" and ":" comes first; nothing when the line has neither.
struct HeaderLine {
    std::string Key;
    std::string_view Value;
};
std::optional<HeaderLine> SplitHeaderLine(std::string_view line) {
    const std::size_t sep = line.find_first_of("=:");
    if (sep == std::string_view::npos) return std::nullopt;
    return HeaderLine{UpperAscii(line.substr(0, sep)), line.substr(sep + 1)};
}

/// An author value keeps its "|" line breaks as CR LF.
std::string AuthorValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (const char c : value) {
        if (c == '|')
            out += "\r\n";
        else
            out += c;
    }
    return out;
}

/// Reads the tokens of an item line after its number into `item`. Throws EConvertError for a
/// numeric token that is not an integer.
void ParseItemTokens(std::string_view rest, TTemplateItem& item) {
    std::size_t pos = 0;
    while (pos < rest.size()) {
        while (pos < rest.size() && IsBlank(rest[pos]))
            ++pos;
        if (pos >= rest.size()) break;
        if (rest[pos] == '"') {
            const std::size_t close = rest.find('"', pos + 1);
            if (close != std::string_view::npos) {
                item.Text.assign(rest.substr(pos + 1, close - pos - 1));
                pos = close + 1;
                continue;
            }
            // No closing quote: the token ends at the next blank, and the text is empty.
            item.Text.clear();
            while (pos < rest.size() && !IsBlank(rest[pos]))
                ++pos;
            continue;
        }
        const std::size_t start = pos;
        while (pos < rest.size() && !IsBlank(rest[pos]))
            ++pos;
        const std::string_view token = rest.substr(start, pos - start);
        const std::string upper = UpperAscii(token);
        if (upper == "COMPONENT")
            item.Kind = ikComponent;
        else if (upper == "MESSAGE")
            item.Kind = ikMessage;
        else if (upper == "COMMENT")
            item.Kind = ikComment;
        else if (upper == "SECTION")
            item.Kind = ikSection;
        else if (IsDigit(token.front()))
            item.Number = StrToInt(token);
    }
}

/// An item line: the number before the first ":" of the line (-1 when there is none), then the
/// tokens. Throws EConvertError for a number that does not convert.
TTemplateItem ParseItemLine(std::string_view line) {
    TTemplateItem item;
    const std::size_t colon = line.find(':');
    const std::string_view idText =
        colon == std::string_view::npos ? std::string_view{} : line.substr(0, colon);
    if (idText.empty()) {
        item.ID = -1;
    } else {
        item.ID = StrToInt(idText);
    }
    if (colon != std::string_view::npos) line.remove_prefix(colon + 1);
    ParseItemTokens(line, item);
    return item;
}

/// Cuts a string-list translation into lines at every `separator`, each piece trimmed of blanks;
/// the last piece counts only when it is not empty.
std::vector<std::string> SplitAtSeparator(std::string_view value, std::string_view separator) {
    std::vector<std::string> lines;
    if (!separator.empty()) {
        for (std::size_t at = value.find(separator); at != std::string_view::npos;
             at = value.find(separator)) {
            lines.emplace_back(TrimBlanks(value.substr(0, at)));
            value.remove_prefix(at + separator.size());
        }
    }
    const std::string_view last = TrimBlanks(value);
    if (!last.empty()) lines.emplace_back(last);
    return lines;
}

/// The component owned by `owner` whose name equals `name` without regard to ASCII case. An
/// empty name finds nothing, so unnamed components are never reached.
std::shared_ptr<TranslatableComponent> FindOwnedComponent(TranslatableComponent& owner,
                                                          std::string_view name) {
    if (name.empty()) return nullptr;
    for (std::shared_ptr<TranslatableComponent>& c : owner.OwnedComponents())
        if (c != nullptr && SameTextAscii(c->ComponentName(), name)) return c;
    return nullptr;
}

} // namespace

void TQorTranslator::SetSeparator(const std::string& value) {
    Separator_ = TrimBlanks(value).empty() ? std::string(",") : value;
}

void TQorTranslator::SetTemplate(const std::vector<std::string>& lines) {
    Template_ = lines;
}

void TQorTranslator::LoadTemplate(const std::string& path) {
    if (!FileExists(path)) return;
    ParseTemplateLines(ReadLines(path), path);
}

void TQorTranslator::ParseTemplate() {
    const std::vector<std::string> lines = Template_; // a handler may replace Template meanwhile
    ParseTemplateLines(lines, "");
}

void TQorTranslator::ParseTemplateLines(const std::vector<std::string>& lines,
                                        const std::string& source) {
    TemplateItems_.clear();
    bool headerMode = false;
    for (std::size_t number = 1; number <= lines.size(); ++number) {
        const std::string_view line = TrimLeftBlanks(lines[number - 1]);
        if (line.empty()) continue;
        if (line.front() == '[') {
            std::string_view name = line.substr(1);
            if (name.ends_with(']')) name.remove_suffix(1);
            const std::string upper = UpperAscii(name);
            if (upper == "LANGUAGE")
                headerMode = true;
            else if (upper == "ITEMS")
                headerMode = false;
            continue;
        }
        if (line.front() == '/') continue;
        if (headerMode) {
            const auto header = SplitHeaderLine(line);
            if (!header) continue;
            if (header->Key == "PROGRAM")
                TemplateInfo_.ProgramName = header->Value;
            else if (header->Key == "VERSION")
                TemplateInfo_.Version = header->Value;
            else if (header->Key == "AUTHOR")
                TemplateInfo_.Author = AuthorValue(header->Value);
            continue;
        }
        // A bad number raises here, before the item is added: the items of the lines before it
        // stay, the bad line leaves nothing behind.
        TTemplateItem item = InLine(source, number, [&] { return ParseItemLine(line); });
        if (item.Kind == ikComponent || item.Kind == ikMessage)
            TemplateItems_.push_back(std::move(item));
    }
    TemplateParsed_ = true;
    LanguageLoaded_ = false;
}

void TQorTranslator::SetLanguageFile(const std::string& path) {
    LanguageFile_ = path;
    LoadLanguage();
}

void TQorTranslator::LoadLanguage() {
    if (!TemplateParsed_) ParseTemplate();
    if (!FileExists(LanguageFile_)) return;
    const std::vector<std::string> lines = ReadLines(LanguageFile_);
    // A line whose number does not convert is passed over, so that one broken line costs only
    // its own text; the first such line is reported once the file has been read.
    std::optional<EConvertError> firstError;
    for (std::size_t number = 1; number <= lines.size(); ++number) {
        const std::string_view line = lines[number - 1];
        const std::size_t sep = line.find_first_of("=:");
        if (sep == std::string_view::npos || sep == 0 || line.front() == '/') continue;
        const std::string key = UpperAscii(line.substr(0, sep));
        const std::string_view value = line.substr(sep + 1);
        if (IsDigit(key.front())) {
            std::int32_t id = 0;
            try {
                id = InLine(LanguageFile_, number, [&] { return StrToInt(TrimRightBlanks(key)); });
            } catch (const EConvertError& e) {
                if (!firstError) firstError = e;
                continue;
            }
            for (TTemplateItem& item : TemplateItems_) {
                if (item.ID == id) {
                    item.Translation = TrimLeftBlanks(value);
                    break;
                }
            }
        } else if (key == "LANGUAGE") {
            LanguageInfo_.Language = value;
        } else if (key == "VERSION") {
            LanguageInfo_.Version = value;
        } else if (key == "AUTHOR") {
            LanguageInfo_.Author = AuthorValue(value);
        } else if (key == "DEFINITION") {
            LanguageInfo_.Definition = value;
        }
    }
    LanguageLoaded_ = true;
    if (firstError) throw *firstError;
}

void TQorTranslator::EnsureLoaded() {
    if (!TemplateParsed_) ParseTemplate();
    if (!LanguageLoaded_) LoadLanguage();
}

void TQorTranslator::Translate(TranslatableComponent& application) {
    EnsureLoaded();
    if (OnBeforeTranslation) OnBeforeTranslation(*this);
    // By index and by copy: a property setter may call back into the translator.
    for (std::size_t i = 0; i < TemplateItems_.size(); ++i) {
        if (TemplateItems_[i].Kind != ikComponent) continue;
        if (TrimBlanks(TemplateItems_[i].Text).empty()) continue;
        const std::string path = TemplateItems_[i].Text;
        const std::string value = TemplateItems_[i].Translation;
        ApplyComponentItem(application, path, value);
    }
    if (OnAfterTranslation) OnAfterTranslation(*this);
}

void TQorTranslator::ApplyComponentItem(TranslatableComponent& application, std::string_view path,
                                        const std::string& value) {
    path = TrimBlanks(path);
    if (path.empty()) return;
    // The component found holds on to itself; the application is the caller's.
    std::shared_ptr<TranslatableComponent> found;
    TranslatableComponent* component = &application;
    for (std::size_t dot = path.find('.'); dot != std::string_view::npos; dot = path.find('.')) {
        found = FindOwnedComponent(*component, TrimBlanks(path.substr(0, dot)));
        component = found.get();
        if (component == nullptr) return;
        path = TrimBlanks(path.substr(dot + 1));
    }
    if (value.empty()) return;
    const auto kind = component->FindProperty(path);
    if (!kind) return;
    switch (*kind) {
    case PropertyKind::Text: component->SetTextProperty(path, value); break;
    case PropertyKind::Integer: component->SetIntegerProperty(path, StrToInt(value)); break;
    case PropertyKind::StringList:
        component->SetStringListProperty(path, SplitAtSeparator(value, Separator_));
        break;
    case PropertyKind::Other: break;
    }
}

std::string TQorTranslator::TranslateText(const std::string& source) {
    EnsureLoaded();
    // A text that the language file lacks keeps the template's own: a message is never empty.
    for (const TTemplateItem& item : TemplateItems_)
        if (item.Text == source) return item.Translation.empty() ? source : item.Translation;
    return source;
}

} // namespace kavro
