// The code page of a page: which sources give UTF-8 pages under each source encoding, files and
// pipes alike, and what a UTF-8 page holds besides the source's own bytes.
#include "engine/Engine.h"

#include "base/Codepage.h"
#include "engine/SourceReader.h"
#include "markup/tests/XhtmlCheck.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace kavro {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

const std::string CzechUtf8 = "P\xC5\x99\xC3\xADli\xC5\xA1 \xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD "
                              "k\xC5\xAF\xC5\x88\n";
const std::string CzechCp1250 = "P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2\n";
const std::string JapaneseUtf8 = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xE2\x86\x92 "
                                 "\xF0\x9F\x98\x80\n";
constexpr const char* Ideograph = "\xE6\x97\xA5"; // three bytes

/// A source whose ideograph stands astride the end of the first read block.
std::string AstrideTheReadBlock() {
    std::string s(SourceReader::DefaultChunkSize - 1, 'x');
    s += Ideograph;
    return s + "\n";
}

/// The converted lines of a source that ends in LF, as a page body holds them with no markup.
std::string BodyOf(const std::string& source) {
    std::string body;
    for (const char c : source)
        body += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return "<body><pre>\r\n" + body + "\r\n</pre>";
}

/// The charset a page declares, as its content-type element gives it.
std::string DeclaredCharset(const std::string& page) {
    const std::string key = "charset=";
    const auto at = page.find(key);
    if (at == std::string::npos) return "(none)";
    const auto end = page.find('"', at);
    return page.substr(at + key.size(), end - at - key.size());
}

/// Writes `data` into a pipe from a thread of its own; the read end is the descriptor.
class PipeSource {
public:
    explicit PipeSource(std::string data) : data_(std::move(data)) {
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
        read_ = fds[0];
        writer_ = std::thread([this, fd = fds[1]] {
            for (std::size_t done = 0; done < data_.size();) {
                const ssize_t n = ::write(fd, data_.data() + done, data_.size() - done);
                if (n <= 0) break;
                done += static_cast<std::size_t>(n);
            }
            ::close(fd);
        });
    }
    ~PipeSource() {
        writer_.join();
        ::close(read_);
    }
    int Fd() const { return read_; }

private:
    std::string data_;
    int read_ = -1;
    std::thread writer_;
};

class SourceEncodingTest : public ::testing::Test {
protected:
    SourceEncodingTest() {
        ctx.ProgramDir = dir.Dir();
        ctx.StyleName = "Missing";
        std::filesystem::create_directory(dir / "styles");
    }

    std::string FilePage(const std::string& source, TSourceEncoding encoding,
                         const std::string& name = "s.txt") {
        WriteFile(dir / name, source);
        ctx.SourceEncoding = encoding;
        ConvertFile(ctx, work, dir / name, dir / "page.html", slText);
        return ReadFile(dir / "page.html");
    }
    std::string PipePage(const std::string& source, TSourceEncoding encoding) {
        ctx.SourceEncoding = encoding;
        const PipeSource pipe(source);
        const std::string target = dir / "pipe.html";
        const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ConvertDescriptors(ctx, work, pipe.Fd(), out, "s.txt", slText);
        ::close(out);
        return ReadFile(target);
    }

    TempDir dir;
    ConversionContext ctx;
    ConversionWorkspace work;
};

