/*
 * Holds a settings file in memory as a list of lines, so that text which is neither a section
 * header nor a key survives a rewrite. The constructor loads and classifies the lines, reads and
 * writes both look keys up through FindKey, and writes change only the list. Nothing reaches the
 * disk until UpdateFile joins the lines and hands them to ReplaceFileAtomically, which fills and
 * syncs a temporary file before it takes the target's place. An error met while loading is kept in
 * readError_ and makes UpdateFile throw.
 */
#include "IniFile.h"

#include "Errors.h"
#include "FileReplacement.h"
#include "Text.h"
#include "WholeFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace kavro {

std::string UnableToWriteMessage(std::string_view fileName, std::string_view reason) {
    std::string message = "Unable to write to ";
    message.append(fileName).append(": ").append(reason);
    return message;
}

std::string UnableToWriteMessage(std::string_view fileName, int error) {
    return UnableToWriteMessage(fileName, std::system_category().message(error));
}

namespace {

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

/// Reads the whole file; a missing file reads as empty, and so does anything that is no regular
/// file (a fifo would block, a device need not end). The error when it exists but cannot be read,
/// else 0.
int ReadWholeFile(const std::string& fileName, std::string& contents) {
    // ENOTDIR means that a parent in the path is no folder, so the file cannot exist either.
    const int error = ReadFileContents(fileName, contents);
    return error == ENOENT || error == ENOTDIR ? 0 : error;
}

} // namespace

// Classifies one line while keeping its text as it was. " [ Main ] x" is a section named "Main",
// and a header without "]" takes the rest of the line as its name. "a = b=c" splits at the first
// "=" and is a key named "a", but before the first section it stays plain text that no lookup
// finds.
TIniFile::Line TIniFile::ParseLine(std::string text, bool inSection) {
    Line line;
    const std::string_view body = TrimLeftBlanks(text);
    if (body.starts_with('[')) {
        std::string_view name = body.substr(1);
        name = name.substr(0, name.find(']'));
        line.Kind = LineKind::Section;
        line.Name = TrimBlanks(name);
    } else if (const auto eq = text.find('='); inSection && eq != std::string::npos) {
        line.Kind = LineKind::Key;
        line.Name = TrimBlanks(std::string_view(text).substr(0, eq));
    }
    // Moved last, because the views used above point into this string.
    line.Text = std::move(text);
    return line;
}

TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)) {
    std::string contents;
    readError_ = ReadWholeFile(fileName_, contents);
    if (readError_ != 0) return;
    bool inSection = false;
    std::size_t start = 0;
    while (start < contents.size()) {
        std::size_t end = contents.find('\n', start);
        if (end == std::string::npos) end = contents.size();
        std::size_t stop = end;
        // The test against start keeps an empty line from looking at the byte before it, which at
        // offset 0 would lie outside the string.
        if (stop > start && contents[stop - 1] == '\r') --stop;
        lines_.push_back(ParseLine(contents.substr(start, stop - start), inSection));
        if (lines_.back().Kind == LineKind::Section) inSection = true;
        // Steps over the line feed. With "a\r\nb" the lines are "a" and "b"; a final line feed
        // adds no empty line after it.
        start = end + 1;
    }
}

// Returns the index of the first match, or npos. Each header sets inSection anew, so sections that
// share a name are searched as one, and of duplicate keys the first wins.
std::size_t TIniFile::FindKey(std::string_view section, std::string_view key) const {
    section = TrimBlanks(section);
    key = TrimBlanks(key);
    bool inSection = false;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (line.Kind == LineKind::Section) {
            inSection = SameTextAscii(line.Name, section);
        } else if (inSection && line.Kind == LineKind::Key && SameTextAscii(line.Name, key)) {
            return i;
        }
    }
    return std::string::npos;
}

std::optional<std::string> TIniFile::Value(std::string_view section, std::string_view key) const {
    const std::size_t i = FindKey(section, key);
    if (i == std::string::npos) return std::nullopt;
    const std::string& text = lines_[i].Text;
    // A line of kind Key has an "=" in it, so find cannot fail here.
    std::string_view value = TrimBlanks(std::string_view(text).substr(text.find('=') + 1));
    // Takes off one pair of quotes, which lets a value keep blanks at its ends. The size test
    // stops a lone quote from counting as both.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    // The limit applies after the quotes are gone and cuts only the returned copy, not the stored
    // line.
    return std::string(value.substr(0, IniMaxValueLength));
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view def) const {
    if (auto value = Value(section, key)) return std::move(*value);
    return std::string(def);
}

