/*
 * Links the core, which speaks Windows-1250 and throws exceptions, to windows that need QStrings
 * and message boxes. Texts pass through the session's translation before they are converted, and
 * caught errors go through ErrorText() to ShowMessage().
 */
#include "KavroProgram.h"

#include "Cp1250.h"
#include "base/Codepage.h"
#include "base/Errors.h"

namespace kavro::gui {

void KavroProgram::LoadLanguageFile(QWidget* parent, const std::string& path) {
    TQorTranslator* translator = session_.Translator();
    if (translator == nullptr) return;
    try {
        translator->SetLanguageFile(path);
    } catch (const EConvertError& e) {
        ShowMessage(parent, ErrorText(e));
    }
}

QString KavroProgram::Tr(Msg id) {
    return Tr(MessageText(id));
}

QString KavroProgram::Tr(const std::string& czech) {
    return FromCp1250(session_.Translate(czech));
}

void KavroProgram::ShowMessage(QWidget* parent, const QString& text) {
    dialogs_.Message(parent, FromCp1250(ApplicationTitle()), text);
}

// Catches only what derives from std::exception; the handler's work up to the throw is not undone.
void KavroProgram::Guard(QWidget* parent, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        ShowMessage(parent, ErrorText(e));
    }
}

QString ErrorText(const std::exception& e) {
    const std::string_view what = e.what();
    // Plain ASCII reads the same either way. The Windows-1250 byte E8 (č) followed by an ASCII
    // letter is not valid UTF-8, so such a text is taken as Windows-1250.
    return IsValidUtf8(what) ? QString::fromUtf8(what.data(), static_cast<qsizetype>(what.size()))
                             : FromCp1250(what);
}

} // namespace kavro::gui