TEST_F(SourceEncodingTest, WhichSourcesGiveUtf8Pages) {
    const struct {
        const char* what;
        std::string source;
        bool utf8WithAuto;
    } cases[] = {
        {"empty", "", false},
        {"ASCII only", "int main() { return 0; }\n", false},
        {"Windows-1250 Czech", CzechCp1250, false},
        {"UTF-8 Czech", CzechUtf8, true},
        {"UTF-8 Japanese", JapaneseUtf8, true},
        {"UTF-8 with a stray byte at the end", CzechUtf8 + "\xE8", false},
        {"UTF-8 with a stray continuation byte", CzechUtf8 + "\x80", false},
        {"an overlong slash", CzechUtf8 + "\xC0\xAF", false},
        {"an overlong three-byte form", "\xE0\x80\xAF", false},
        {"a surrogate", CzechUtf8 + "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"a character cut at the end of the file", CzechUtf8 + "\xE6\x97", false},
        {"a character astride the read block", AstrideTheReadBlock(), true},
        {"a byte-order mark", "\xEF\xBB\xBFx\n", true},
        {"Ctrl+Z, then UTF-8 that is not converted", "x\n\x1A" + CzechUtf8, true},
    };
    const struct {
        TSourceEncoding encoding;
        const char* name;
    } settings[] = {{seAuto, "Auto"}, {seWindows1250, "Windows-1250"}, {seUtf8, "UTF-8"}};
    for (const auto& c : cases) {
        for (const auto& setting : settings) {
            const bool utf8 =
                setting.encoding == seUtf8 || (setting.encoding == seAuto && c.utf8WithAuto);
            const std::string page = FilePage(c.source, setting.encoding);
            EXPECT_EQ(DeclaredCharset(page), utf8 ? "UTF-8" : "windows-1250")
                << c.what << ", " << setting.name;
            // A pipe this short is decided by all of it, so its page is the file's.
            EXPECT_EQ(PipePage(c.source, setting.encoding), page) << c.what << ", " << setting.name;
        }
    }
}

TEST_F(SourceEncodingTest, AFileIsDecidedByAllOfItWhereverTheDecidingByteStands) {
    // A file is read once: its page is begun with what its first bytes say and carried over, or
    // begun again, when a later byte says otherwise. Whatever the way, the page must be the one
    // that the setting the whole file calls for writes.
    const std::size_t block = 64 * 1024;
    const std::size_t chunk = SourceReader::DefaultChunkSize;
    const auto ascii = [](std::size_t n) {
        std::string s;
        while (s.size() < n)
            s += "procedure Line; begin x := 1 & 2 < 3; end;\n";
        s.resize(n);
        return s;
    };
    const std::size_t big = 3 * chunk + 12345;
    const struct {
        const char* what;
        std::string source;
        bool utf8;
    } cases[] = {
        {"UTF-8 from the first line on", CzechUtf8 + ascii(big), true},
        {"ASCII, then UTF-8 astride the first block's end", ascii(block - 1) + CzechUtf8, true},
        {"ASCII, then UTF-8 just after the first block", ascii(block) + CzechUtf8 + ascii(9), true},
        {"ASCII, then UTF-8 astride a read chunk", ascii(chunk - 2) + CzechUtf8 + ascii(big), true},
        {"ASCII, then UTF-8 in the last line", ascii(big) + CzechUtf8, true},
        {"UTF-8, then a stray byte far on", CzechUtf8 + ascii(big) + "\xE8\n", false},
        {"UTF-8, then a character cut by the end", CzechUtf8 + ascii(big) + "\xE6\x97", false},
        {"ASCII, then UTF-8, then a stray byte", ascii(big) + CzechUtf8 + ascii(big) + "\x80",
         false},
        {"ASCII, then a stray byte, then UTF-8", ascii(big) + CzechCp1250 + CzechUtf8, false},
        {"ASCII, then UTF-8, then a character cut by the end",
         ascii(big) + CzechUtf8 + ascii(big) + "\xE6\x97", false},
        {"UTF-8, then a stray byte in the first block",
         CzechUtf8 + ascii(999) + "\xE8" + ascii(big), false},
        {"UTF-8, then a stray byte just after the first block",
         CzechUtf8 + ascii(block) + "\x80" + ascii(big), false},
        // The conversion ends at a line that begins with Ctrl+Z; the bytes after it decide too.
        {"ASCII, then Ctrl+Z, then UTF-8 far on",
         ascii(chunk) + "\n\x1A\n" + ascii(big) + CzechUtf8, true},
        {"UTF-8, then Ctrl+Z, then a stray byte far on",
         CzechUtf8 + ascii(chunk) + "\n\x1A\n" + ascii(big) + "\xE8", false},
        {"ASCII only", ascii(big), false},
    };
    // A UTF-8 page keeps a UTF-8 name in its title as it is, twice as long as in Windows-1250.
    const std::string czechName = "\xC5\x99\xC5\xA1\xC4\x8D\xC5\xBE\xC3\xBD\xC3\xA1\xC3\xAD"
                                  "\xC3\xA9\xC5\xAF\xC3\xBA.txt";
    // With a Czech font name the markup around words differs between the two code pages, so a
    // page begun in the wrong one is written again rather than carried over.
    THTMLStyles czech{};
    czech[hiNormalText].FontName = "P\xEDsmo \xC8"; // "Písmo Č" in Windows-1250
    SaveStyle(ctx.ProgramDir, "Czech", czech, false);
    for (const char* styleName : {"Missing", "Czech"})
        for (const auto& c : cases) {
            ctx.StyleName = styleName;
            ctx.Options.HighlightMethod = hmCssStyle;
            for (const std::string& name : {std::string("s.txt"), czechName}) {
                const std::string what = std::string(c.what) + ", " + name + ", " + styleName;
                const std::string expected =
                    FilePage(c.source, c.utf8 ? seUtf8 : seWindows1250, name);
                EXPECT_EQ(DeclaredCharset(expected), c.utf8 ? "UTF-8" : "windows-1250") << what;
                // Written as a new file and over an existing page.
                std::filesystem::remove(dir / "page.html");
                EXPECT_TRUE(FilePage(c.source, seAuto, name) == expected) << what << ", a new page";
                WriteFile(dir / "page.html", std::string(2 * big, '#'));
                EXPECT_TRUE(FilePage(c.source, seAuto, name) == expected)
                    << what << ", over a page";
                ctx.Options.UseXhtml = true;
                const std::string xhtml = FilePage(c.source, c.utf8 ? seUtf8 : seWindows1250, name);
                EXPECT_TRUE(FilePage(c.source, seAuto, name) == xhtml) << what << ", XHTML";
                ctx.Options.UseXhtml = false;
            }
        }
}

TEST_F(SourceEncodingTest, TheSourcesBytesPassUnchanged) {
    for (const std::string& source :
         {CzechUtf8, CzechCp1250, JapaneseUtf8, "\xEF\xBB\xBF" + CzechUtf8, AstrideTheReadBlock()})
        for (const TSourceEncoding encoding : {seAuto, seWindows1250, seUtf8}) {
            const std::string page = FilePage(source, encoding);
            EXPECT_NE(page.find(BodyOf(source)), std::string::npos)
                << int{encoding} << " " << source.substr(0, 40);
        }
}

TEST_F(SourceEncodingTest, PageOfWindows1250OrAsciiSourceIsAsBefore) {
    // The page under Auto is the one the Windows-1250 setting writes, byte for byte.
    for (const std::string& source : {std::string("plain\n"), CzechCp1250, CzechUtf8 + "\xFF"})
        EXPECT_EQ(FilePage(source, seAuto), FilePage(source, seWindows1250));
}

TEST_F(SourceEncodingTest, APipeIsDecidedByItsFirstBytes) {
    const std::string ascii(StreamDecisionBytes, 'x');
    const struct {
        const char* what;
        std::string source;
        bool fileUtf8;
        bool pipeUtf8;
    } cases[] = {
        // UTF-8 only after the bytes that decide: a Windows-1250 page, as for ASCII.
        {"UTF-8 after the first bytes", ascii + "\n" + CzechUtf8, true, false},
        // A fault after them passes into a page that has already declared UTF-8.
        {"a fault after the first bytes", CzechUtf8 + ascii + "\xE8\n", false, true},
        {"a fault within them", CzechUtf8 + "\xE8" + ascii + "\n", false, false},
        // A character cut by the limit is not held against the source.
        {"a character cut by the limit",
         std::string(StreamDecisionBytes - 1, 'x') + Ideograph + "\n", true, true},
    };
    for (const auto& c : cases) {
        const std::string file = FilePage(c.source, seAuto);
        const std::string pipe = PipePage(c.source, seAuto);
        EXPECT_EQ(DeclaredCharset(file), c.fileUtf8 ? "UTF-8" : "windows-1250") << c.what;
        EXPECT_EQ(DeclaredCharset(pipe), c.pipeUtf8 ? "UTF-8" : "windows-1250") << c.what;
        // Nothing of the source is lost on the way through the held-back bytes.
        EXPECT_NE(pipe.find(BodyOf(c.source)), std::string::npos) << c.what;
    }
}

TEST_F(SourceEncodingTest, AFileOnStandardInputIsCheckedFromWhereItStands) {
    // What a shell read from the file before is no part of the source.
    WriteFile(dir / "in.txt", "\xE8\n" + CzechUtf8);
    ctx.SourceEncoding = seAuto;
    const int in = ::open((dir / "in.txt").c_str(), O_RDONLY);
    ASSERT_EQ(::lseek(in, 2, SEEK_SET), 2);
    const std::string target = dir / "page.html";
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ConvertDescriptors(ctx, work, in, out, "s.txt", slText);
    ::close(in);
    ::close(out);
    EXPECT_EQ(ReadFile(target), FilePage(CzechUtf8, seAuto));
}

TEST_F(SourceEncodingTest, EverythingTheProgramWritesIsInThePagesCodePage) {
    THTMLStyles style{};
    style[hiKeyword].FontName = "P\xEDsmo \xC8"; // "Písmo Č" in Windows-1250
    style[hiKeyword].FontStyleB = true;
    style[hiComment].FontSize = "1.2";
    style[hiComment].FontName = "Znak \xB0"; // "Znak °"
    SaveStyle(ctx.ProgramDir, "Czech", style, false);
    ctx.StyleName = "Czech";
    ctx.Options.ApplicationTitle = "P\xF8"
                                   "evodn\xEDk"; // "Převodník"
    ctx.Options.HighlightClassNames[hiKeyword] = "Kl\xED\xE8ov\xE9 slovo";
    const std::string source = "// " + CzechUtf8 + "int x;\n";
    for (const std::uint8_t method : {hmHtmlTags, hmCssStyle, hmCssClass}) {
        ctx.Options.HighlightMethod = method;
        WriteFile(dir / "s.cpp", source);
        ctx.SourceEncoding = seAuto;
        ConvertFile(ctx, work, dir / "s.cpp", dir / "utf8.html", slCpp);
        ctx.SourceEncoding = seWindows1250;
        ConvertFile(ctx, work, dir / "s.cpp", dir / "cp1250.html", slCpp);
        const std::string utf8 = ReadFile(dir / "utf8.html");
        const std::string cp1250 = ReadFile(dir / "cp1250.html");
        // Every byte the program wrote is the Windows-1250 page's, converted; the source's own
        // bytes (the only ones that were UTF-8 already) stand in both as they are.
        const std::string words = CzechUtf8.substr(0, CzechUtf8.size() - 1);
        const auto at = cp1250.find(words);
        ASSERT_NE(at, std::string::npos);
        const std::string before = cp1250.substr(0, at);
        const std::string after = cp1250.substr(at + words.size());
        std::string expected = Cp1250ToUtf8(before) + words + Cp1250ToUtf8(after);
        const std::string declaration = "windows-1250";
        for (auto p = expected.find(declaration); p != std::string::npos;
             p = expected.find(declaration))
            expected.replace(p, declaration.size(), "UTF-8");
        EXPECT_EQ(utf8, expected) << "method " << int{method};
        EXPECT_NE(utf8.find("P\xC5\x99"
                            "evodn\xC3\xADk 2.5"),
                  std::string::npos);
        EXPECT_TRUE(IsValidUtf8(utf8)) << utf8;
    }
}

TEST_F(SourceEncodingTest, TitleOfAUtf8Page) {
    const struct {
        std::string name;
        std::string title;
    } cases[] = {
        {"\xCE\xBB&<x>.txt", "\xCE\xBB&amp;&lt;x&gt;.txt"}, // UTF-8 kept, escaped
        {"\xC4\x8D\xC3\xA1p.txt", "\xC4\x8D\xC3\xA1p.txt"}, // "čáp" stays UTF-8
        {"\xE8\xE1p.txt", "\xC4\x8D\xC3\xA1p.txt"},         // not UTF-8: Windows-1250 "čáp"
        {"100%s.txt", "100%s.txt"},
    };
    for (const auto& c : cases) {
        const std::string page = FilePage(CzechUtf8, seAuto, c.name);
        EXPECT_NE(page.find("<title>" + c.title + "</title>"), std::string::npos) << page;
    }
}

/// The text a reader sees in a page decoded with the charset it declares: the title and the
/// preformatted body with markup removed and the three escapes undone, line ends as LF, in UTF-8.
struct ReadText {
    std::string Title, Body;
};
ReadText Read(const std::string& page) {
    const std::string charset = DeclaredCharset(page);
    const std::string decoded = charset == "UTF-8" ? page : Cp1250ToUtf8(page);
    const auto plain = [](std::string_view marked) {
        std::string out;
        for (std::size_t i = 0; i < marked.size(); ++i) {
            if (marked[i] == '<') {
                i = marked.find('>', i);
            } else if (marked[i] == '&') {
                const auto semi = marked.find(';', i);
                const std::string_view entity = marked.substr(i, semi + 1 - i);
                out += entity == "&lt;" ? "<" : entity == "&gt;" ? ">" : "&";
                i = semi;
            } else if (marked[i] != '\r') {
                out += marked[i];
            }
        }
        return out;
    };
    const auto title = decoded.find("<title>") + 7;
    const auto body = decoded.find("<body><pre>") + 11;
    return {plain(decoded.substr(title, decoded.find("</title>") - title)),
            plain(decoded.substr(body, decoded.find("</pre>") - body))};
}

TEST_F(SourceEncodingTest, DecodedWithItsCharsetAPageGivesBackTheSourcesText) {
    const struct {
        std::string name;   // as the file system holds it
        std::string source; // bytes
        std::string text;   // what a reader must see, in UTF-8
    } cases[] = {
        {"\xC4\x8D\xC3\xA1p.cpp", "// " + CzechUtf8 + "s = \"<a & b>\";\n",
         "// " + CzechUtf8 + "s = \"<a & b>\";\n"},
        {"\xE6\x97\xA5.cpp", "/* " + JapaneseUtf8 + "*/ int x;\n",
         "/* " + JapaneseUtf8 + "*/ int x;\n"},
        {"w.cpp", "// " + CzechCp1250, "// " + CzechUtf8},
    };
    for (const std::uint8_t method : {hmHtmlTags, hmCssStyle, hmCssClass})
        for (const auto& c : cases) {
            ctx.Options.HighlightMethod = method;
            WriteFile(dir / c.name, c.source);
            ctx.SourceEncoding = seAuto;
            ConvertFile(ctx, work, dir / c.name, dir / "page.html", slCpp);
            const ReadText read = Read(ReadFile(dir / "page.html"));
            EXPECT_EQ(read.Body, "\n" + c.text + "\n") << c.name;
            EXPECT_EQ(read.Title, IsValidUtf8(c.name) ? c.name : Cp1250ToUtf8(c.name));
        }
}

TEST_F(SourceEncodingTest, Utf8XhtmlPagesAreValid) {
    ctx.Options.UseXhtml = true;
    THTMLStyles style{};
    style[hiKeyword].FontName = "P\xEDsmo";
    style[hiKeyword].FontStyleB = true;
    style[hiComment].FontStyleI = true;
    SaveStyle(ctx.ProgramDir, "Czech", style, false);
    ctx.StyleName = "Czech";
    const std::string source = "// " + CzechUtf8 + "/* " + JapaneseUtf8 + "*/\nint x = 1;\n";
    for (const std::uint8_t method : {hmCssStyle, hmCssClass}) {
        ctx.Options.HighlightMethod = method;
        WriteFile(dir / "\xC4\x8D\xC3\xA1p&.cpp", source);
        ctx.SourceEncoding = seAuto;
        ConvertFile(ctx, work, dir / "\xC4\x8D\xC3\xA1p&.cpp", dir / "page.html", slCpp);
        const std::string page = ReadFile(dir / "page.html");
        ASSERT_TRUE(page.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << page;
        EXPECT_EQ(test::XhtmlErrors(page), "") << "method " << int{method} << "\n" << page;
    }
}

} // namespace
} // namespace kavro
