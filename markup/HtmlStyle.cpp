#include "HtmlStyle.h"

#include "base/Codepage.h"
#include "base/Errors.h"
#include "base/IniFile.h"
#include "base/Text.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kavro {

const std::array<const char*, HighlightItemCount> StyleSectionNames{
    "Normalni text", "Klicove slovo", "Komentar", "Retezec", "Cislice", "Assembler"};

namespace {

constexpr TColor SystemColor(int index) {
    return static_cast<TColor>(0x80000000u | static_cast<unsigned>(index));
}

} // namespace

const std::array<TColorName, 49> ColorNames{{
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clScrollBar", SystemColor(0)},
    {"clBackground", SystemColor(1)},
    {"clActiveCaption", SystemColor(2)},
    {"clInactiveCaption", SystemColor(3)},
    {"clMenu", SystemColor(4)},
    {"clWindow", SystemColor(5)},
    {"clWindowFrame", SystemColor(6)},
    {"clMenuText", SystemColor(7)},
    {"clWindowText", SystemColor(8)},
    {"clCaptionText", SystemColor(9)},
    {"clActiveBorder", SystemColor(10)},
    {"clInactiveBorder", SystemColor(11)},
    {"clAppWorkSpace", SystemColor(12)},
    {"clHighlight", SystemColor(13)},
    {"clHighlightText", SystemColor(14)},
    {"clBtnFace", SystemColor(15)},
    {"clBtnShadow", SystemColor(16)},
    {"clGrayText", SystemColor(17)},
    {"clBtnText", SystemColor(18)},
    {"clInactiveCaptionText", SystemColor(19)},
    {"clBtnHighlight", SystemColor(20)},
    {"cl3DDkShadow", SystemColor(21)},
    {"cl3DLight", SystemColor(22)},
    {"clInfoText", SystemColor(23)},
    {"clInfoBk", SystemColor(24)},
    {"clGradientActiveCaption", SystemColor(27)},
    {"clGradientInactiveCaption", SystemColor(28)},
    {"clDefault", 0x20000000},
    {"clNone", 0x1FFFFFFF},
}};

std::string BoolToText(bool value) {
    return value ? "Ano" : "Ne";
}

bool TextToBool(std::string_view text) {
    const std::string upper = UpperAscii(text);
    return upper == "ANO" || upper == "YES" || upper == "JA" || upper == "TRUE" || upper == "1";
}

std::string ColorToText(TColor value) {
    for (const TColorName& entry : ColorNames)
        if (entry.Value == value) return entry.Name;
    char text[16];
    std::snprintf(text, sizeof text, "$%08X", static_cast<unsigned>(value));
    return text;
}

TColor TextToColor(std::string_view text) {
    for (const TColorName& entry : ColorNames)
        if (SameTextAscii(entry.Name, text)) return entry.Value;
    return StrToInt(text);
}

