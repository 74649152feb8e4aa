#include "AboutForm.h"

#include "KavroProgram.h"

namespace kavro::gui {

TAboutForm::TAboutForm(KavroProgram& program, QWidget* parent)
    : QDialog(parent), program_(program) {
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("Kavro"));
}

void TAboutForm::ShowModal() {
    exec();
}

} // namespace kavro::gui
