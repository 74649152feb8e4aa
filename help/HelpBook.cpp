/*
 * Reads the navigation data of a compiled help file through a THelpArchive and finds the page for
 * a keyword, a context number or a link. The THelpBook constructor loads everything in a fixed
 * order: names from the system record, then contents and index, then the context table; the lookup
 * methods work on what it stored. Sitemaps and page links share one small tag scanner, ForEachTag,
 * which hands over lower-case names and decoded attribute values. Topics are named without a
 * leading "/", which InFile adds when the archive is asked.
 */
#include "help/HelpBook.h"

#include "base/Codepage.h"

#include <algorithm>
#include <cstring>

namespace kavro {
namespace {

// Folds ASCII letters only and ignores the locale, so bytes above 0x7F, whatever their encoding,
// stay as they are.
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal with three iterators would read past the end
    // of a shorter b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// Replaces the five named entities below and numeric ones; "&#x41;" and "&#65;" both give "A". An
// entity not known here stays in the text as written, since only its "&" is copied and the scan
// goes on with the next character.
std::string DecodeEntities(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::size_t end = text[i] == '&' ? text.find(';', i) : std::string_view::npos;
        // A ";" more than 10 characters after the "&" belongs to later text, so the "&" is taken
        // literally. The longest valid hexadecimal form, "&#x10FFFF;", has a distance of 9 and
        // still fits.
        if (end == std::string_view::npos || end - i > 10) {
            out += text[i];
            continue;
        }
        std::string_view name = text.substr(i + 1, end - i - 1);
        if (name == "amp")
            out += '&';
        else if (name == "lt")
            out += '<';
        else if (name == "gt")
            out += '>';
        else if (name == "quot")
            out += '"';
        else if (name == "apos")
            out += '\'';
        else if (name.size() > 1 && name[0] == '#') {
            bool hex = name[1] == 'x' || name[1] == 'X';
            std::string digits(name.substr(hex ? 2 : 1));
            char* stop = nullptr;
            unsigned long code = std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
            // strtoul stops at the first character that is no digit, so anything left over, as in
            // "&#12a;", marks the whole as plain text.
            if (digits.empty() || *stop != '\0') {
                out += text[i];
                continue;
            }
            // Numbers beyond the last Unicode code point, 0x10FFFF, are dropped together with
            // their entity text.
            if (code < 0x110000) AppendUtf8(out, static_cast<char32_t>(code));
        } else {
            out += text[i];
            continue;
        }
        // Moves to the ";", which the loop's increment then steps over.
        i = end;
    }
    return out;
}

struct Tag {
    std::string Name;                                            // lower case, "/ul" for an end tag
    std::vector<std::pair<std::string, std::string>> Attributes; // names lower case
    // The first attribute of that name wins. The name must be given in lower case, and the pointer
    // is good only as long as the tag is.
    const std::string* Find(std::string_view name) const {
        for (const auto& [key, value] : Attributes)
            if (key == name) return &value;
        return nullptr;
    }
};

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

/// Calls `onTag` for every element tag of `html`, skipping comments and declarations.
template <typename OnTag>
void ForEachTag(std::string_view html, OnTag onTag) {
    std::size_t pos = 0;
    while ((pos = html.find('<', pos)) != std::string_view::npos) {
        if (html.substr(pos, 4) == "<!--") {
            std::size_t end = html.find("-->", pos + 4);
            // An unclosed comment swallows the rest of the text, so no further tags are reported.
            if (end == std::string_view::npos) return;
            pos = end + 3;
            continue;
        }
        std::size_t i = pos + 1;
        Tag tag;
        while (i < html.size() && !IsSpace(html[i]) && html[i] != '>')
            tag.Name += Lower(html[i++]);
        // Each round consumes at least one character, even for a stray "=" without a key, so the
        // loop ends on malformed markup too.
        while (i < html.size() && html[i] != '>') {
            while (i < html.size() && (IsSpace(html[i]) || html[i] == '/'))
                ++i;
            std::string key;
            while (i < html.size() && !IsSpace(html[i]) && html[i] != '=' && html[i] != '>')
                key += Lower(html[i++]);
            while (i < html.size() && IsSpace(html[i]))
                ++i;
            std::string value;
            if (i < html.size() && html[i] == '=') {
                ++i;
                while (i < html.size() && IsSpace(html[i]))
                    ++i;
                // A quoted value may contain ">" and spaces. Without its closing quote it runs to
                // the end of the text.
                if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
                    char quote = html[i++];
                    std::size_t end = html.find(quote, i);
                    if (end == std::string_view::npos) end = html.size();
                    value = DecodeEntities(html.substr(i, end - i));
                    i = std::min(end + 1, html.size());
                } else {
                    std::size_t start = i;
                    while (i < html.size() && !IsSpace(html[i]) && html[i] != '>')
                        ++i;
                    value = DecodeEntities(html.substr(start, i - start));
                }
            }
            if (!key.empty()) tag.Attributes.emplace_back(std::move(key), std::move(value));
        }
        // Declarations such as "<!DOCTYPE ...>" are parsed like tags, to find their end, but not
        // reported.
        if (!tag.Name.empty() && tag.Name[0] != '!' && tag.Name[0] != '?') onTag(tag);
        pos = i;
    }
}

