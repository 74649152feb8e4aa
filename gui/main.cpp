#include "gui/InformationRequests.h"
#include "gui/KavroWindows.h"

int main(int argc, char** argv) {
    // The help and the version need no display: they are answered before Qt starts.
    if (const auto status = kavro::gui::AnswerInformationRequest(argc, argv)) return *status;
    return kavro::gui::RunKavro(argc, argv);
}
