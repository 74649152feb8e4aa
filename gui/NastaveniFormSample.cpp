// The style tab's sample: a few lines of Pascal with each category, drawn through the engine with
// the style as the editor shows it, redrawn as the user edits.
#include "NastaveniForm.h"

#include "ColorSelector.h"
#include "KavroProgram.h"
#include "Preview.h"
#include "engine/Engine.h"
#include "ui_NastaveniForm.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

namespace kavro::gui {
namespace {

// A keyword, a comment, a string, a number and an asm block.
constexpr std::string_view Sample = "program Ukazka; { a comment }\r\n"
                                    "const Count = 42;\r\n"
                                    "begin\r\n"
                                    "  WriteLn('a string', Count);\r\n"
                                    "  asm\r\n"
                                    "    mov ax, 1\r\n"
                                    "  end;\r\n"
                                    "end.\r\n";

} // namespace

void TNastaveniForm::CreateSample() {
    auto* label = new QLabel(QStringLiteral("Ukázka"), this);
    label->setObjectName(QStringLiteral("labelUkazka"));
    memoUkazka_ = new QTextBrowser(this);
    memoUkazka_->setObjectName(QStringLiteral("memoUkazka"));
    memoUkazka_->setLineWrapMode(QTextEdit::NoWrap);
    memoUkazka_->setOpenLinks(false);
    // Beside the editor, as tall as it is: the dialog grows in width only.
    memoUkazka_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    memoUkazka_->setMinimumWidth(memoUkazka_->fontMetrics().averageCharWidth() * 36);
    label->setBuddy(memoUkazka_);
    auto* column = new QVBoxLayout;
    column->addWidget(label);
    column->addWidget(memoUkazka_, 1);
    ui_->layoutStylEditor->addLayout(column, 1);

    // Every edit redraws it once the handlers of the change have run.
    sampleTimer_ = new QTimer(this);
    sampleTimer_->setSingleShot(true);
    sampleTimer_->setInterval(0);
    connect(sampleTimer_, &QTimer::timeout, this, [this] { ObnovitUkazku(); });
    const auto redraw = [this] { sampleTimer_->start(); };
    for (QAbstractButton* button : ui_->tabStyl->findChildren<QAbstractButton*>())
        connect(button, &QAbstractButton::toggled, this, redraw);
    for (QLineEdit* edit : ui_->tabStyl->findChildren<QLineEdit*>())
        connect(edit, &QLineEdit::textChanged, this, redraw);
    for (QComboBox* combo : ui_->tabStyl->findChildren<QComboBox*>())
        connect(combo, &QComboBox::currentIndexChanged, this, redraw);
    for (TColorSelector* selector : ui_->tabStyl->findChildren<TColorSelector*>())
        connect(selector, &TColorSelector::OnChangeColor, this, redraw);
    connect(ui_->listStyles, &QListWidget::currentRowChanged, this, redraw);
}

THTMLStyles TNastaveniForm::EditedStyles() {
    const auto c = static_cast<std::size_t>(editedCategory_);
    const THTMLStyle stored = currentStyle_[c];
    EditorToStyle(editedCategory_);
    THTMLStyles edited = currentStyle_;
    currentStyle_[c] = stored;
    return edited;
}

void TNastaveniForm::ObnovitUkazku() {
    if (memoUkazka_ == nullptr || !isVisible()) return;
    ShowContrast(EditedStyles());
    ConversionContext ctx;
    ctx.ProgramDir = program_.Files().DataDir;
    ctx.Options.HighlightMethod = program_.Settings().HighlightMethod;
    ctx.Options.UseXhtml = program_.Settings().UseXhtml;
    ctx.Options.HighlightClassNames = program_.Session().Texts().ClassNames;
    ctx.Options.ApplicationTitle = program_.ApplicationTitle();
    ctx.SourceEncoding = seWindows1250;
    const THTMLStyles style = EditedStyles();
    const TConvertedPage page = ConvertToPage(ctx, Sample, "ukazka.pas", slPascal, &style);
    memoUkazka_->setHtml(ForRichText(PageText(page.Bytes, page.Utf8)));
}

} // namespace kavro::gui
