// The highlight style: six categories of formatting, kept in named style files.
#pragma once

#include "base/Types.h"

#include <array>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavro {

/// The formatting of one highlight category, fields in their fixed order.
struct THTMLStyle {
    bool FontStyleB = false;         ///< bold
    bool FontStyleI = false;         ///< italic
    bool FontStyleU = false;         ///< underlined
    bool FontStyleS = false;         ///< struck out
    bool FontUseColor = false;       ///< the font colour is to be used
    bool BackgroundUseColor = false; ///< the background colour is to be used
    bool BorderUseColor = false;     ///< the border colour is to be used
    std::string FontSize;            ///< as typed, no unit; empty = not set
    TColor FontColor = 0;
    std::string FontName; ///< font face; empty = not set
    TColor BackgroundColor = 0;
    std::string BorderSize; ///< pixels as typed, no unit; empty = not set
    TColor BorderColor = 0;
    std::string BorderStyle;      ///< CSS border style word; empty = not set
    bool BackgroundBlock = false; ///< show the category as a block

    bool operator==(const THTMLStyle&) const = default;
};

/// A whole style: one THTMLStyle per category, indexed by THighlightItem (the type of
/// CurrentStyle).
using THTMLStyles = std::array<THTMLStyle, HighlightItemCount>;

/// Section of each category in a style file.
extern const std::array<const char*, HighlightItemCount> StyleSectionNames;

/// The name of the file that holds the style `name`, before its ".ini": the style name, which is
/// Windows-1250 as every text of the program, in UTF-8, as the file system names files.
std::string StyleNameToFileName(std::string_view name);

/// The style name that a name from the file system or the command line stands for (a style
/// file's name before its ".ini", a -STYLE value): UTF-8 in Windows-1250. Bytes that are not UTF-8
/// (a file that an older program named in Windows-1250) stand for themselves; nothing when
/// Windows-1250 lacks one of the characters.
std::optional<std::string> FileNameToStyleName(std::string_view fileName);

/// The name of the style file that `name` stands for: the style whose file is
/// "styles/" + StyleNameToFileName(name) + ".ini" below programDir, else the first (in byte
/// order of the file names) whose name equals it without regard to ASCII case; nullopt when
/// there is none, or the name holds "/" or a NUL byte.
std::optional<std::string> FindStyleName(const std::string& programDir, std::string_view name);

/// ProgramDir + "styles/" + the file name of the style + ".ini": the file FindStyleName finds,
/// else StyleNameToFileName(name).
std::string StyleFilePath(const std::string& programDir, std::string_view name);

/// A font or border size: an optional sign, then digits with an optional fraction ("2", "+1",
/// "1.5", ".8"); nothing else, no blanks and no unit.
bool IsStyleNumber(std::string_view text);

/// One of the CSS border style words ("solid", "dotted", ...), in any letter case.
bool IsBorderStyleWord(std::string_view text);

/// What keeps a name from being given to a new style.
enum class StyleNameFault {
    None,
    NoFileName, ///< empty, or holds "/" or a NUL byte
    Dot,        ///< holds a dot: a leading one makes a hidden file, and a listed name ends at one
    TooLong,    ///< its file name would be longer than the file system allows
};

/// Whether `name` can be the name of a new style in the styles folder of programDir.
StyleNameFault CheckStyleName(const std::string& programDir, std::string_view name);

/// The most bytes StyleNameToFileName may give in the styles folder of programDir, room for
/// ".ini" left.
std::size_t MaxStyleFileNameBytes(const std::string& programDir);

/// The section and key of a style file that name its dark partner: the style whose rules a page
/// of the CSS class method takes when its reader prefers a dark scheme. Empty or missing: none.
inline constexpr const char* StyleSectionName = "Styl";
inline constexpr const char* DarkPartnerKey = "Dark.Partner";

