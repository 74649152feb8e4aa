/*
 * Shows the job in work and turns attempts to dismiss the dialog into requests to cancel. The
 * button, the close box and Esc all end in buttonZrusitClick(), which raises the session's flag
 * and leaves the window open, so the code that showed the dialog has to hide it.
 */
#include "FormPrubeh.h"

#include "Icons.h"
#include "KavroProgram.h"
#include "ui_FormPrubeh.h"

#include <QCloseEvent>
#include <QFileInfo>

namespace kavro::gui {

TFormPrubeh::TFormPrubeh(KavroProgram& program, QWidget* parent)
    : QDialog(parent), program_(program), ui_(std::make_unique<Ui::TFormPrubeh>()) {
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint);
    ui_->buttonZrusit->setIcon(ThemeIcon(IconAbort));
    connect(ui_->buttonZrusit, &QPushButton::clicked, this, [this] { buttonZrusitClick(); });
}

// Defined here because destroying the unique_ptr needs the complete Ui type, which the header only
// declares.
TFormPrubeh::~TFormPrubeh() = default;

void TFormPrubeh::Zobrazit() {
    ui_->progressPrubeh->setValue(0);
}

void TFormPrubeh::buttonZrusitClick() {
    program_.Session().CancelFlag() = true;
}

void TFormPrubeh::ShowJob(const QString& source, const QString& target) {
    const QString sourceName = QFileInfo(source).fileName();
    const QString targetName = QFileInfo(target).fileName();
    ui_->labelZdrojN->setText(sourceName);
    ui_->labelZdrojN->setToolTip(sourceName);
    ui_->labelCilN->setText(targetName);
    ui_->labelCilN->setToolTip(targetName);
}

void TFormPrubeh::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example on restoring a minimised
    // window; resetting the bar then would lose the progress shown.
    if (!event->spontaneous()) Zobrazit();
}

// The close box and Esc cancel like the button; the command hides the dialog.
void TFormPrubeh::closeEvent(QCloseEvent* event) {
    event->ignore();
    buttonZrusitClick();
}

void TFormPrubeh::reject() {
    buttonZrusitClick();
}

} // namespace kavro::gui
