/*
 * Hands help requests to a registered viewer and turns them into engine commands. For a keyword or
 * the contents, the manager gathers the viewers that can serve it and lets the selector pick among
 * several; a topic or context number goes to the first viewer that accepts it. The viewer finds
 * the help file, asking the manager first when it has one, and then calls the engine. The unit
 * wires engine, viewer and selector together and keeps a reference to the manager, which must
 * therefore outlive it.
 */
#include "help/LumHTMLHelp.h"

#include <algorithm>

namespace kavro {

TLumHelpViewer::TLumHelpViewer(THtmlHelpEngine* engine, THelpFileLookup lookup,
                               std::function<std::string()> applicationHelpFile)
    : Engine_(engine), Lookup_(std::move(lookup)),
      ApplicationHelpFile_(std::move(applicationHelpFile)) {}

std::unique_ptr<std::vector<std::string>>
TLumHelpViewer::GetHelpStrings(const std::string& keyword) {
    auto strings = std::make_unique<std::vector<std::string>>();
    strings->push_back(std::string(ViewerName) + ": " + keyword);
    return strings;
}

// An empty name falls back to the manager's file, then to the application's. With "kavro.chm" and
// the program folder "/opt/kavro/", the name is tried as it stands and then as
// "/opt/kavro/kavro.chm"; an absolute path gets only the first try. When nothing is found the
// result is empty, and Show drops the request.
std::string TLumHelpViewer::ResolveHelpFile(const std::string& name) const {
    std::string file = name;
    if (file.empty() && HelpManager != nullptr) file = HelpManager->GetHelpFile();
    if (file.empty() && ApplicationHelpFile_) file = ApplicationHelpFile_();
    if (file.empty() || !Lookup_.Exists) return {};
    if (Lookup_.Exists(file)) return file;
    // A program started from a desktop menu runs in the user's folder: a relative name is
    // found beside the program too.
    if (file.front() != '/' && !Lookup_.ProgramDir.empty() &&
        Lookup_.Exists(Lookup_.ProgramDir + file)) {
        return Lookup_.ProgramDir + file;
    }
    return {};
}

void TLumHelpViewer::Show(const std::string& file, THtmlHelpCommand command,
                          const THtmlHelpData& data) {
    if (Engine_ == nullptr || file.empty()) return;
    WindowId window = HelpManager != nullptr ? HelpManager->GetHandle() : 0;
    Engine_->HtmlHelp(window, file, command, data);
}

void TLumHelpViewer::ShowTableOfContents() {
    Show(ResolveHelpFile(), HH_DISPLAY_TOC, std::uint32_t{0});
}

void TLumHelpViewer::ShowHelp(const std::string& keyword) {
    Show(ResolveHelpFile(), HH_DISPLAY_INDEX, keyword);
}

void TLumHelpViewer::DisplayTopic(const std::string& topic) {
    std::string file = ResolveHelpFile();
    // Tested here because the topic suffix would turn an empty name into a non-empty one, which
    // Show would let through.
    if (file.empty()) return;
    Show(file + " ::/" + topic, HH_DISPLAY_TOPIC, std::uint32_t{0});
}

void TLumHelpViewer::DisplayHelpContext(std::int32_t contextId, const std::string& helpFile) {
    Show(ResolveHelpFile(helpFile), HH_HELP_CONTEXT, static_cast<std::uint32_t>(contextId));
}

void TLumHelpViewer::SoftShutDown() {
    // Show refuses an empty file name, so the closing command goes to the engine directly.
    if (Engine_ != nullptr) Engine_->HtmlHelp(0, {}, HH_CLOSE_ALL, std::uint32_t{0});
}

void TLumHelpViewer::ShutDown() {
    SoftShutDown();
    HelpManager = nullptr;
}

IHelpManager* THelpManager::RegisterViewer(std::shared_ptr<ICustomHelpViewer> viewer) {
    int id = NextId_++;
    Viewers_.push_back({id, viewer});
    viewer->NotifyID(id);
    return this;
}

void THelpManager::Release(int viewerId) {
    std::erase_if(Viewers_, [viewerId](const Registered& r) { return r.Id == viewerId; });
}

// A single candidate wins without a question, so the selector matters only from two texts on. One
// viewer may stand behind several texts. Without a selector, or with an answer outside the list,
// such as 2 for two texts, nothing is shown.
ICustomHelpViewer* THelpManager::Choose(Candidates& candidates, SelectorQuestion question) {
    if (candidates.empty()) return nullptr;
    if (candidates.size() == 1) return candidates.front().second;
    // The selector answers a position in the sorted list of the candidates' texts.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    if (HelpSelector == nullptr) return nullptr;
    std::vector<std::string> texts;
    for (const auto& c : candidates)
        texts.push_back(c.first);
    int answer = (HelpSelector->*question)(texts);
    if (answer < 0 || static_cast<std::size_t>(answer) >= candidates.size()) return nullptr;
    return candidates[static_cast<std::size_t>(answer)].second;
}

void THelpManager::KeywordHelp(const std::string& keyword) {
    // Every help string of every viewer that knows the keyword.
    Candidates candidates;
    for (const Registered& r : Viewers_) {
        if (r.Viewer->UnderstandsKeyword(keyword) <= 0) continue;
        auto strings = r.Viewer->GetHelpStrings(keyword);
        if (!strings) continue;
        for (std::string& s : *strings)
            candidates.emplace_back(std::move(s), r.Viewer.get());
    }
    ICustomHelpViewer* chosen = Choose(candidates, &IHelpSelector::SelectKeyword);
    if (chosen != nullptr) chosen->ShowHelp(keyword);
}

void THelpManager::ShowTableOfContents() {
    Candidates candidates;
    for (const Registered& r : Viewers_)
        if (r.Viewer->CanShowTableOfContents())
            candidates.emplace_back(r.Viewer->GetViewerName(), r.Viewer.get());
    ICustomHelpViewer* chosen = Choose(candidates, &IHelpSelector::TableOfContents);
    if (chosen != nullptr) chosen->ShowTableOfContents();
}

void THelpManager::ShowTopic(const std::string& topic) {
    for (const Registered& r : Viewers_) {
        auto* extended = dynamic_cast<IExtendedHelpViewer*>(r.Viewer.get());
        if (extended != nullptr && extended->UnderstandsTopic(topic)) {
            extended->DisplayTopic(topic);
            return;
        }
    }
}

void THelpManager::ContextHelp(std::int32_t contextId, const std::string& helpFile) {
    for (const Registered& r : Viewers_) {
        auto* extended = dynamic_cast<IExtendedHelpViewer*>(r.Viewer.get());
        if (extended != nullptr && extended->UnderstandsContext(contextId, helpFile)) {
            extended->DisplayHelpContext(contextId, helpFile);
            return;
        }
    }
}

void THelpManager::ShutDown() {
    // Emptying the list first lets a viewer call Release from its ShutDown without disturbing the
    // loop, and the local list keeps its share in the viewers until all have been told.
    std::vector<Registered> viewers = std::move(Viewers_);
    Viewers_.clear();
    for (const Registered& r : viewers)
        r.Viewer->ShutDown();
}

THtmlHelpUnit::THtmlHelpUnit(
    THelpManager& manager, std::unique_ptr<THtmlHelpEngine> engine, THelpFileLookup lookup,
    const std::function<void(const std::string&, const std::string&)>& warn)
    : Manager_(manager), Engine_(std::move(engine)) {
    if (!Engine_) {
        if (warn) warn(WarningText, WarningTitle);
        return;
    }
    // The callback reads HelpFile at each call, so a name set after start-up still counts.
    Viewer_ = std::make_shared<TLumHelpViewer>(Engine_.get(), std::move(lookup),
                                               [&manager] { return manager.HelpFile; });
    Viewer_->HelpManager = Manager_.RegisterViewer(Viewer_);
    Selector_ = std::make_unique<TLumHelpSelector>(*Viewer_);
    Manager_.HelpSelector = Selector_.get();
}

THtmlHelpUnit::~THtmlHelpUnit() {
    Finish();
}

// A second run does nothing, as Engine_ is null by then. A viewer already shut down through the
// manager has no HelpManager left, so closing and releasing are skipped for it.
void THtmlHelpUnit::Finish() {
    if (!Engine_) return;
    if (Viewer_ && Viewer_->HelpManager != nullptr) {
        Viewer_->SoftShutDown();
        Viewer_->HelpManager->Release(Viewer_->ViewerId);
        Viewer_->HelpManager = nullptr;
    }
    // Cleared only while it is still this unit's selector; one set by others stays.
    if (Manager_.HelpSelector == Selector_.get()) Manager_.HelpSelector = nullptr;
    // The order matters: the selector refers to the viewer, and the viewer holds a plain pointer
    // to the engine.
    Selector_.reset();
    Viewer_.reset();
    Engine_.reset();
}

} // namespace kavro
