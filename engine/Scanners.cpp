#include "Scanners.h"

namespace kavro {
namespace {

bool ProcessorHasSsse3() {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    return __builtin_cpu_supports("ssse3");
#else
    return false;
#endif
}

std::atomic<ByteSearch>& ByteSearchInForce() {
    static std::atomic<ByteSearch> search{ProcessorHasSsse3() ? ByteSearch::Ssse3
                                                              : ByteSearch::Sse2};
    return search;
}

} // namespace

ByteSearch ScannerByteSearch() {
    return ByteSearchInForce().load(std::memory_order_relaxed);
}

ByteSearch SetScannerByteSearch(ByteSearch search) {
    if (search == ByteSearch::Ssse3 && !ProcessorHasSsse3()) search = ByteSearch::Sse2;
    ByteSearchInForce().store(search, std::memory_order_relaxed);
    return search;
}

TScanner ScannerFor(TSourceLanguage Language) {
    switch (Language) {
    case slAssembler: return ConvertAssembler;
    case slCpp: return ConvertCpp;
    case slJava: return ConvertJava;
    case slJavaScript: return ConvertJavaScript;
    case slPascal: return ConvertPascal;
    case slVBScript: return ConvertVBScript;
    case slVisualBasic: return ConvertVisualBasic;
    case slText: return ConvertText;
    default: return nullptr;
    }
}

} // namespace kavro
