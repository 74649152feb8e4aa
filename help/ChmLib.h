// The compiled-help engine: chmlib, loaded at run time, and one open help file read through it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "help/HelpBook.h"

namespace kavro {

class TChmFile;

/// chmlib's entry points, taken from the shared library when the program starts. A missing
/// library or entry point makes Load answer nothing, and the help counts as not loaded.
class TChmLibrary {
public:
    /// The library's usual name on Debian; Load takes another for tests.
    static constexpr const char* DefaultName = "libchm.so.1";
    static std::unique_ptr<TChmLibrary> Load(const char* name = DefaultName);
    ~TChmLibrary();
    TChmLibrary(const TChmLibrary&) = delete;
    TChmLibrary& operator=(const TChmLibrary&) = delete;

    /// Opens a compiled help file; nothing when it is missing or not a help file.
    std::unique_ptr<TChmFile> Open(const std::string& path) const;

private:
    friend class TChmFile;
    struct Api;
    TChmLibrary(void* handle, std::unique_ptr<Api> api);
    void* Handle_;
    std::unique_ptr<Api> Api_;
};

/// One open help file. Paths inside it begin with "/" ("/cz/uvod.html").
class TChmFile final : public THelpArchive {
public:
    ~TChmFile() override;
    TChmFile(const TChmFile&) = delete;
    TChmFile& operator=(const TChmFile&) = delete;

    bool Contains(const std::string& path) const override;
    std::optional<std::string> Read(const std::string& path) const override;
    std::vector<std::string> Files() const override;

private:
    friend class TChmLibrary;
    TChmFile(const TChmLibrary& library, void* handle) : Library_(library), Handle_(handle) {}
    const TChmLibrary& Library_;
    void* Handle_;
};

} // namespace kavro