namespace {

// Windows-1250 letters with diacritics and the ASCII letter each stands for in an identifier.
struct Replacement {
    char Letter;
    char Ascii;
};
constexpr Replacement Replacements[] = {
    // Capital letters.
    {'\xC1', 'A'}, // A acute
    {'\xA5', 'A'}, // A ogonek
    {'\xC2', 'A'}, // A circumflex
    {'\xC3', 'A'}, // A breve
    {'\xC4', 'A'}, // A diaeresis
    {'\xC6', 'C'}, // C acute
    {'\xC7', 'C'}, // C cedilla
    {'\xC8', 'C'}, // C caron
    {'\xCF', 'D'}, // D caron
    {'\xD0', 'D'}, // D stroke
    {'\xC9', 'E'}, // E acute
    {'\xCA', 'E'}, // E ogonek
    {'\xCB', 'E'}, // E diaeresis
    {'\xCC', 'E'}, // E caron
    {'\xCD', 'I'}, // I acute
    {'\xCE', 'I'}, // I circumflex
    {'\xA3', 'L'}, // L stroke
    {'\xC5', 'L'}, // L acute
    {'\xD1', 'N'}, // N acute
    {'\xD2', 'N'}, // N caron
    {'\xD3', 'O'}, // O acute
    {'\xD4', 'O'}, // O circumflex
    {'\xD5', 'O'}, // O double acute
    {'\xD6', 'O'}, // O diaeresis
    {'\xC0', 'R'}, // R acute
    {'\xD8', 'R'}, // R caron
    {'\x8C', 'S'}, // S acute
    {'\xAA', 'S'}, // S cedilla
    {'\x8A', 'S'}, // S caron
    {'\xDE', 'T'}, // T cedilla
    {'\x8D', 'T'}, // T caron
    {'\xD9', 'U'}, // U ring
    {'\xDA', 'U'}, // U acute
    {'\xDB', 'U'}, // U double acute
    {'\xDC', 'U'}, // U diaeresis
    {'\xDD', 'Y'}, // Y acute
    {'\x8F', 'Z'}, // Z acute
    {'\x8E', 'Z'}, // Z caron
    {'\xAF', 'Z'}, // Z dot above
    // Small letters.
    {'\xE1', 'a'}, // a acute
    {'\xB9', 'a'}, // a ogonek
    {'\xE2', 'a'}, // a circumflex
    {'\xE3', 'a'}, // a breve
    {'\xE4', 'a'}, // a diaeresis
    {'\xE6', 'c'}, // c acute
    {'\xE7', 'c'}, // c cedilla
    {'\xE8', 'c'}, // c caron
    {'\xEF', 'd'}, // d caron
    {'\xF0', 'd'}, // d stroke
    {'\xE9', 'e'}, // e acute
    {'\xEA', 'e'}, // e ogonek
    {'\xEB', 'e'}, // e diaeresis
    {'\xEC', 'e'}, // e caron
    {'\xED', 'i'}, // i acute
    {'\xEE', 'i'}, // i circumflex
    {'\xB3', 'l'}, // l stroke
    {'\xBE', 'l'}, // l caron
    {'\xF1', 'n'}, // n acute
    {'\xF2', 'n'}, // n caron
    {'\xF3', 'o'}, // o acute
    {'\xF4', 'o'}, // o circumflex
    {'\xF5', 'o'}, // o double acute
    {'\xF6', 'o'}, // o diaeresis
    {'\xE0', 'r'}, // r acute
    {'\xF8', 'r'}, // r caron
    {'\x9C', 's'}, // s acute
    {'\xBA', 's'}, // s cedilla
    {'\x9A', 's'}, // s caron
    {'\xFE', 't'}, // t cedilla
    {'\x9D', 't'}, // t caron
    {'\xF9', 'u'}, // u ring
    {'\xFA', 'u'}, // u acute
    {'\xFB', 'u'}, // u double acute
    {'\xFC', 'u'}, // u diaeresis
    {'\xFD', 'y'}, // y acute
    {'\x9F', 'z'}, // z acute
    {'\x9E', 'z'}, // z caron
    {'\xBF', 'z'}, // z dot above
};
static_assert(std::size(Replacements) == 78);

/// The replacement of every byte: the ASCII letter for a letter of the table, else the byte itself.
constexpr std::array<char, 256> MakeIdentifierChars() {
    std::array<char, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[static_cast<std::size_t>(b)] = static_cast<char>(b);
    for (const Replacement& r : Replacements)
        table[static_cast<unsigned char>(r.Letter)] = r.Ascii;
    return table;
}
constexpr std::array<char, 256> IdentifierChars = MakeIdentifierChars();
static_assert(IdentifierChars[0xC8] == 'C' && IdentifierChars[0xBE] == 'l');
static_assert(IdentifierChars[0xBC] == '\xBC' &&
              IdentifierChars[0xE5] == '\xE5'); // L caron, l acute

} // namespace

std::string NameToIdentifier(std::string_view name) {
    std::string result;
    result.reserve(name.size());
    bool capital = false;
    for (const char c : name) {
        if (c == ' ') {
            capital = true;
            continue;
        }
        char out = IdentifierChars[static_cast<unsigned char>(c)];
        if (capital) {
            if (out >= 'a' && out <= 'z') out = static_cast<char>(out - 'a' + 'A');
            capital = false;
        }
        result += out;
    }
    return result;
}