/// Reads the style file of `name` into all six entries of `style`; a missing file gives defaults,
/// and so does a name that no file in the styles folder can have (one holding "/" or a NUL byte).
/// Throws EInOutError "Unable to read %s: <reason>" for a file that is there but cannot be read or
/// is larger than IniMaxFileSize (`style` stays as it was), and EConvertError, naming the file,
/// the section and the key, for a colour text that is neither a name nor a number, a font or
/// border size that is no number, or a border style that is no border style word (the categories
/// read before it keep their new values, that category and the rest their old ones).
/// `darkPartner`, when given, receives the name of the style's dark partner (empty: none).
void LoadStyle(const std::string& programDir, std::string_view name, THTMLStyles& style,
               std::string* darkPartner = nullptr);

/// LoadStyle for a run of conversions: the last style read is kept with the identity (device and
/// inode), size and modification time of its file, and the file is read again only when its path
/// or one of these has changed, so that a batch does not parse the same file for every page and
/// still picks up a style saved in the meantime. A file that cannot be examined (a missing one) is
/// loaded every time, and a load that fails keeps nothing. One cache serves several threads (the
/// workers of a batch): a load runs on one of them at a time, so they share one loaded style.
class StyleFileCache {
public:
    /// Leaves `style` and `darkPartner` as LoadStyle would, and throws what it throws.
    void Load(const std::string& programDir, std::string_view name, THTMLStyles& style,
              std::string* darkPartner = nullptr);

private:
    struct FileState {
        std::string Path;
        unsigned long long Device = 0, Inode = 0;
        long long Size = 0, Seconds = 0, Nanoseconds = 0;
        bool operator==(const FileState&) const = default;
    };
    std::mutex mutex_;
    bool valid_ = false;
    FileState state_;
    THTMLStyles style_{};
    std::string darkPartner_;
};

/// Writes all six entries into the style file of `name`; nothing when readOnlyMode or the name is
/// empty. Throws EInOutError "Unable to write to %s" (also for a name holding "/" or a NUL byte);
/// the old file stays whole. `darkPartner`, when given, is written as the style's dark partner
/// (an empty one only over a key the file holds); otherwise that key is left as it is.
void SaveStyle(const std::string& programDir, std::string_view name, const THTMLStyles& style,
               bool readOnlyMode, const std::string* darkPartner = nullptr);

/// A name a style file can have: not empty, no "/" and no NUL byte.
bool IsStyleName(std::string_view name);

/// Gives the style file of `oldName` the name of `newName`; never replaces a file that exists.
/// Throws EInOutError "Unable to rename %s to %s: <reason>"; then nothing has changed.
void RenameStyle(const std::string& programDir, std::string_view oldName, std::string_view newName);

/// Deletes the style file of `name` if there is one. Throws EInOutError
/// "Unable to delete %s: <reason>"; then the file is still there.
void DeleteStyle(const std::string& programDir, std::string_view name);

/// The content of a style chooser: sorted names and the selected entry (-1: none).
struct StyleList {
    std::vector<std::string> Names;
    int Selected = -1;
};

/// The names of all style files in ProgramDir/styles: regular files (symbolic links followed) named
/// "*.ini" but not ".ini", each name up to its first "." (FileNameToStyleName; a file whose name
/// has no style name is passed over), sorted without regard to ASCII case (ties by bytes).
/// `current` is selected: the entry spelled exactly so, else the first equal to it without regard
/// to case, else the first entry.
StyleList ListStyles(const std::string& programDir, std::string_view current);

std::string BoolToText(bool value);
bool TextToBool(std::string_view text);
std::string ColorToText(TColor value);
/// Throws EConvertError "'%s' is not a valid integer value".
TColor TextToColor(std::string_view text);
std::string NameToIdentifier(std::string_view name);

struct TColorName {
    const char* Name;
    TColor Value;
};
/// The 49 colour names; the first twenty are plain colours.
extern const std::array<TColorName, 49> ColorNames;

} // namespace kavro
