/*
 * Keeps an INI file in memory as one byte buffer and edits it in place, so lines that are neither
 * sections nor keys survive a rewrite. The constructor normalises line ends and records where
 * section and key lines lie; lookups walk those records and cut names and values out of the
 * buffer. A write splices the buffer and shifts the records behind the change, which keeps offsets
 * and bytes in step. UpdateFile turns the buffer back into CR LF text and hands it to
 * ReplaceFileAtomically, which syncs a temporary file before it takes the target's place.
 */
#include "IniFile.h"

#include "Errors.h"
#include "FileReplacement.h"
#include "Text.h"
#include "WholeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <tuple>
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

} // namespace

// The "[" test comes before the "=" test, so "[a=b]" is a section named "a=b". A line with "="
// ahead of the first section stays Other, gets no entry and so cannot be found by FindKey.
TIniFile::Entry TIniFile::ParseLine(std::size_t start, std::size_t length, bool inSection) const {
    const std::string_view text(text_.data() + start, length);
    const auto nameOf = [&](std::string_view name) {
        const std::string_view trimmed = TrimBlanks(name);
        // The trimmed view still points into text_, so subtracting the buffer's start gives an
        // offset, which stays usable when text_ reallocates.
        return std::pair{static_cast<std::uint32_t>(trimmed.data() - text_.data()),
                         static_cast<std::uint32_t>(trimmed.size())};
    };
    Entry entry;
    entry.Start = static_cast<std::uint32_t>(start);
    entry.Length = static_cast<std::uint32_t>(length);
    const std::string_view body = TrimLeftBlanks(text);
    if (body.starts_with('[')) {
        std::string_view name = body.substr(1);
        // Without a "]" find gives npos, and substr then keeps the rest of the line as the name.
        name = name.substr(0, name.find(']'));
        entry.Kind = LineKind::Section;
        std::tie(entry.NameStart, entry.NameLength) = nameOf(name);
    } else if (const auto eq = text.find('='); inSection && eq != std::string_view::npos) {
        entry.Kind = LineKind::Key;
        std::tie(entry.NameStart, entry.NameLength) = nameOf(text.substr(0, eq));
    }
    return entry;
}

std::string_view TIniFile::LineText(const Entry& entry) const {
    return {text_.data() + entry.Start, entry.Length};
}

std::string_view TIniFile::Name(const Entry& entry) const {
    return {text_.data() + entry.NameStart, entry.NameLength};
}

TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)) {
    // A missing file reads as empty, and so does anything that is no regular file (a fifo would
    // block, a device need not end).
    readError_ = ReadFileContents(fileName_, text_, IniMaxFileSize);
    // A missing file is a normal start: clearing the error lets UpdateFile create it later.
    if (readError_ == ENOENT || readError_ == ENOTDIR) readError_ = 0;
    if (readError_ != 0) {
        text_.clear();
        return;
    }
    // CR LF line ends become LF, and the last line gets one.
    std::size_t kept = 0;
    // Compacts in place: kept never runs ahead of i, so no unread byte is overwritten. "a\r\nb"
    // becomes "a\nb", while a CR without a LF after it stays.
    for (std::size_t i = 0; i < text_.size(); ++i)
        if (text_[i] != '\r' || i + 1 == text_.size() || text_[i + 1] != '\n')
            text_[kept++] = text_[i];
    text_.resize(kept);
    // The loop below and Text() search for the "\n" of each line and could not handle npos, so the
    // last line needs one too.
    if (!text_.empty() && text_.back() != '\n') text_.push_back('\n');
    text_.shrink_to_fit();

    bool inSection = false;
    for (std::size_t start = 0; start < text_.size();) {
        const std::size_t end = text_.find('\n', start);
        const Entry entry = ParseLine(start, end - start, inSection);
        if (entry.Kind != LineKind::Other) entries_.push_back(entry);
        if (entry.Kind == LineKind::Section) inSection = true;
        start = end + 1;
    }
    entries_.shrink_to_fit();
}

