// The language editor Vosket: finding it through its per-machine entry, registering this
// program's template in its programs.ini, and starting it on one file.
#pragma once

#include <string>

namespace kavro {

/// The per-machine entry that names the editor's folder. The desktop program keeps it in the
/// system-scope settings "Dovrane"/"Vosket"; tests use a fake.
class EditorRegistration {
public:
    virtual ~EditorRegistration() = default;
    /// Whether the entry exists (opened without creating it).
    virtual bool Exists() = 0;
    /// The value "Path", empty when it is missing. Throws KavroError
    /// "Invalid data type for 'Path'" when the value is there but is not a text.
    virtual std::string Path() = 0;
    /// Removes the entry; a failure to remove is ignored.
    virtual void Remove() = 0;
};

/// The editor's executable in its folder.
inline constexpr const char* EditorExecutableName = "vosket";
/// The program list in the editor's folder.
inline constexpr const char* EditorProgramListName = "programs.ini";

/// The editor's folder exactly as registered, or empty when the editor is not installed. A folder
/// without the editor's executable removes the entry.
std::string GetEditorPath(EditorRegistration& registration);

/// Whether programs.ini has a line whose template file name equals that of `templatePath`
/// (file names only, without regard to ASCII case). False when the editor is not installed.
/// Throws EInOutError when the list cannot be read (a missing list: "File not found: %s").
bool IsTemplateRegistered(EditorRegistration& registration, const std::string& templatePath);

/// Appends "caption = template;program" and CR LF to programs.ini; nothing when the editor is not
/// installed. The list is never created: a missing one throws EInOutError "File not found: %s",
/// another failure "Unable to write to %s: <reason>". A last line without its line end gets one
/// first.
void RegisterTemplate(EditorRegistration& registration, const std::string& caption,
                      const std::string& templatePath, const std::string& programPath);

/// What the hand-off needs from the desktop: a message box and a detached start.
class EditorHost {
public:
    virtual ~EditorHost() = default;
    /// Shows a message (already translated) in a plain message box.
    virtual void ShowMessage(const std::string& text) = 0;
    /// Starts `program` with the one argument `argument`, without waiting; failures are silent.
    virtual void StartDetached(const std::string& program, const std::string& argument) = 0;
};

/// Where the program and its files are, for the hand-off.
struct EditorRequest {
    std::string TemplateFile;         ///< the full path of this program's template kavro25.lnd
    std::string ProgramPath;          ///< the running executable
    std::string ApplicationTitle;     ///< the caption of the registration, before " 2.5"
    std::string FileToOpen;           ///< the template or a language file, full path
    std::string EditorMissingMessage; ///< the translated "not installed" message
};

/// Finds the editor (or shows the message and stops), registers the template when it is not yet
/// registered, and starts the editor on the file. The errors of the two list operations propagate.
void OpenLanguageEditor(EditorRegistration& registration, EditorHost& host,
                        const EditorRequest& request);

} // namespace kavro
