/*
 * Holds one process-wide choice of byte search, which RunLineLoop reads once per conversion, and
 * maps each source language to its converter.
 */
#include "Scanners.h"

namespace kavro {
namespace {

/// The best search this processor can run.
ByteSearch BestByteSearch() {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    // The AVX2 line loop is compiled for both features, so a processor with only one of them must
    // not get it.
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi")) return ByteSearch::Avx2;
    if (__builtin_cpu_supports("ssse3")) return ByteSearch::Ssse3;
#endif
    return ByteSearch::Sse2;
}

std::atomic<ByteSearch>& ByteSearchInForce() {
    // Detection runs once, on the first call; initialization of a local static is thread-safe.
    static std::atomic<ByteSearch> search{BestByteSearch()};
    return search;
}

} // namespace

ByteSearch ScannerByteSearch() {
    return ByteSearchInForce().load(std::memory_order_relaxed);
}

ByteSearch SetScannerByteSearch(ByteSearch search) {
    // Relies on the enumerators rising from weakest to strongest: Avx2 asked of an SSSE3-only
    // processor becomes Ssse3.
    if (search > BestByteSearch()) search = BestByteSearch();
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
