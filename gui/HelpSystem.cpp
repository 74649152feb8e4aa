/*
 * Wires the help viewer to the running program: the loaded library becomes an engine, the engine
 * goes to the help unit, and an application-wide event filter serves the help keys. The interface
 * language, the dialogs and the active window are reached through callbacks, so they are looked up
 * when needed, not at construction. Constructor and destructor both use qApp, so the QApplication
 * must outlive this object.
 */
#include "HelpSystem.h"

#include "AboutForm.h"
#include "KavroProgram.h"
#include "KavroWindows.h"
#include "MainForm.h"
#include "NastaveniForm.h"
#include "app/ProgramFiles.h"
#include "base/FileNames.h"

#include <QApplication>

namespace kavro::gui {
namespace {

// Keeps the trailing slash: "/opt/kavro/kavro.chm" gives "/opt/kavro/", and a name without a slash
// gives an empty text.
std::string FolderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

THelpSystem::THelpSystem(KavroProgram& program, const char* libraryName) : program_(program) {
    manager_.HelpFile = program.HelpFile();
    manager_.ActiveWindow = [] { return reinterpret_cast<WindowId>(QApplication::activeWindow()); };
    std::unique_ptr<TQtHtmlHelpEngine> engine;
    if (std::unique_ptr<TChmLibrary> library = TChmLibrary::Load(libraryName)) {
        engine = std::make_unique<TQtHtmlHelpEngine>(
            std::move(library),
            [&program] {
                // Without a translator, as before start-up or after closing, the interface counts
                // as Czech.
                return !program.Translator() ||
                       IsCzechInterface(program.Translator()->LanguageFile(),
                                        program.Translator()->LanguageInfo().Language);
            },
            [&program](const QUrl& url) { program.UserDialogs().OpenUrl(url); });
        // Taken before the engine moves into the unit, which owns it from then on; it stays null
        // when no library was loaded.
        engine_ = engine.get();
    }
    THelpFileLookup lookup{FolderOf(ProgramFilesIn(program.StartUp().ProgramDir).HelpFile),
                           RegularFileExists};
    unit_ = std::make_unique<THtmlHelpUnit>(
        manager_, std::move(engine), std::move(lookup),
        [&program](const std::string& text, const std::string& title) {
            program.UserDialogs().Warning(nullptr, QString::fromStdString(title),
                                          QString::fromStdString(text));
        });
    keys_ = std::make_unique<THelpKeys>(manager_, nullptr);
    qApp->installEventFilter(keys_.get());
}

THelpSystem::~THelpSystem() {
    // The filter goes first, so that no event reaches keys_ during the shutdown; clearing engine_
    // before Finish() makes Engine() return null from then on.
    qApp->removeEventFilter(keys_.get());
    engine_ = nullptr;
    unit_->Finish();
}

void SetHelpKeywords(KavroWindows& windows) {
    windows.MainForm->setProperty(THelpKeys::KeywordProperty, "cz/hlavniokno.html");
    windows.NastaveniForm->setProperty(THelpKeys::KeywordProperty, "cz/nastaveni.html");
    if (auto* styles = windows.NastaveniForm->findChild<QWidget*>(QStringLiteral("tabStyl")))
        styles->setProperty(THelpKeys::KeywordProperty, "cz/styly.html");
    windows.AboutForm->setProperty(THelpKeys::KeywordProperty, "cz/o_programu.html");
}

} // namespace kavro::gui
