// The translator: a template of translatable items, a language file with their translations, and
// the walk that sets translated component properties by path.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavro {

enum TTemplateItemKind : std::uint8_t {
    ikSection = 0,
    ikComponent = 1,
    ikMessage = 2,
    ikComment = 3,
};

struct TTemplateItem {
    TTemplateItemKind Kind = ikSection;
    std::int32_t ID = 0;
    std::string Text;        ///< the property path, or the Czech source text of a message
    std::int32_t Number = 0; ///< a numeric token of the template line; stored, not used
    std::string Translation;
};
using TLanguageTemplate = std::vector<TTemplateItem>;

struct TLanguageInfo {
    std::string Language, Version, Author, Definition;
};
struct TTemplateInfo {
    std::string ProgramName, Version, Author;
};

/// The kinds of property the translator can set.
enum class PropertyKind { Text, Integer, StringList, Other };

/// A named component that owns other components and exposes properties by name. The application
/// object is the root of every path; forms are the components it owns. The Qt layer implements it
/// over widgets, tests with a small fake.
class TranslatableComponent {
public:
    virtual ~TranslatableComponent() = default;
    virtual std::string_view ComponentName() const = 0;
    /// The components this one owns (a form owns every control designed on it). The caller
    /// shares in their ownership: each stays valid for as long as the caller holds it, whatever
    /// this component does afterwards, a later call included.
    virtual std::vector<std::shared_ptr<TranslatableComponent>> OwnedComponents() = 0;
    /// The kind of the published property named `name` (compared without regard to ASCII case),
    /// or nothing when there is none.
    virtual std::optional<PropertyKind> FindProperty(std::string_view name) = 0;
    virtual void SetTextProperty(std::string_view name, const std::string& value) = 0;
    virtual void SetIntegerProperty(std::string_view name, std::int32_t value) = 0;
    virtual void SetStringListProperty(std::string_view name,
                                       const std::vector<std::string>& lines) = 0;
};

class TQorTranslator {
public:
    using NotifyEvent = std::function<void(TQorTranslator& sender)>;

    /// Parses a template file into TemplateItems; a path that names no file changes nothing.
    /// Throws EConvertError for a number that does not convert, naming the file and the line (the
    /// lines before it stay parsed, neither flag changes) and EInOutError when the file cannot be
    /// read (nothing changes). SetLanguageFile, Translate and TranslateText raise the same errors
    /// from the files they read (for a language file, as SetLanguageFile says).
    void LoadTemplate(const std::string& path);

    const std::string& LanguageFile() const { return LanguageFile_; }
    /// Stores the path and reads the language file at once. A line whose number does not
    /// convert is passed over; the file still counts as read, with every other line in effect,
    /// and the first such line is then raised as EConvertError.
    void SetLanguageFile(const std::string& path);

    const std::string& Separator() const { return Separator_; }
    /// A value that is empty after trimming blanks stores ",".
    void SetSeparator(const std::string& value);

    const std::vector<std::string>& Template() const { return Template_; }
    void SetTemplate(const std::vector<std::string>& lines);

    /// Sets every translated component property below `application`, between the two events.
    void Translate(TranslatableComponent& application);
    /// Walks `path` (form.component.property, names without regard to ASCII case) from
    /// `application` through owned components and sets the property to `value` by its kind; an
    /// empty value or a name that is not found sets nothing.
    void ApplyComponentItem(TranslatableComponent& application, std::string_view path,
                            const std::string& value);
    /// The translation of a message by its exact Czech text; the text itself when it is not
    /// listed or the language file gives it no translation.
    std::string TranslateText(const std::string& source);

    const TLanguageInfo& LanguageInfo() const { return LanguageInfo_; }
    const TTemplateInfo& TemplateInfo() const { return TemplateInfo_; }
    const TLanguageTemplate& TemplateItems() const { return TemplateItems_; }
    bool LanguageLoaded() const { return LanguageLoaded_; }
    bool TemplateParsed() const { return TemplateParsed_; }

    NotifyEvent OnBeforeTranslation;
    NotifyEvent OnAfterTranslation;

private:
    void ParseTemplate();
    /// `source` names the lines' file in an error; "" for the Template lines.
    void ParseTemplateLines(const std::vector<std::string>& lines, const std::string& source);
    void LoadLanguage();
    void EnsureLoaded();

    std::string LanguageFile_;
    bool LanguageLoaded_ = false;
    TLanguageTemplate TemplateItems_;
    bool TemplateParsed_ = false;
    std::string Separator_;
    std::vector<std::string> Template_;
    TLanguageInfo LanguageInfo_;
    TTemplateInfo TemplateInfo_;
};

} // namespace kavro
