// Program entry of the desktop program and the four windows it creates.
#pragma once

#include <memory>

namespace kavro::gui {

class KavroProgram;
class TAboutForm;
class TFormPrubeh;
class TMainForm;
class TNastaveniForm;

/// The four windows. The main window creates and owns the other three; these point at them.
struct KavroWindows {
    std::unique_ptr<TMainForm> MainForm;
    TAboutForm* AboutForm = nullptr;
    TNastaveniForm* NastaveniForm = nullptr;
    TFormPrubeh* FormPrubeh = nullptr;
};

/// Creates the windows in this order: the main window, the About dialog, the settings dialog,
/// the progress dialog; each becomes a form the translator's paths start from.
std::unique_ptr<KavroWindows> CreateWindows(KavroProgram& program);

/// The desktop program: the application, what its session starts from (the executable's and the
/// user's folders, the arguments, the locale), the help, the four windows, then the message loop,
/// which shows the main window and so starts the session. Returns when it ends.
int RunKavro(int argc, char** argv);

} // namespace kavro::gui
