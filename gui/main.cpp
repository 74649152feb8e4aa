/*
 * Hands the command line to RunKavro and returns its result.
 */
#include "gui/KavroWindows.h"

int main(int argc, char** argv) {
    return kavro::gui::RunKavro(argc, argv);
}
