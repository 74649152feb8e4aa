// The HTML Help viewer and the small help manager that hands it the help requests of all
// windows: F1 on a window or control with a help keyword, the table of contents, a topic, a
// context number. The viewer passes every request to the help engine as one command.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace kavro {

/// The window on whose behalf a request runs; 0 for none.
using WindowId = std::uintptr_t;

/// The engine's commands, with the numbers of the HTML Help interface.
enum THtmlHelpCommand : unsigned {
    HH_DISPLAY_TOPIC = 0,
    HH_DISPLAY_TOC = 1,
    HH_DISPLAY_INDEX = 2,
    HH_HELP_CONTEXT = 15,
    HH_CLOSE_ALL = 18,
};

/// A command's data value: 0, a context number, or the keyword of an index request.
using THtmlHelpData = std::variant<std::uint32_t, std::string>;

/// The help engine: one entry point, as the HTML Help interface has it. `file` is empty for
/// "no file" (the closing of all help windows).
class THtmlHelpEngine {
public:
    virtual ~THtmlHelpEngine() = default;
    virtual void HtmlHelp(WindowId window, const std::string& file, THtmlHelpCommand command,
                          const THtmlHelpData& data) = 0;
};

/// What a viewer asks of the help manager.
class IHelpManager {
public:
    virtual ~IHelpManager() = default;
    virtual WindowId GetHandle() = 0;
    /// The help file of the request in work, or the application's.
    virtual std::string GetHelpFile() = 0;
    virtual void Release(int viewerId) = 0;
};

/// A viewer registered with the help manager.
class ICustomHelpViewer {
public:
    virtual ~ICustomHelpViewer() = default;
    virtual std::string GetViewerName() = 0;
    virtual int UnderstandsKeyword(const std::string& keyword) = 0;
    /// A new list for the caller, who owns it.
    virtual std::unique_ptr<std::vector<std::string>>
    GetHelpStrings(const std::string& keyword) = 0;
    virtual bool CanShowTableOfContents() = 0;
    virtual void ShowTableOfContents() = 0;
    virtual void ShowHelp(const std::string& keyword) = 0;
    virtual void NotifyID(int viewerId) = 0;
    virtual void SoftShutDown() = 0;
    virtual void ShutDown() = 0;
};

/// The topic and context requests of a viewer.
class IExtendedHelpViewer {
public:
    virtual ~IExtendedHelpViewer() = default;
    virtual bool UnderstandsTopic(const std::string& topic) = 0;
    virtual void DisplayTopic(const std::string& topic) = 0;
    virtual bool UnderstandsContext(std::int32_t contextId, const std::string& helpFile) = 0;
    virtual void DisplayHelpContext(std::int32_t contextId, const std::string& helpFile) = 0;
};

/// Chooses among several viewers; the answer is a position in the sorted list it is given.
class IHelpSelector {
public:
    virtual ~IHelpSelector() = default;
    virtual int SelectKeyword(const std::vector<std::string>& keywords) = 0;
    virtual int TableOfContents(const std::vector<std::string>& contents) = 0;
};

/// Finds help files: a relative name is looked up in the current directory first, then in the
/// program's folder. Tests give their own.
struct THelpFileLookup {
    std::string ProgramDir;                         ///< ends in "/"; empty looks nowhere else
    std::function<bool(const std::string&)> Exists; ///< a regular file exists at the path
};

class TLumHelpViewer final : public ICustomHelpViewer, public IExtendedHelpViewer {
public:
    static constexpr const char* ViewerName = "HtmlHelp";

    /// `engine` may be null: an engine without its entry point; then nothing is shown.
    TLumHelpViewer(THtmlHelpEngine* engine, THelpFileLookup lookup,
                   std::function<std::string()> applicationHelpFile);

    std::string GetViewerName() override { return ViewerName; }
    int UnderstandsKeyword(const std::string&) override { return 1; }
    std::unique_ptr<std::vector<std::string>> GetHelpStrings(const std::string& keyword) override;
    bool CanShowTableOfContents() override { return true; }
    void ShowTableOfContents() override;
    void ShowHelp(const std::string& keyword) override;
    void NotifyID(int viewerId) override { ViewerId = viewerId; }
    void SoftShutDown() override;
    void ShutDown() override;

