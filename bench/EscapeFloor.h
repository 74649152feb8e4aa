// The floor that the engine's speed is measured against: a copy of a file that escapes "&", "<"
// and ">" with a plain byte loop through 64 KiB buffers, and does nothing else.
#pragma once

#include <cstddef>
#include <cstring>
#include <unistd.h>

namespace kavro::bench {

// Placed at a 64-byte boundary, loops too, so that where the linker puts it does not move its
// time (unaligned, it ran up to a fifth slower in one build than in another). clang has no
// per-function loop alignment: there the function alone is placed.
#if defined(__clang__)
#define KAVRO_FLOOR_PLACED [[gnu::noinline, gnu::aligned(64)]]
#else
#define KAVRO_FLOOR_PLACED [[gnu::noinline, gnu::aligned(64), gnu::optimize("align-loops=64")]]
#endif

/// Copies everything from `in` to `out`, escaping the three characters. False on a failure.
KAVRO_FLOOR_PLACED inline bool CopyEscaped(int in, int out) {
    constexpr std::size_t Size = 64 * 1024;
    static char input[Size];
    static char output[Size + 8];
    std::size_t used = 0;
    const auto flush = [&] {
        const bool ok = ::write(out, output, used) == static_cast<ssize_t>(used);
        used = 0;
        return ok;
    };
    for (;;) {
        const ssize_t got = ::read(in, input, Size);
        if (got < 0) return false;
        if (got == 0) break;
        for (ssize_t i = 0; i < got; ++i) {
            const char c = input[i];
            switch (c) {
            case '&':
                std::memcpy(output + used, "&amp;", 5);
                used += 5;
                break;
            case '<':
                std::memcpy(output + used, "&lt;", 4);
                used += 4;
                break;
            case '>':
                std::memcpy(output + used, "&gt;", 4);
                used += 4;
                break;
            default: output[used++] = c; break;
            }
            if (used >= Size && !flush()) return false;
        }
    }
    return used == 0 || flush();
}

} // namespace kavro::bench

#undef KAVRO_FLOOR_PLACED