std::string_view StripFragment(std::string_view link) {
    std::size_t cut = link.find_first_of("#?");
    return cut == std::string_view::npos ? link : link.substr(0, cut);
}

// Starts at the highest byte and shifts down to the lowest: 01 02 00 00 gives 0x201, which is 513.
// The caller must make sure that four bytes are there.
std::uint32_t ReadLe32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

std::uint16_t ReadLe16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

// Cuts at the first NUL; bytes without one are taken whole.
std::string CString(std::string_view bytes) {
    std::size_t end = bytes.find('\0');
    return std::string(end == std::string_view::npos ? bytes : bytes.substr(0, end));
}

std::string InFile(std::string_view topic) {
    std::string path(1, '/');
    path.append(topic);
    return path;
}

} // namespace

// Lists the sitemap entries in document order, their nesting given only by Depth. An entry is
// added at its "/object" tag, so one that is never closed is left out.
std::vector<TSitemapEntry> ParseSitemap(std::string_view html) {
    std::vector<TSitemapEntry> entries;
    int depth = 0;
    bool inEntry = false;
    TSitemapEntry entry;
    bool haveName = false, haveLocal = false;
    ForEachTag(html, [&](const Tag& tag) {
        if (tag.Name == "ul") {
            ++depth;
        } else if (tag.Name == "/ul") {
            // A surplus end tag must not push the depth below zero, or the entries after it would
            // come out too shallow.
            depth = std::max(0, depth - 1);
        } else if (tag.Name == "object") {
            const std::string* type = tag.Find("type");
            // Objects of another type clear the flag, so that their parameters are not taken for
            // an entry's.
            inEntry = type != nullptr && EqualsNoCase(*type, "text/sitemap");
            entry = TSitemapEntry{};
            // An entry sits inside its own list, hence the minus one: in the outermost "ul" it has
            // depth 0, in a list nested there depth 1.
            entry.Depth = std::max(0, depth - 1);
            haveName = haveLocal = false;
        } else if (tag.Name == "param" && inEntry) {
            const std::string* name = tag.Find("name");
            const std::string* value = tag.Find("value");
            if (name == nullptr || value == nullptr) return;
            // Of several "Name" or "Local" parameters in one object the first counts, even when
            // its value is empty.
            if (EqualsNoCase(*name, "Name") && !haveName) {
                entry.Name = *value;
                haveName = true;
            } else if (EqualsNoCase(*name, "Local") && !haveLocal) {
                entry.Local = *value;
                haveLocal = true;
            }
        } else if (tag.Name == "/object" && inEntry) {
            entries.push_back(std::move(entry));
            inEntry = false;
        }
    });
    return entries;
}

// Gives the links as written, in document order and with duplicates; ResolveLink turns them into
// topics.
std::vector<std::string> PageLinks(std::string_view html) {
    std::vector<std::string> links;
    ForEachTag(html, [&](const Tag& tag) {
        for (const auto& [key, value] : tag.Attributes)
            if (key == "href" || key == "src") links.push_back(value);
    });
    return links;
}

bool IsExternalLink(std::string_view link) {
    if (StartsWithNoCase(link, "ms-its:") || StartsWithNoCase(link, "mk:@msitstore:")) return false;
    std::size_t colon = link.find(':');
    // A scheme needs at least two characters before the colon, so "http:" counts and a single
    // letter as in "c:" does not.
    if (colon == std::string_view::npos || colon < 2) return false;
    // A "/", "?" or "#" before the colon fails this test, so "a/b:c" remains a link inside the
    // help file.
    return std::all_of(link.begin(), link.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '+' || c == '-' || c == '.';
    });
}