    bool UnderstandsTopic(const std::string&) override { return true; }
    void DisplayTopic(const std::string& topic) override;
    bool UnderstandsContext(std::int32_t, const std::string&) override { return true; }
    void DisplayHelpContext(std::int32_t contextId, const std::string& helpFile) override;

    /// The help file of a request: `name` when given, else the manager's, else the
    /// application's; empty when no file of that name is found.
    std::string ResolveHelpFile(const std::string& name = {}) const;

    std::int32_t ViewerId = 0;
    IHelpManager* HelpManager = nullptr;

private:
    void Show(const std::string& file, THtmlHelpCommand command, const THtmlHelpData& data);

    THtmlHelpEngine* Engine_;
    THelpFileLookup Lookup_;
    std::function<std::string()> ApplicationHelpFile_;
};

class TLumHelpSelector final : public IHelpSelector {
public:
    explicit TLumHelpSelector(const TLumHelpViewer& viewer) : Viewer_(viewer) {}
    int SelectKeyword(const std::vector<std::string>&) override { return Viewer_.ViewerId - 1; }
    int TableOfContents(const std::vector<std::string>&) override { return Viewer_.ViewerId - 1; }

private:
    const TLumHelpViewer& Viewer_;
};

/// The program's help manager: viewers numbered from 1 in the order of registration, the
/// application's help file, and the requests of the windows.
class THelpManager final : public IHelpManager {
public:
    std::string HelpFile;                   ///< the application's help file name ("kavro.chm")
    std::function<WindowId()> ActiveWindow; ///< the window requests run for; none gives 0
    IHelpSelector* HelpSelector = nullptr;

    /// Registers a viewer; it is told its identifier at once. The answer is the manager itself,
    /// which the viewer keeps until it is released.
    IHelpManager* RegisterViewer(std::shared_ptr<ICustomHelpViewer> viewer);

    WindowId GetHandle() override { return ActiveWindow ? ActiveWindow() : 0; }
    std::string GetHelpFile() override { return HelpFile; }
    void Release(int viewerId) override;

    /// F1 on a window or control with this help keyword.
    void KeywordHelp(const std::string& keyword);
    void ShowTableOfContents();
    void ShowTopic(const std::string& topic);
    void ContextHelp(std::int32_t contextId, const std::string& helpFile);
    /// Tells every viewer to shut down, as the program ends.
    void ShutDown();

private:
    struct Registered {
        int Id;
        std::shared_ptr<ICustomHelpViewer> Viewer;
    };
    using Candidates = std::vector<std::pair<std::string, ICustomHelpViewer*>>;
    using SelectorQuestion = int (IHelpSelector::*)(const std::vector<std::string>&);
    /// The one candidate, or the one the selector picks among several; null for none.
    ICustomHelpViewer* Choose(Candidates& candidates, SelectorQuestion question);
    std::vector<Registered> Viewers_;
    int NextId_ = 1;
};

/// The help of the program as a whole: the engine loaded at start-up, before any window
/// exists, the viewer and its selector registered with the manager, and all of it taken down
/// when the program ends.
class THtmlHelpUnit {
public:
    static constexpr const char* WarningText =
        "Unable to view HTML help (*.chm). Install the chmlib library (package libchm1).";
    static constexpr const char* WarningTitle = "Warning!";

    /// `engine` is the loaded engine, or null when it could not be loaded; `warn` shows the
    /// warning box (text, title) once in that case and start-up goes on.
    THtmlHelpUnit(THelpManager& manager, std::unique_ptr<THtmlHelpEngine> engine,
                  THelpFileLookup lookup,
                  const std::function<void(const std::string&, const std::string&)>& warn);
    ~THtmlHelpUnit();
    THtmlHelpUnit(const THtmlHelpUnit&) = delete;
    THtmlHelpUnit& operator=(const THtmlHelpUnit&) = delete;

    bool Loaded() const { return Engine_ != nullptr; }
    TLumHelpViewer* Viewer() const { return Viewer_.get(); }
    /// Closes the help windows, releases the viewer and drops the engine; the destructor
    /// does it when it has not run.
    void Finish();

private:
    THelpManager& Manager_;
    std::unique_ptr<THtmlHelpEngine> Engine_;
    std::shared_ptr<TLumHelpViewer> Viewer_;
    std::unique_ptr<TLumHelpSelector> Selector_;
};

} // namespace kavro
