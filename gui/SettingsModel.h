// The settings as the windows share them: every window reads them here and writes them through a
// setter, and the windows that show a setting follow changed().
#pragma once

#include "settings/Settings.h"

#include <QObject>
#include <cstdint>
#include <string>

namespace kavro::gui {

class SettingsModel : public QObject {
    Q_OBJECT
public:
    /// A model of `settings`, which outlives it (the session's own).
    explicit SettingsModel(TSettings& settings, QObject* parent = nullptr)
        : QObject(parent), settings_(settings) {}

    const TSettings& Values() const { return settings_; }

    /// Each setter emits changed() once when the value differs, and nothing when it is equal.
    void SetStyleName(const std::string& name) { Set(settings_.StyleName, name); }
    void SetUiLanguageFile(const std::string& file) { Set(settings_.UiLanguageFile, file); }
    void SetDefaultSourceLanguage(std::int32_t language) {
        Set(settings_.DefaultSourceLanguage, language);
    }
    void SetSourceGrammar(const std::string& grammar) { Set(settings_.SourceGrammar, grammar); }
    void SetHtmlExtension(const std::string& extension) { Set(settings_.HtmlExtension, extension); }
    void SetUseXhtml(bool useXhtml) { Set(settings_.UseXhtml, useXhtml); }
    void SetHighlightMethod(std::uint8_t method) { Set(settings_.HighlightMethod, method); }
    void SetSourceEncoding(TSourceEncoding encoding) { Set(settings_.SourceEncoding, encoding); }
    void SetCopyWithoutBackground(bool without) { Set(settings_.CopyWithoutBackground, without); }
    void SetPrintRules(bool printRules) { Set(settings_.PrintRules, printRules); }
    void SetLineNumbers(bool numbers) { Set(settings_.LineNumbers, numbers); }
    void SetTabWidth(unsigned width) { Set(settings_.TabWidth, width); }
    void SetFragment(bool fragment) { Set(settings_.Fragment, fragment); }

signals:
    /// A setting has a new value.
    void changed();

private:
    template <typename T, typename V>
    void Set(T& field, const V& value) {
        if (field == value) return;
        field = value;
        emit changed();
    }

    TSettings& settings_;
};

} // namespace kavro::gui
