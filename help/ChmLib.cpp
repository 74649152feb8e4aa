/*
 * Loads chmlib with dlopen and reads compiled help files through the function pointers found in
 * it. Load gives a library only when all five entry points are there, and Open then gives files
 * that hold a chmlib handle and a reference to that library. A file must be destroyed before its
 * library: closing it calls through the library's table, and the library's destructor unloads the
 * code behind that table.
 */
#include "help/ChmLib.h"

#include <dlfcn.h>

namespace kavro {
namespace {

// The layout of chmlib's public record, as its header gives it; the library is loaded at run
// time, so the header is not needed to build.
constexpr int ChmMaxPathLen = 512;
// chmlib fills this record and reads it back, so the order and types of the fields must stay as
// they are; otherwise the length and path would be read from the wrong bytes.
struct ChmUnitInfo {
    unsigned long long start;
    unsigned long long length;
    int space;
    int flags;
    char path[ChmMaxPathLen + 1];
};
constexpr int ChmResolveSuccess = 0;
constexpr int ChmEnumerateNormal = 1;
constexpr int ChmEnumerateFiles = 8;
constexpr int ChmEnumeratorContinue = 1;

using OpenFn = void* (*)(const char*);
using CloseFn = void (*)(void*);
using ResolveFn = int (*)(void*, const char*, ChmUnitInfo*);
using RetrieveFn = long long (*)(void*, ChmUnitInfo*, unsigned char*, unsigned long long,
                                 long long);
using EnumeratorFn = int (*)(void*, ChmUnitInfo*, void*);
using EnumerateFn = int (*)(void*, int, EnumeratorFn, void*);

template <typename Fn>
Fn Symbol(void* handle, const char* name) {
    // dlsym answers an object pointer; POSIX guarantees it converts to a function pointer.
    return reinterpret_cast<Fn>(dlsym(handle, name));
}

} // namespace

struct TChmLibrary::Api {
    OpenFn Open = nullptr;
    CloseFn Close = nullptr;
    ResolveFn Resolve = nullptr;
    RetrieveFn Retrieve = nullptr;
    EnumerateFn Enumerate = nullptr;
};

std::unique_ptr<TChmLibrary> TChmLibrary::Load(const char* name) {
    // RTLD_NOW makes a function the library itself cannot find fail here and not at a later call;
    // RTLD_LOCAL keeps its names out of the lookups of other libraries.
    void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return nullptr;
    auto api = std::make_unique<Api>();
    api->Open = Symbol<OpenFn>(handle, "chm_open");
    api->Close = Symbol<CloseFn>(handle, "chm_close");
    api->Resolve = Symbol<ResolveFn>(handle, "chm_resolve_object");
    api->Retrieve = Symbol<RetrieveFn>(handle, "chm_retrieve_object");
    api->Enumerate = Symbol<EnumerateFn>(handle, "chm_enumerate");
    // A library with a missing entry point is unloaded again, so the other methods can call the
    // pointers without testing them.
    if (!api->Open || !api->Close || !api->Resolve || !api->Retrieve || !api->Enumerate) {
        dlclose(handle);
        return nullptr;
    }
    return std::unique_ptr<TChmLibrary>(new TChmLibrary(handle, std::move(api)));
}

TChmLibrary::TChmLibrary(void* handle, std::unique_ptr<Api> api)
    : Handle_(handle), Api_(std::move(api)) {}

TChmLibrary::~TChmLibrary() {
    dlclose(Handle_);
}

std::unique_ptr<TChmFile> TChmLibrary::Open(const std::string& path) const {
    void* handle = Api_->Open(path.c_str());
    if (handle == nullptr) return nullptr;
    return std::unique_ptr<TChmFile>(new TChmFile(*this, handle));
}

TChmFile::~TChmFile() {
    Library_.Api_->Close(Handle_);
}

bool TChmFile::Contains(const std::string& path) const {
    ChmUnitInfo info{};
    return Library_.Api_->Resolve(Handle_, path.c_str(), &info) == ChmResolveSuccess;
}

std::optional<std::string> TChmFile::Read(const std::string& path) const {
    ChmUnitInfo info{};
    if (Library_.Api_->Resolve(Handle_, path.c_str(), &info) != ChmResolveSuccess) {
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(info.length), '\0');
    // An object of length zero exists and is read as an empty string, unlike a missing one.
    if (info.length == 0) return bytes;
    long long got =
        Library_.Api_->Retrieve(Handle_, &info, reinterpret_cast<unsigned char*>(bytes.data()), 0,
                                static_cast<long long>(info.length));
    // A short read counts as a failure: 900 of 1000 bytes would otherwise come back with 100 zero
    // bytes at the end.
    if (got != static_cast<long long>(info.length)) return std::nullopt;
    return bytes;
}

std::vector<std::string> TChmFile::Files() const {
    std::vector<std::string> paths;
    // The lambda captures nothing, as only then does it convert to the plain function pointer
    // chmlib takes; the vector comes in through `context`.
    auto collect = [](void*, ChmUnitInfo* info, void* context) -> int {
        std::string path = info->path;
        // The format keeps its own objects under "/#", "/$" and "::"; they are not pages.
        if (path.size() > 1 && path[0] == '/' && path[1] != '#' && path[1] != '$' &&
            path.back() != '/') {
            static_cast<std::vector<std::string>*>(context)->push_back(path);
        }
        return ChmEnumeratorContinue;
    };
    Library_.Api_->Enumerate(Handle_, ChmEnumerateNormal | ChmEnumerateFiles, collect, &paths);
    return paths;
}

} // namespace kavro
