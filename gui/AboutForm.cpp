/*
 * Fills the About dialog and opens its links. The constructor sets what is fixed for a build:
 * version, contact captions, font sizes and pictures. Each time the program shows the dialog,
 * showEvent has Zobrazit refresh the date and the language texts, then fits the size and centres
 * the window on its parent. Clicks on the two link labels arrive through eventFilter, which passes
 * the label to PrejdiNaEmailNeboWww.
 */
#include "AboutForm.h"

#include "Cp1250.h"
#include "KavroProgram.h"
#include "QtOwnTexts.h"
#include "kavro/BuildConfig.h"
#include "ui_AboutForm.h"

#include <QDate>
#include <QMouseEvent>
#include <QStyle>

// The dialog's pictures are linked into a static library: Qt registers them on request.
static void InitAboutResources() {
    // Q_INIT_RESOURCE declares a function of the global namespace, so it cannot be used inside
    // kavro::gui.
    Q_INIT_RESOURCE(AboutForm);
}

namespace kavro::gui {
namespace {

/// Designer gives fonts in points; these labels are drawn at a size in pixels.
void SetPixelSize(QLabel* label, int pixels) {
    // The font is changed as a copy and set again, which keeps the family and weight chosen in
    // Designer.
    QFont font = label->font();
    font.setPixelSize(pixels);
    label->setFont(font);
}

/// The translator keeps line breaks as CR LF; a label breaks at LF.
QString LabelText(const std::string& text) {
    QString shown = FromCp1250(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

} // namespace

TAboutForm::TAboutForm(KavroProgram& program, QWidget* parent)
    : QDialog(parent), program_(program), ui_(std::make_unique<Ui::TAboutForm>()) {
    // Has to come before the pixmap from ":/about/" is loaded, or that path would not be found.
    InitAboutResources();
    ui_->setupUi(this);
    // setWindowFlags replaces the whole set, so the title bar and the close button must be named
    // again.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    SetPixelSize(ui_->labelNazevProgramu, 19);
    SetPixelSize(ui_->labelVerze, 13);
    SetPixelSize(ui_->labelVerze1, 13);
    SetPixelSize(ui_->labelVyrobcePriv, 16);
    ui_->ImageIkonaProgramu->setPixmap(QPixmap(QStringLiteral(":/about/kavro.png")));
    ui_->Image2->setPixmap(style()->standardIcon(QStyle::SP_FileDialogInfoView).pixmap(32, 32));
    ui_->Image1->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(32, 32));

    // The version and the maker's texts are the build's own; the link captions are the addresses
    // opened.
    ui_->labelVerze1->setText(QStringLiteral(KAVRO_VERSION));
    ui_->labelEmailPriv->setText(QStringLiteral(KAVRO_EMAIL));
    ui_->labelWwwPriv->setText(QStringLiteral(KAVRO_HOME_PAGE));
    // A QLabel has no clicked signal; the dialog watches the labels' mouse events instead.
    ui_->labelEmailPriv->installEventFilter(this);
    ui_->labelWwwPriv->installEventFilter(this);

    // Room for about three lines of the language's author.
    ui_->labelAutorJ->setFixedHeight(3 * ui_->labelAutorJ->fontMetrics().lineSpacing());
    ui_->PageControl->setMinimumSize(250, 130);
}

TAboutForm::~TAboutForm() = default;

void TAboutForm::ShowModal() {
    exec();
}

QString CompletionDateText(const QString& date, const QString& format,
                           const std::optional<QLocale>& locale) {
    // "2026-12-22" reads as ISO. "22. 12. 2026" fails there and reads by the second format, after
    // simplified() has reduced runs of blanks to one.
    QDate day = QDate::fromString(date, Qt::ISODate);
    if (!day.isValid()) day = QDate::fromString(date.simplified(), QStringLiteral("d. M. yyyy"));
    if (!day.isValid()) return date;
    return locale.value_or(QLocale::c()).toString(day, format);
}

void TAboutForm::Zobrazit() {
    ui_->labelDokoncenoPriv->setText(CompletionDateText(
        QStringLiteral(KAVRO_VERSION_DATE), program_.Tr(Msg::CompletionDateFormat),
        program_.Translator() ? InterfaceLocale(program_.Translator()->LanguageFile(),
                                                program_.Translator()->LanguageInfo().Language)
                              : QLocale(QLocale::Czech)));
    // Without a translator the three language labels keep the text they have.
    if (!program_.Translator()) return;
    const TLanguageInfo& info = program_.Translator()->LanguageInfo();
    ui_->labelJmenoJ->setText(LabelText(info.Language));
    ui_->labelVerzeJ->setText(LabelText(info.Version));
    ui_->labelAutorJ->setText(LabelText(info.Author));
}

void TAboutForm::PrejdiNaEmailNeboWww(QLabel* sender) {
    QString address = sender->text();
    // The caption itself is the address, so changing the text of a link label changes what it
    // opens.
    if (sender == ui_->labelEmailPriv) address.prepend(QStringLiteral("mailto:"));
    program_.UserDialogs().OpenUrl(QUrl(address));
}

void TAboutForm::showEvent(QShowEvent* event) {
    // A spontaneous event comes from the window system, for instance on restoring a minimized
    // window; the dialog then stays where the user moved it.
    if (!event->spontaneous()) {
        Zobrazit();
        // The new texts may need another size, and the centring below uses that size. With the
        // parent's centre at (500, 400), a frame of 300 x 200 goes to (350, 300).
        adjustSize();
        if (QWidget* main = parentWidget()) {
            const QRect frame = main->frameGeometry();
            move(frame.center() -
                 QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
        }
    }
    QDialog::showEvent(event);
}

bool TAboutForm::eventFilter(QObject* watched, QEvent* event) {
    // The type is tested before the cast to QMouseEvent. Returning true keeps the label from
    // handling the release as well.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        (watched == ui_->labelEmailPriv || watched == ui_->labelWwwPriv)) {
        PrejdiNaEmailNeboWww(static_cast<QLabel*>(watched));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kavro::gui