// Turns a link on the page fromTopic into a topic: from "cz/a/x.html", "../uvod.html#top" gives
// "cz/uvod.html". External links, and links that climb above the root or name no page, give
// nothing.
std::optional<std::string> ResolveLink(std::string_view fromTopic, std::string_view link) {
    if (StartsWithNoCase(link, "ms-its:") || StartsWithNoCase(link, "mk:@msitstore:")) {
        std::size_t inside = link.find("::");
        if (inside == std::string_view::npos) return std::nullopt;
        // What follows "::" is the path inside the help file; with its usual leading "/" it is
        // resolved from the root.
        link = link.substr(inside + 2);
    } else if (IsExternalLink(link)) {
        return std::nullopt;
    }
    link = StripFragment(link);
    // A bare fragment such as "#top" means the page itself. With an empty fromTopic the answer is
    // an empty string, not nullopt, which BookEntries has to check for.
    if (link.empty()) return std::string(StripFragment(fromTopic));
    std::vector<std::string> parts;
    // Only a relative link starts from the folder of fromTopic; one with a leading "/" starts with
    // no parts.
    if (link.front() != '/') {
        std::size_t slash = fromTopic.rfind('/');
        std::string_view folder =
            slash == std::string_view::npos ? std::string_view{} : fromTopic.substr(0, slash);
        std::size_t start = 0;
        while (start < folder.size()) {
            std::size_t end = folder.find('/', start);
            if (end == std::string_view::npos) end = folder.size();
            if (end > start) parts.emplace_back(folder.substr(start, end - start));
            start = end + 1;
        }
    }
    std::size_t start = 0;
    while (start <= link.size()) {
        std::size_t end = link.find('/', start);
        if (end == std::string_view::npos) end = link.size();
        std::string_view part = link.substr(start, end - start);
        if (part == "..") {
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.emplace_back(part);
        }
        start = end + 1;
    }
    if (parts.empty()) return std::nullopt;
    std::string topic;
    for (const std::string& part : parts) {
        if (!topic.empty()) topic += '/';
        topic += part;
    }
    return topic;
}

bool IsCzechInterface(std::string_view languageFile, std::string_view languageName) {
    // No language file chosen counts as the Czech interface.
    if (languageFile.empty()) return true;
    std::size_t slash = languageFile.rfind('/');
    std::string_view name =
        slash == std::string_view::npos ? languageFile : languageFile.substr(slash + 1);
    // The literal is split because the "e" is a hexadecimal digit and would otherwise become part
    // of the escape before it. Only ASCII letters compare without case here; the two escaped bytes
    // must match exactly.
    return EqualsNoCase(name, "czech.lng") ||
           EqualsNoCase(languageName, "\xC8"
                                      "e\x9Atina") ||
           EqualsNoCase(languageName, "Czech");
}

THelpBook::THelpBook(const THelpArchive& archive) : Archive_(archive) {
    ReadSystem();
    // Without a system record, take the first contents and index files found.
    if (ContentsFile_.empty() || IndexFile_.empty()) {
        for (const std::string& path : Archive_.Files()) {
            std::string lower;
            for (char c : path)
                lower += Lower(c);
            // Case is ignored for the extension only; the stored name keeps its spelling and loses
            // the leading "/", which ReadTopic puts back.
            if (ContentsFile_.empty() && lower.ends_with(".hhc")) ContentsFile_ = path.substr(1);
            if (IndexFile_.empty() && lower.ends_with(".hhk")) IndexFile_ = path.substr(1);
        }
    }
    if (auto text = ReadTopic(ContentsFile_)) Contents_ = ParseSitemap(*text);
    if (auto text = ReadTopic(IndexFile_)) Index_ = ParseSitemap(*text);
    // Needs Contents_ to be parsed already. Headings without a page of their own are skipped.
    if (DefaultTopic_.empty()) {
        auto first = std::find_if(Contents_.begin(), Contents_.end(),
                                  [](const TSitemapEntry& e) { return !e.Local.empty(); });
        if (first != Contents_.end()) DefaultTopic_ = first->Local;
    }
    ReadContexts();
}

void THelpBook::ReadSystem() {
    auto system = Archive_.Read("/#SYSTEM");
    if (!system || system->size() < 4) return;
    std::string_view bytes = *system;
    // After four leading bytes come records of a 16-bit code, a 16-bit length and the data. A
    // record with code 3 and length 6 at offset 4 has its data at 8 and sets Title_; the next
    // record starts at 14.
    for (std::size_t at = 4; at + 4 <= bytes.size();) {
        std::uint16_t code = ReadLe16(bytes, at);
        std::uint16_t length = ReadLe16(bytes, at + 2);
        at += 4;
        // A record that claims more than is left ends the reading; what earlier records set is
        // kept.
        if (at + length > bytes.size()) break;
        std::string value = CString(bytes.substr(at, length));
        switch (code) {
        case 0: ContentsFile_ = value; break;
        case 1: IndexFile_ = value; break;
        case 2: DefaultTopic_ = value; break;
        case 3: Title_ = value; break;
        default: break;
        }
        at += length;
    }
}

