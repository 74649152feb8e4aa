// kavro-floor SOURCE TARGET: the escaping copy of EscapeFloor.h as a program of its own.
#include "EscapeFloor.h"

#include <cstdio>
#include <fcntl.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kavro-floor SOURCE TARGET\n");
        return 2;
    }
    const int in = ::open(argv[1], O_RDONLY);
    const int out = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || !kavro::bench::CopyEscaped(in, out)) {
        std::perror("kavro-floor");
        return 1;
    }
    return ::close(out) == 0 ? 0 : 1;
}
