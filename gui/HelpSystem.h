// The help of the desktop program: chmlib loaded and the viewer registered before any window
// exists (a warning once when it cannot be loaded), F1 on every window, the help keywords the
// windows carry, and all help windows closed when the program ends.
#pragma once

#include "help/ChmLib.h"
#include "help/LumHTMLHelp.h"
#include "help/qt/HelpWindow.h"

#include <memory>

namespace kavro::gui {

class KavroProgram;
struct KavroWindows;

class THelpSystem {
public:
    /// Loads the engine from `libraryName` and registers the viewer for the program's help
    /// file; looks the file up in the current directory and then beside the program.
    explicit THelpSystem(KavroProgram& program, const char* libraryName = TChmLibrary::DefaultName);
    ~THelpSystem();
    THelpSystem(const THelpSystem&) = delete;
    THelpSystem& operator=(const THelpSystem&) = delete;

    THelpManager& Manager() { return manager_; }
    bool Loaded() const { return unit_->Loaded(); }
    /// The engine with its help windows; null when the help is not loaded.
    TQtHtmlHelpEngine* Engine() const { return engine_; }

private:
    KavroProgram& program_;
    THelpManager manager_;
    TQtHtmlHelpEngine* engine_ = nullptr;
    std::unique_ptr<THtmlHelpUnit> unit_;
    std::unique_ptr<THelpKeys> keys_;
};

/// Gives each window its help keyword: the main window "cz/hlavniokno.html", the settings
/// dialog "cz/nastaveni.html" and its style page "cz/styly.html", the About dialog
/// "cz/o_programu.html".
void SetHelpKeywords(KavroWindows& windows);

} // namespace kavro::gui