std::string TIniFile::ReadError() const {
    if (readError_ == 0) return {};
    return "Unable to read " + fileName_ + ": " +
           (readError_ == EFBIG ? std::string(IniTooLargeReason) : std::strerror(readError_));
}

std::size_t TIniFile::FindKey(std::string_view section, std::string_view key) const {
    section = TrimBlanks(section);
    key = TrimBlanks(key);
    bool inSection = false;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        if (entry.Kind == LineKind::Section) {
            // Set afresh at each header, so a later section of the same name is still searched
            // when the first one lacks the key.
            inSection = SameTextAscii(Name(entry), section);
        } else if (inSection && SameTextAscii(Name(entry), key)) {
            return i;
        }
    }
    return std::string::npos;
}

std::optional<std::string> TIniFile::Value(std::string_view section, std::string_view key) const {
    const std::size_t i = FindKey(section, key);
    if (i == std::string::npos) return std::nullopt;
    const std::string_view text = LineText(entries_[i]);
    std::string_view value = TrimBlanks(text.substr(text.find('=') + 1));
    // The size check keeps a lone quote from counting as both ends. Blanks were trimmed before
    // this, so those inside the quotes survive: "\" a \"" gives " a ".
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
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
    return ParseInteger(*value).value_or(def);
}

void TIniFile::Splice(std::size_t at, std::size_t count, std::string_view text, std::size_t from) {
    // Checked before anything is touched, so a refused splice leaves text_ and entries_ as they
    // were.
    if (text_.size() - count + text.size() > UINT32_MAX)
        throw EInOutError(UnableToWriteMessage(fileName_, EFBIG));
    text_.replace(at, count, text);
    // Unsigned arithmetic modulo 2^32 moves offsets back as well: replacing 3 bytes by 1 gives a
    // shift of 4294967294, and a Start of 40 becomes 38.
    const auto shift = static_cast<std::uint32_t>(text.size() - count); // wraps for a shrink
    for (std::size_t i = from; i < entries_.size(); ++i) {
        entries_[i].Start += shift;
        entries_[i].NameStart += shift;
    }
}

void TIniFile::InsertLine(std::size_t at, std::string_view text, std::size_t index) {
    std::string line(text);
    line.append(1, '\n');
    // The entries from index on are shifted before the new one is inserted; in the other order the
    // new entry, whose offsets are already right, would be shifted too.
    Splice(at, 0, line, index);
    const Entry entry = ParseLine(at, text.size(), true);
    if (entry.Kind != LineKind::Other)
        entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(index), entry);
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    // Refused before any change: a "\n" inside the text would split the line, and the entries
    // would no longer match the lines of text_.
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value))
        throw EInOutError(UnableToWriteMessage(fileName_, "a line break cannot be stored"));

    if (const std::size_t i = FindKey(section, key); i != std::string::npos) {
        Entry& entry = entries_[i];
        const std::size_t valueStart = LineText(entry).find('=') + 1;
        const std::size_t oldLength = entry.Length - valueStart;
        // Only entries after i move, since this one's start and name lie before the value. For
        // "Width=100" set to "80", valueStart is 6 and oldLength 3, and the entry's Length becomes
        // 8.
        Splice(entry.Start + valueStart, oldLength, value, i + 1);
        entry.Length = static_cast<std::uint32_t>(valueStart + value.size());
        return;
    }

    std::string keyLine(key);
    keyLine.append(1, '=').append(value);

    // Into the first section of that name, after its last key (or right after its header).
    const std::string_view wanted = TrimBlanks(section);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].Kind != LineKind::Section || !SameTextAscii(Name(entries_[i]), wanted))
            continue;
        std::size_t last = i;
        for (std::size_t j = i + 1; j < entries_.size() && entries_[j].Kind != LineKind::Section;
             ++j)
            last = j;
        // One past the "\n" of that line: a line at 10 with Length 9 has its "\n" at 19, so the
        // new one goes in at 20. Unrecorded lines that followed, such as blank ones, now follow
        // the new key.
        InsertLine(entries_[last].Start + entries_[last].Length + 1, keyLine, last + 1);
        return;
    }

    // A new section at the end, parted from what stands before it by one empty line.
    if (!text_.empty()) {
        const std::size_t end = text_.size() - 1; // the last line's "\n"
        // With end at 0 the text is a single "\n", and end - 1 would wrap round. For "[a]\nb=1\n"
        // end is 7, before is 3 and the last line starts at 4.
        const std::size_t before = end == 0 ? std::string::npos : text_.rfind('\n', end - 1);
        const std::size_t start = before == std::string::npos ? 0 : before + 1;
        if (!TrimBlanks(std::string_view(text_).substr(start, end - start)).empty())
            Splice(text_.size(), 0, "\n", entries_.size());
    }
    std::string header = "[";
    header.append(section).append(1, ']');
    InsertLine(text_.size(), header, entries_.size());
    // The entry count is read again here and now includes the header, so the key is recorded
    // behind its section.
    InsertLine(text_.size(), keyLine, entries_.size());
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
    WriteString(section, key, std::to_string(value));
}

