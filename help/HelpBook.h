// A compiled help file as the viewer shows it: its contents tree, its index, its topics and the
// links between them. No Qt and no chmlib here: the book reads through THelpArchive.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavro {

/// The stored files of a help file. Paths inside it begin with "/".
class THelpArchive {
public:
    virtual ~THelpArchive() = default;
    virtual bool Contains(const std::string& path) const = 0;
    /// The whole file at `path`; nothing when there is none or it cannot be read.
    virtual std::optional<std::string> Read(const std::string& path) const = 0;
    /// The paths of all ordinary files (not folders, not the format's own objects).
    virtual std::vector<std::string> Files() const = 0;
};

/// One entry of a contents or index file: its text, its topic ("cz/uvod.html", may be empty
/// for a heading) and its depth in the tree (0 at the top).
struct TSitemapEntry {
    std::string Name;
    std::string Local;
    int Depth = 0;
};

/// The entries of a sitemap file (.hhc or .hhk) in file order. Names and topics have their
/// character entities decoded; the text stays in the file's own encoding.
std::vector<TSitemapEntry> ParseSitemap(std::string_view html);

/// The href and src values of a page's elements, in page order, entities decoded.
std::vector<std::string> PageLinks(std::string_view html);

/// A link is to the outside world (the shell opens it): it carries a scheme such as http:,
/// https:, mailto: or ftp:. Links into the help file itself ("ms-its:" and "mk:@MSITStore:")
/// are not external.
bool IsExternalLink(std::string_view link);

/// The topic a link from `fromTopic` leads to, as a path inside the file without the leading
/// "/" and without its "#fragment": "../obrazky/a.png" from "cz/uvod.html" is "obrazky/a.png".
/// Nothing for an external link or one that climbs out of the file.
std::optional<std::string> ResolveLink(std::string_view fromTopic, std::string_view link);

/// The interface speaks Czech: no language file is in force (the windows are designed in Czech),
/// the file is "czech.lng", or its header names the language "Čeština" or "Czech". Names
/// compare without regard to ASCII case; `languageName` is Windows-1250 text.
bool IsCzechInterface(std::string_view languageFile, std::string_view languageName);

/// Which entries of a contents or index file belong to the book of one language, the one whose
/// topics lie in `folder` ("cz/" or "en/"): each top-level entry goes with its own topic, or, when
/// it has none, with the first topic below it, and every entry below it goes with it.
std::vector<bool> BookEntries(const std::vector<TSitemapEntry>& entries, std::string_view folder);

/// The folder of the book in the interface's language: "cz/" for a Czech interface, else "en/".
inline std::string_view BookFolder(bool czechInterface) {
    return czechInterface ? "cz/" : "en/";
}

class THelpBook {
public:
    /// Reads the file's system record (title, default topic, contents and index file names),
    /// its contents and index, and its context-number table. A missing part stays empty.
    explicit THelpBook(const THelpArchive& archive);

    const std::string& Title() const { return Title_; }
    const std::string& DefaultTopic() const { return DefaultTopic_; }
    const std::vector<TSitemapEntry>& Contents() const { return Contents_; }
    const std::vector<TSitemapEntry>& Index() const { return Index_; }
    /// The topic names of the file, without the leading "/".
    bool HasTopic(std::string_view topic) const;
    std::optional<std::string> ReadTopic(std::string_view topic) const;

    /// The topic that a help keyword names, when it names one: the keyword itself when it is a
    /// topic of the file, or, for an interface that is not Czech, the page of the same name under
    /// "en/" when the file has it. Nothing for a keyword that names no topic; the index then
    /// opens at it.
    std::optional<std::string> TopicForKeyword(std::string_view keyword, bool czechInterface) const;
    /// The topic of a context number; nothing for a number the file does not map.
    std::optional<std::string> TopicForContext(std::uint32_t number) const;
    /// The first contents entry that shows `topic`, or nothing.
    std::optional<std::size_t> ContentsEntryOf(std::string_view topic) const;

private:
    void ReadSystem();
    void ReadContexts();

    const THelpArchive& Archive_;
    std::string Title_, DefaultTopic_, ContentsFile_, IndexFile_;
    std::vector<TSitemapEntry> Contents_, Index_;
    std::map<std::uint32_t, std::string> Contexts_;
};

} // namespace kavro