namespace {

/// A style name that can name a file in the styles folder: no folder separator, no NUL byte.
bool IsFileNamePart(std::string_view name) {
    return name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

std::string StyleFolder(const std::string& programDir) {
    std::string path = programDir;
    if (!path.empty() && path.back() != '/') path += '/';
    return path + "styles/";
}

} // namespace

std::string StyleNameToFileName(std::string_view name) {
    return Cp1250ToUtf8(name);
}

std::optional<std::string> FileNameToStyleName(std::string_view fileName) {
    if (!IsValidUtf8(fileName)) return std::string(fileName);
    std::string name = Utf8ToCp1250(fileName, Unmappable::QuestionMark);
    // A character the code page lacks has become "?": the name would stand for another file.
    if (Cp1250ToUtf8(name) != fileName) return std::nullopt;
    return name;
}

namespace {

struct FoundStyle {
    std::string Name;     ///< the style name, as its file spells it
    std::string FileName; ///< the file's name before ".ini"
};

std::optional<FoundStyle> FindStyleFile(const std::string& programDir, std::string_view name) {
    namespace fs = std::filesystem;
    if (name.empty() || !IsFileNamePart(name)) return std::nullopt;
    const std::string folder = StyleFolder(programDir);
    const std::string own = StyleNameToFileName(name);
    std::error_code ec;
    if (fs::is_regular_file(folder + own + ".ini", ec)) return FoundStyle{std::string(name), own};
    std::optional<FoundStyle> found;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (entry.size() <= 4 ||
            !SameTextAscii(std::string_view(entry).substr(entry.size() - 4), ".ini"))
            continue;
        const std::string stem = entry.substr(0, entry.size() - 4);
        const std::optional<std::string> styleName = FileNameToStyleName(stem);
        if (!styleName || !SameTextAscii(*styleName, name)) continue;
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue; // follows symbolic links
        // Of several spellings, the first in byte order, whatever order the folder lists.
        if (!found || stem < found->FileName) found = FoundStyle{*styleName, stem};
    }
    return found;
}

} // namespace

std::optional<std::string> FindStyleName(const std::string& programDir, std::string_view name) {
    std::optional<FoundStyle> found = FindStyleFile(programDir, name);
    if (!found) return std::nullopt;
    return std::move(found->Name);
}

std::string StyleFilePath(const std::string& programDir, std::string_view name) {
    // A name matches its file without regard to case: "dark" is Dark.ini.
    const std::optional<FoundStyle> found = FindStyleFile(programDir, name);
    return StyleFolder(programDir) + (found ? found->FileName : StyleNameToFileName(name)) + ".ini";
}

std::size_t MaxStyleFileNameBytes(const std::string& programDir) {
    const long max = ::pathconf(StyleFolder(programDir).c_str(), _PC_NAME_MAX);
    const std::size_t bytes = max > 0 ? static_cast<std::size_t>(max) : NAME_MAX;
    return bytes - 4; // ".ini"
}

StyleNameFault CheckStyleName(const std::string& programDir, std::string_view name) {
    if (!IsStyleName(name)) return StyleNameFault::NoFileName;
    if (name.find('.') != std::string_view::npos) return StyleNameFault::Dot;
    if (StyleNameToFileName(name).size() > MaxStyleFileNameBytes(programDir))
        return StyleNameFault::TooLong;
    return StyleNameFault::None;
}

namespace {

/// The border style words of CSS.
constexpr std::string_view BorderStyleWords[] = {"none",   "hidden", "dotted", "dashed", "solid",
                                                 "double", "groove", "ridge",  "inset",  "outset"};

} // namespace

bool IsStyleNumber(std::string_view text) {
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    const auto digits = [&text] {
        std::size_t n = 0;
        while (n < text.size() && text[n] >= '0' && text[n] <= '9')
            ++n;
        text.remove_prefix(n);
        return n;
    };
    const std::size_t whole = digits();
    if (text.empty()) return whole != 0;
    if (text.front() != '.') return false;
    text.remove_prefix(1);
    return digits() != 0 && text.empty();
}

bool IsBorderStyleWord(std::string_view text) {
    return std::any_of(std::begin(BorderStyleWords), std::end(BorderStyleWords),
                       [text](std::string_view word) { return SameTextAscii(word, text); });
}

