// The About dialog TAboutForm. For now only its name, its caption and the entry point the main
// window calls; the dialog's controls and behaviour come with its own form.
#pragma once

#include <QDialog>

namespace kavro::gui {

struct KavroProgram;

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    TAboutForm(KavroProgram& program, QWidget* parent);

    /// Shows the dialog modally.
    void ShowModal();

private:
    KavroProgram& program_;
};

} // namespace kavro::gui
