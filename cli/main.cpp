/*
 * Passes on the arguments after the program's name and returns the exit status.
 */
#include "cli/KavroCli.h"

#include <iostream>

int main(int argc, char** argv) {
    return kavro::cli::run({argv + 1, argv + argc}, std::cout, std::cerr);
}