std::string TIniFile::Text() const {
    std::string text;
    // One extra byte for each line's CR, so the appends below need not reallocate.
    text.reserve(text_.size() +
                 static_cast<std::size_t>(std::count(text_.begin(), text_.end(), '\n')));
    for (std::size_t start = 0; start < text_.size();) {
        const std::size_t end = text_.find('\n', start);
        text.append(text_, start, end - start).append("\r\n");
        start = end + 1;
    }
    return text;
}

void TIniFile::UpdateFile() const {
    // A file that exists but could not be read would lose its contents: leave it alone.
    if (readError_ != 0) throw EInOutError(UnableToWriteMessage(fileName_, readError_));
    ReplaceFileAtomically(fileName_, Text());
}

namespace {

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write may take only part of the data: after 4 of 10 bytes the loop goes on with the
        // other 6.
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The new name is recorded in the folder, so syncing the file alone need not make it last through
// a power loss. For "conf/a.ini" this opens "conf/", for "a.ini" the current folder.
void SyncFolderOf(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd); // the rename is done; a folder that cannot be synced changes nothing of it
    ::close(fd);
}

} // namespace

void ReplaceFileAtomically(const std::string& fileName, std::string_view contents) {
    // Takes the error by value: errno is read before the exception unwinds and the destructor of
    // temp closes and unlinks, which may change it.
    const auto fail = [&](int error) { throw EInOutError(UnableToWriteMessage(fileName, error)); };
    if (fileName.empty()) fail(ENOENT);
    // c_str() would end at the NUL, and the system calls would act on a different, shorter path.
    if (fileName.find('\0') != std::string::npos) fail(EINVAL);

    // A symbolic link stays; the file it points to is replaced.
    const std::string target = FollowLinks(fileName);
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    // The rename would replace a file that the user keeps from being written.
    if (exists) {
        if (const std::optional<std::string> reason = ReadOnlyReason(target, st)) {
            // Saving unchanged contents to a read-only file counts as success, so the caller gets
            // an error only when something would be lost.
            std::string old;
            if (S_ISREG(st.st_mode) && ReadFileContents(target, old) == 0 && old == contents)
                return;
            throw EInOutError(UnableToWriteMessage(fileName, *reason));
        }
    }

    PendingFile temp;
    if (!temp.Create(target, exists ? &st : nullptr)) fail(errno);
    // Commit syncs nothing itself, so the data must reach the disk here; otherwise a power loss
    // could leave the target's name on an empty file.
    if (!WriteAll(temp.Fd(), contents) || ::fsync(temp.Fd()) != 0) fail(errno);
    if (!temp.Commit()) fail(errno);
    SyncFolderOf(target);
}

} // namespace kavro