std::int32_t TIniFile::ReadInteger(std::string_view section, std::string_view key,
                                   std::int32_t def) const {
    const auto value = Value(section, key);
    if (!value) return def;
    // Text that does not parse as an integer gives the default, just like a missing key.
    return ParseInteger(*value).value_or(def);
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    // Checked before any change: a stored break would split the entry into two lines at the next
    // load.
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value))
        throw EInOutError(UnableToWriteMessage(fileName_, "a line break cannot be stored"));

    if (const std::size_t i = FindKey(section, key); i != std::string::npos) {
        std::string& text = lines_[i].Text;
        // Keeps everything up to the "=", so the key's spelling and indentation stay: "Size = 10"
        // set to 12 becomes "Size =12".
        text.resize(text.find('=') + 1);
        text.append(value);
        return;
    }

    std::string keyLine(key);
    keyLine.append(1, '=').append(value);

    // Into the first section of that name, after its last key (or right after its header).
    const std::string_view wanted = TrimBlanks(section);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].Kind != LineKind::Section || !SameTextAscii(lines_[i].Name, wanted)) continue;
        // With the header at 4, keys at 5 and 6 and an empty line at 7, the new key goes in at 7,
        // ahead of the empty line that parts the sections.
        std::size_t insertAt = i + 1;
        for (std::size_t j = i + 1; j < lines_.size() && lines_[j].Kind != LineKind::Section; ++j)
            if (lines_[j].Kind == LineKind::Key) insertAt = j + 1;
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt),
                      ParseLine(std::move(keyLine), true));
        return;
    }

    // A new section at the end, parted from what stands before it by one empty line.
    if (!lines_.empty() && !TrimBlanks(lines_.back().Text).empty()) lines_.push_back(Line{});
    std::string header = "[";
    header.append(section).append(1, ']');
    lines_.push_back(ParseLine(std::move(header), true));
    lines_.push_back(ParseLine(std::move(keyLine), true));
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
    WriteString(section, key, std::to_string(value));
}

std::string TIniFile::Text() const {
    std::size_t size = 0;
    for (const Line& line : lines_)
        size += line.Text.size() + 2;
    std::string text;
    text.reserve(size);
    // Every line ends in CR LF, the last one too, whatever line ends the file had when it was
    // loaded.
    for (const Line& line : lines_)
        text.append(line.Text).append("\r\n");
    return text;
}

void TIniFile::UpdateFile() const {
    // A file that exists but could not be read would lose its contents: leave it alone.
    if (readError_ != 0) throw EInOutError(UnableToWriteMessage(fileName_, readError_));
    ReplaceFileAtomically(fileName_, Text());
}

namespace {

// A write may take only part of the data, so the loop goes on with the rest; one interrupted by a
// signal is repeated. On failure errno is left for the caller to report.
bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void SyncFolderOf(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    // The slash is kept so that "/a.ini" gives "/" and not an empty path.
    const std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd); // the rename is done; a folder that cannot be synced changes nothing of it
    ::close(fd);
}

} // namespace

void ReplaceFileAtomically(const std::string& fileName, std::string_view contents) {
    // Throws, so no code after a call to it runs. Messages carry the name the caller gave, not the
    // link's target.
    const auto fail = [&](int error) { throw EInOutError(UnableToWriteMessage(fileName, error)); };
    if (fileName.empty()) fail(ENOENT);
    // A C string ends at the first NUL, so the system calls would act on a different, shorter
    // path.
    if (fileName.find('\0') != std::string::npos) fail(EINVAL);

    // A symbolic link stays; the file it points to is replaced.
    const std::string target = FollowLinks(fileName);
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    // The rename would replace a file that the user keeps from being written.
    if (exists) {
        if (const std::optional<std::string> reason = ReadOnlyReason(target, st)) {
            std::string old;
            // A read-only file that already holds these contents needs no write, so this counts as
            // success.
            if (S_ISREG(st.st_mode) && ReadFileContents(target, old) == 0 && old == contents)
                return;
            throw EInOutError(UnableToWriteMessage(fileName, *reason));
        }
    }

    PendingFile temp;
    if (!temp.Create(target, exists ? &st : nullptr)) fail(errno);
    // The data must be on disk before Commit; otherwise a crash could leave the final name on a
    // file with missing contents.
    if (!WriteAll(temp.Fd(), contents) || ::fsync(temp.Fd()) != 0) fail(errno);
    if (!temp.Commit()) fail(errno);
    SyncFolderOf(target);
}

} // namespace kavro