void LoadStyle(const std::string& programDir, std::string_view name, THTMLStyles& style,
               std::string* darkPartner) {
    // A name that no file can have reads as a missing file.
    const TIniFile ini(IsFileNamePart(name) ? StyleFilePath(programDir, name) : std::string());
    // A file that is there but cannot be read would give pages without their highlighting.
    if (!ini.ReadError().empty()) throw EInOutError(ini.ReadError());
    // A value that does not convert names the style file, its section and its key. The message
    // is UTF-8 as a whole: the value is the file's Windows-1250, the path the file system's.
    const auto where = [&](const char* section, const char* key) {
        const std::string& path = ini.FileName();
        return " (" + (IsValidUtf8(path) ? path : Cp1250ToUtf8(path)) + ", [" + section + "] " +
               key + ")";
    };
    const auto color = [&](const char* section, const char* key) {
        const std::string text = ini.ReadString(section, key, "clBlack");
        try {
            return TextToColor(text);
        } catch (const EConvertError&) {
            throw EConvertError(NotAnIntegerMessage(Cp1250ToUtf8(text)) + where(section, key));
        }
    };
    // A size or a border style reaches the page as it is written: it must be what its key calls
    // for, so that no value can end the declaration or the element it stands in.
    const auto checked = [&](const char* section, const char* key, bool (*valid)(std::string_view),
                             const char* kind) {
        std::string text = ini.ReadString(section, key, "");
        if (!text.empty() && !valid(text))
            throw EConvertError("'" + Cp1250ToUtf8(text) + "' is not a valid " + kind +
                                where(section, key));
        return text;
    };
    for (const THighlightItem item : AllHighlightItems) {
        const char* section = StyleSectionNames[item];
        const auto flag = [&](const char* key, const char* def) {
            return TextToBool(ini.ReadString(section, key, def));
        };
        // Read into a copy: a colour that does not convert leaves this category as it was.
        THTMLStyle s;
        s.FontStyleB = flag("Font.Style.B", "Ne");
        s.FontStyleI = flag("Font.Style.I", "Ne");
        s.FontStyleU = flag("Font.Style.U", "Ne");
        s.FontStyleS = flag("Font.Style.S", "Ne");
        s.FontSize = checked(section, "Font.Size", IsStyleNumber, "number");
        s.FontColor = color(section, "Font.Color");
        s.FontUseColor = flag("Font.UseColor", "Ano");
        s.FontName = ini.ReadString(section, "Font.Name", "");
        s.BackgroundColor = color(section, "Background.Color");
        s.BackgroundUseColor = flag("Background.UseColor", "Ne");
        s.BackgroundBlock = flag("Background.Block", "Ne");
        s.BorderSize = checked(section, "Border.Size", IsStyleNumber, "number");
        s.BorderColor = color(section, "Border.Color");
        s.BorderUseColor = flag("Border.UseColor", "Ne");
        s.BorderStyle = checked(section, "Border.Style", IsBorderStyleWord, "border style");
        style[item] = std::move(s);
    }
    if (darkPartner != nullptr) *darkPartner = ini.ReadString(StyleSectionName, DarkPartnerKey, "");
}

void StyleFileCache::Load(const std::string& programDir, std::string_view name, THTMLStyles& style,
                          std::string* darkPartner) {
    const std::lock_guard lock(mutex_);
    FileState now;
    struct stat st {};
    bool known = false;
    if (IsFileNamePart(name)) {
        now.Path = StyleFilePath(programDir, name);
        known = ::stat(now.Path.c_str(), &st) == 0;
    }
    if (known) {
        now.Device = st.st_dev;
        now.Inode = st.st_ino;
        now.Size = st.st_size;
        now.Seconds = st.st_mtim.tv_sec;
        now.Nanoseconds = st.st_mtim.tv_nsec;
        if (valid_ && now == state_) {
            style = style_;
            if (darkPartner != nullptr) *darkPartner = darkPartner_;
            return;
        }
    }
    valid_ = false;
    // Examined before it is read: a change in between makes the next load read it once more.
    std::string partner;
    LoadStyle(programDir, name, style, &partner);
    if (darkPartner != nullptr) *darkPartner = partner;
    if (known) {
        state_ = std::move(now);
        style_ = style;
        darkPartner_ = std::move(partner);
        valid_ = true;
    }
}

