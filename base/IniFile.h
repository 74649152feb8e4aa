// INI files: the settings file and the style files. Windows-1250 bytes; read with LF or CR LF line
// ends, written with CR LF. A file is read once, changed key by key in memory, and written back in
// one atomic replacement. Memory stays small: a file is held as its bytes plus a small record for
// each section and key line (blank lines, comments and other lines cost only their bytes), and a
// file larger than IniMaxFileSize is not read at all.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavro {

/// Values are cut to this many characters when read.
inline constexpr std::size_t IniMaxValueLength = 2047;

/// The largest settings or style file that is read: 1 MiB, a thousand times what the program
/// writes. A larger file is refused (ReadError) and never replaced.
inline constexpr std::size_t IniMaxFileSize = 1024 * 1024;
/// The reason of ReadError for such a file.
inline constexpr const char* IniTooLargeReason = "the file is larger than 1 MiB";

/// The message of a failed write: "Unable to write to %s: <reason>".
std::string UnableToWriteMessage(std::string_view fileName, std::string_view reason);
/// The same with the system's text for the error number as the reason.
std::string UnableToWriteMessage(std::string_view fileName, int error);

/// One INI file held as its lines.
///
/// Reading: a line whose first non-blank character is "[" opens a section; its name runs to the
/// first "]" (or the line end) and has its surrounding blanks ignored. Inside a section, a line
/// holding "=" is a key: the name before the first "=", the value after it. Section and key names
/// compare without regard to ASCII case and surrounding blanks (spaces and tabs); the first of two
/// equal keys wins, also across two sections of the same name. A value loses its surrounding
/// blanks, then one pair of enclosing double quotes, and is cut at IniMaxValueLength characters.
///
/// Writing: a key's value is replaced where the key stands, or the key is added after the last key
/// of the first section of that name, or a new section is added at the end. Every other line stays
/// as it was.
class TIniFile {
public:
    /// Reads `fileName`; a missing or unreadable file reads as empty.
    explicit TIniFile(std::string fileName);

    const std::string& FileName() const { return fileName_; }

    /// Why a file that exists could not be read: "Unable to read %s: <reason>", naming the file,
    /// the reason IniTooLargeReason beyond IniMaxFileSize. Empty when it was read
    /// or does not exist. Such a file reads as empty and UpdateFile never replaces it.
    std::string ReadError() const;

    /// The value of the key, or `def` when the section or the key is missing.
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view def) const;

    /// The value read as decimal with an optional sign, or hexadecimal after "$", "0x" or "x";
    /// `def` for a missing key and for anything that is not such a number.
    std::int32_t ReadInteger(std::string_view section, std::string_view key,
                             std::int32_t def) const;

    /// Sets the key in memory; UpdateFile writes it. The value is stored unchanged. A section, key
    /// or value holding a line break cannot be stored as one line: it raises EInOutError "Unable to
    /// write to %s: <reason>" and changes nothing.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);

    /// WriteString with the number in decimal.
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);

    /// The whole file as UpdateFile writes it: every line ended by CR LF.
    std::string Text() const;

    /// Replaces the file on disk with Text(), atomically (ReplaceFileAtomically).
    void UpdateFile() const;

private:
    enum class LineKind : std::uint8_t { Other, Section, Key };
    /// A section or key line of text_. Offsets fit in 32 bits: the file read is small, and a
    /// write that would make it larger than 4 GiB is refused.
    struct Entry {
        std::uint32_t Start = 0;      ///< the line's first byte in text_
        std::uint32_t Length = 0;     ///< without its "\n"
        std::uint32_t NameStart = 0;  ///< the section or key name, blanks trimmed
        std::uint32_t NameLength = 0; ///< its length
        LineKind Kind = LineKind::Other;
    };

    /// What the line at `start` of `length` bytes of text_ is.
    Entry ParseLine(std::size_t start, std::size_t length, bool inSection) const;
    std::string_view LineText(const Entry& entry) const;
    std::string_view Name(const Entry& entry) const;
    /// Index in entries_ of the key's entry (its first occurrence), or npos.
    std::size_t FindKey(std::string_view section, std::string_view key) const;
    /// The value of the key as read, or nothing when the key is missing.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;
    /// Replaces `count` bytes of text_ at `at` with `text`, moving the entries from `from` on.
    void Splice(std::size_t at, std::size_t count, std::string_view text, std::size_t from);
    /// Inserts the line `text` (without its "\n") at byte `at`, as entry number `index`.
    void InsertLine(std::size_t at, std::string_view text, std::size_t index);

    std::string fileName_;
    std::string text_;           ///< the lines, each ended by "\n" (a CR before it dropped)
    std::vector<Entry> entries_; ///< the section and key lines, in file order
    int readError_ = 0;          ///< the file exists but could not be read: it is never replaced
};

/// Writes `contents` to a temporary file in the folder of `fileName`, flushes it to the disk and
/// renames it over `fileName` (a symbolic link is followed: its target is replaced). An existing
/// file keeps its permission bits; a new one gets 0666 less the umask. An existing file that is
/// read-only (ReadOnlyReason) is never replaced: it is left alone when it holds `contents`
/// already, and refused otherwise. Any failure raises EInOutError "Unable to write to %s: <reason>"
/// naming `fileName`, leaves the old file whole and removes the temporary file.
void ReplaceFileAtomically(const std::string& fileName, std::string_view contents);

} // namespace kavro