void THelpBook::ReadContexts() {
    auto table = Archive_.Read("/#IVB");
    auto strings = Archive_.Read("/#STRINGS");
    if (!table || !strings || table->size() < 4) return;
    std::string_view bytes = *table;
    // The table starts with the byte length of its entries, and the real size limits it. A length
    // of 16 gives an end of 20, with entries at 4 and 12.
    std::size_t end = std::min<std::size_t>(bytes.size(), 4 + ReadLe32(bytes, 0));
    for (std::size_t at = 4; at + 8 <= end; at += 8) {
        std::uint32_t number = ReadLe32(bytes, at);
        std::uint32_t offset = ReadLe32(bytes, at + 4);
        // An entry pointing outside the string block is skipped, and the rest are still read.
        if (offset >= strings->size()) continue;
        std::string target = CString(std::string_view(*strings).substr(offset));
        // The compiler may store the target with the folder it was built in in front of it:
        // take the longest tail of the path that is a topic of the file.
        std::size_t from = 0;
        // For "build/cz/uvod.html" the whole path is tried first, then "cz/uvod.html", then
        // "uvod.html". If none is a topic, the number gets no entry.
        while (from < target.size()) {
            std::string_view tail = std::string_view(target).substr(from);
            while (!tail.empty() && tail.front() == '/')
                tail.remove_prefix(1);
            if (!tail.empty() && HasTopic(tail)) {
                // emplace keeps the first target when a number occurs twice.
                Contexts_.emplace(number, std::string(tail));
                break;
            }
            // After the first round "from" stands on a slash, so the search begins one further;
            // otherwise it would find the same slash forever.
            std::size_t slash = target.find('/', from + 1);
            if (slash == std::string::npos) break;
            from = slash;
        }
    }
}

bool THelpBook::HasTopic(std::string_view topic) const {
    return !topic.empty() && Archive_.Contains(InFile(topic));
}

std::optional<std::string> THelpBook::ReadTopic(std::string_view topic) const {
    if (topic.empty()) return std::nullopt;
    return Archive_.Read(InFile(topic));
}

// The keyword's own page must exist, even when its English counterpart is wanted. For another
// interface language "cz/styly.html" becomes "en/styly.html" if the file has that page, and stays
// Czech if not.
std::optional<std::string> THelpBook::TopicForKeyword(std::string_view keyword,
                                                      bool czechInterface) const {
    std::string_view topic = StripFragment(keyword);
    while (!topic.empty() && topic.front() == '/')
        topic.remove_prefix(1);
    if (!HasTopic(topic)) return std::nullopt;
    if (!czechInterface && topic.starts_with("cz/")) {
        std::string english("en/");
        english.append(topic.substr(3));
        if (HasTopic(english)) return english;
    }
    return std::string(topic);
}

std::optional<std::string> THelpBook::TopicForContext(std::uint32_t number) const {
    auto found = Contexts_.find(number);
    if (found == Contexts_.end()) return std::nullopt;
    return found->second;
}

// Finds the first contents entry for the page, whatever fragment the entry carries. The topic
// itself must come without a fragment and in the same case, because the comparison is exact.
std::optional<std::size_t> THelpBook::ContentsEntryOf(std::string_view topic) const {
    for (std::size_t i = 0; i < Contents_.size(); ++i)
        if (StripFragment(Contents_[i].Local) == topic) return i;
    return std::nullopt;
}

// Marks the entries that belong to one book, index for index with the given list. A top entry and
// the deeper ones after it stand or fall together: depths 0, 1, 1, 0 form the groups 0 to 2 and 3
// alone.
std::vector<bool> BookEntries(const std::vector<TSitemapEntry>& entries, std::string_view folder) {
    std::vector<bool> kept(entries.size(), false);
    for (std::size_t top = 0; top < entries.size();) {
        std::size_t end = top + 1;
        while (end < entries.size() && entries[end].Depth > entries[top].Depth)
            ++end;
        bool ours = false;
        for (std::size_t i = top; i < end; ++i) {
            const std::optional<std::string> topic = ResolveLink("", entries[i].Local);
            // The first entry with a page inside the file decides for the whole group. Headings
            // resolve to an empty topic and external links to none, so both are passed over; a
            // group without any page is not kept.
            if (topic && !topic->empty()) {
                // This is a plain prefix test, so the folder needs its closing "/" to keep out
                // others that begin alike.
                ours = topic->starts_with(folder);
                break;
            }
        }
        for (std::size_t i = top; i < end; ++i)
            kept[i] = ours;
        top = end;
    }
    return kept;
}

} // namespace kavro