void SaveStyle(const std::string& programDir, std::string_view name, const THTMLStyles& style,
               bool readOnlyMode, const std::string* darkPartner) {
    if (readOnlyMode || name.empty()) return;
    const std::string path = StyleFilePath(programDir, name);
    if (!IsFileNamePart(name))
        throw EInOutError(UnableToWriteMessage(path, "no file can have the style's name"));
    TIniFile ini(path);
    for (const THighlightItem item : AllHighlightItems) {
        const char* section = StyleSectionNames[item];
        const THTMLStyle& s = style[item];
        ini.WriteString(section, "Font.Style.B", BoolToText(s.FontStyleB));
        ini.WriteString(section, "Font.Style.I", BoolToText(s.FontStyleI));
        ini.WriteString(section, "Font.Style.U", BoolToText(s.FontStyleU));
        ini.WriteString(section, "Font.Style.S", BoolToText(s.FontStyleS));
        ini.WriteString(section, "Font.Size", s.FontSize);
        ini.WriteString(section, "Font.Color", ColorToText(s.FontColor));
        ini.WriteString(section, "Font.UseColor", BoolToText(s.FontUseColor));
        ini.WriteString(section, "Font.Name", s.FontName);
        ini.WriteString(section, "Background.Color", ColorToText(s.BackgroundColor));
        ini.WriteString(section, "Background.UseColor", BoolToText(s.BackgroundUseColor));
        ini.WriteString(section, "Background.Block", BoolToText(s.BackgroundBlock));
        ini.WriteString(section, "Border.Size", s.BorderSize);
        ini.WriteString(section, "Border.Color", ColorToText(s.BorderColor));
        ini.WriteString(section, "Border.UseColor", BoolToText(s.BorderUseColor));
        ini.WriteString(section, "Border.Style", s.BorderStyle);
    }
    // A style without a partner keeps a file without the key; a value never holds a line break.
    if (darkPartner != nullptr &&
        (!darkPartner->empty() || ini.ReadString(StyleSectionName, DarkPartnerKey, "\n") != "\n"))
        ini.WriteString(StyleSectionName, DarkPartnerKey, *darkPartner);
    ini.UpdateFile();
}

bool IsStyleName(std::string_view name) {
    return !name.empty() && IsFileNamePart(name);
}

void RenameStyle(const std::string& programDir, std::string_view oldName,
                 std::string_view newName) {
    const std::string from = StyleFilePath(programDir, oldName);
    const std::string to = StyleFilePath(programDir, newName);
    const auto fail = [&](int error) {
        throw EInOutError("Unable to rename " + from + " to " + to + ": " + std::strerror(error));
    };
    if (!IsStyleName(oldName) || !IsStyleName(newName)) fail(EINVAL);
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
    if (errno != EINVAL && errno != ENOSYS) fail(errno);
    // A file system without the no-replace rename: a hard link fails on an existing target too.
    if (::link(from.c_str(), to.c_str()) != 0) fail(errno);
    if (::unlink(from.c_str()) != 0) {
        const int error = errno;
        ::unlink(to.c_str());
        fail(error);
    }
}

void DeleteStyle(const std::string& programDir, std::string_view name) {
    const std::string path = StyleFilePath(programDir, name);
    if (!IsStyleName(name)) return; // no file can have that name
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        throw EInOutError("Unable to delete " + path + ": " + std::strerror(errno));
}

StyleList ListStyles(const std::string& programDir, std::string_view current) {
    namespace fs = std::filesystem;
    std::vector<std::pair<std::string, std::string>> found; // (upper-cased name, name)
    std::error_code ec;
    std::string folder = programDir;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    folder += "styles";
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        if (!file.ends_with(".ini") || SameTextAscii(file, ".ini")) continue;
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue; // follows symbolic links
        std::optional<std::string> name = FileNameToStyleName(file.substr(0, file.find('.')));
        if (!name) continue; // a name the program's texts cannot hold
        found.emplace_back(UpperAscii(*name), std::move(*name));
    }
    std::sort(found.begin(), found.end());

    StyleList list;
    list.Names.reserve(found.size());
    for (auto& entry : found)
        list.Names.push_back(std::move(entry.second));
    // Names compare without regard to case; where two files differ only in case (which this file
    // system allows), the one spelled exactly like `current` is the current one.
    const auto select = [&](auto same) {
        for (std::size_t i = 0; i < list.Names.size() && list.Selected < 0; ++i)
            if (same(list.Names[i])) list.Selected = static_cast<int>(i);
    };
    select([&](const std::string& name) { return name == current; });
    select([&](const std::string& name) { return SameTextAscii(name, current); });
    if (list.Selected < 0 && !list.Names.empty()) list.Selected = 0;
    return list;
}

} // namespace kavro
