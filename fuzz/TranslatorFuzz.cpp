// The template and language-file parser with the component walk: the input is read once as the
// template (with a shipped language file) and once as a language file (with the shipped
// template); a number that does not convert is reported, nothing crashes.
#include "FuzzSupport.h"

#include "base/Errors.h"
#include "i18n/ListMessage.h"
#include "i18n/Messages.h"
#include "i18n/QorTranslator.h"

#include <memory>

namespace {

using namespace kavro;

/// A component that owns what it is given and takes every property by the kind it was given.
class Component : public TranslatableComponent {
public:
    Component(std::string name, PropertyKind kind) : name_(std::move(name)), kind_(kind) {}
    Component& Own(std::string name, PropertyKind kind) {
        owned_.push_back(std::make_shared<Component>(std::move(name), kind));
        return *owned_.back();
    }
    std::string_view ComponentName() const override { return name_; }
    std::vector<std::shared_ptr<TranslatableComponent>> OwnedComponents() override {
        return {owned_.begin(), owned_.end()};
    }
    std::optional<PropertyKind> FindProperty(std::string_view) override { return kind_; }
    void SetTextProperty(std::string_view, const std::string&) override {}
    void SetIntegerProperty(std::string_view, std::int32_t) override {}
    void SetStringListProperty(std::string_view, const std::vector<std::string>&) override {}

private:
    std::string name_;
    PropertyKind kind_;
    std::vector<std::shared_ptr<Component>> owned_;
};

void Exercise(const std::string& templatePath, const std::string& languagePath) {
    TQorTranslator translator;
    try {
        translator.LoadTemplate(templatePath);
        translator.SetLanguageFile(languagePath);
        Component app("Application", PropertyKind::Text);
        Component& form = app.Own("MainForm", PropertyKind::Text);
        form.Own("comboProgJazyk", PropertyKind::StringList);
        form.Own("editJazyk", PropertyKind::Integer);
        app.Own("NastaveniForm", PropertyKind::Other);
        translator.Translate(app);
        (void)TranslateListMessage(translator, MessageText(Msg::ClassNameList));
        (void)translator.TranslateText(MessageText(Msg::FileConverted));
    } catch (const EConvertError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const testing::TempDir folder;
    static const std::string input = folder.Write("input");
    const std::string& program = fuzz::ProgramFolder();
    testing::WriteFile(input, std::string(fuzz::AsText(data, size)));
    Exercise(input, program + "jazyky/czech.lng");
    Exercise(program + "jazyky/kavro25.lnd", input);
    return 0;
}
