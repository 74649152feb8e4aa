/*
 * Runs the modal settings dialog and edits the highlighting styles kept in files. Each show fills
 * the controls from the settings, and each hide either stores them or puts the opened style back,
 * depending on how the dialog was closed. A style is edited in memory one category at a time: the
 * editor controls are copied into the category being left before the next one is shown. Moving to
 * another style first saves the one being left, under the name the settings still hold, and then
 * loads the new one. The new, rename and delete commands work on the files at once, so cancelling
 * does not undo them.
 */
#include "NastaveniForm.h"

#include "ColorSelector.h"
#include "Cp1250.h"
#include "EditorRegistration.h"
#include "Icons.h"
#include "KavroProgram.h"
#include "base/Errors.h"
#include "base/FileNames.h"
#include "base/Text.h"
#include "i18n/LanguageEditor.h"
#include "markup/Contrast.h"
#include "markup/Markup.h"
#include "ui_NastaveniForm.h"

#include <QCoreApplication>
#include <QHideEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>

namespace kavro::gui {
namespace {

/// One letter in the style it stands for, as the picture of a font-style toggle.
QIcon FontStyleIcon(const QWidget* widget, QChar letter, void (*apply)(QFont&)) {
    // The canvas has the 20 pixels the constructor sets as the toggles' icon size, so the picture
    // is drawn unscaled.
    constexpr int Size = 20;
    QPixmap pixmap(Size, Size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font = widget->font();
    font.setPixelSize(15);
    apply(font);
    painter.setFont(font);
    // The colour is read once, when the icon is made; a later change of palette does not recolour
    // the letter.
    painter.setPen(widget->palette().color(QPalette::ButtonText));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QString(letter));
    return QIcon(pixmap);
}

/// The host of the language editor's start: the program's message box and detached start.
class DialogEditorHost final : public EditorHost {
public:
    // Keeps a reference and a plain pointer, so the host must not outlive the program or the owner
    // window. NovyNeboUpravitJazyk uses it as a local.
    DialogEditorHost(KavroProgram& program, QWidget* owner) : program_(program), owner_(owner) {}
    void ShowMessage(const std::string& text) override {
        program_.ShowMessage(owner_, FromCp1250(text));
    }
    void StartDetached(const std::string& program, const std::string& argument) override {
        // The argument travels as one list item, so a path with spaces stays a single argument.
        program_.UserDialogs().StartDetached(PathText(program), {PathText(argument)});
    }

private:
    KavroProgram& program_;
    QWidget* owner_;
};

/// A message in the interface language, as Windows-1250 text for FormatMessageArg.
std::string Translated(KavroProgram& program, Msg id) {
    return program.Session().Translate(MessageText(id));
}

/// The contrast column of the category list: the text of an item's ratio, and whether it is
/// under the minimum.
constexpr int ContrastRole = Qt::UserRole + 1;
// ShowContrast writes both roles and ContrastColumn::paint reads them; the ratio is text ready to
// draw, the other a flag.
constexpr int ContrastLowRole = Qt::UserRole + 2;

/// The mark of a ratio under the minimum, readable without its colour.
const QString LowMark = QStringLiteral("\u26A0 ");

/// Draws each category's name and, at the right, its contrast ratio; a low one in red after
/// its mark.
class ContrastColumn final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The base class goes first, since it paints the row's background and selection, which
        // would otherwise cover the ratio.
        QStyledItemDelegate::paint(painter, option, index);
        const QString ratio = index.data(ContrastRole).toString();
        // A row that ShowContrast has not reached yet has no ratio and shows only its name.
        if (ratio.isEmpty()) return;
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        const bool low = index.data(ContrastLowRole).toBool();
        painter->save();
        painter->setFont(option.font);
        // Selection wins over the warning colour, because the red need not be legible on the
        // highlight. A low ratio is still known there by its mark.
        painter->setPen(selected ? option.palette.color(QPalette::HighlightedText)
                        : low    ? QColor(0xB0, 0x00, 0x20)
                                 : option.palette.color(QPalette::Text));
        painter->drawText(option.rect.adjusted(0, 0, -Gap / 2, 0),
                          Qt::AlignRight | Qt::AlignVCenter, ratio);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Room for the mark is kept in rows without one too. FitCategoryList gets this width
        // through sizeHintForColumn, so the list grows with the ratio column.
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // One width for every row, so that the ratios stand in a column.
        size.rwidth() += Gap + option.fontMetrics.horizontalAdvance(LowMark + "00.0:1");
        return size;
    }

private:
    static constexpr int Gap = 12;
};

/// The chooser's order: without regard to ASCII case, ties by bytes, as ListStyles sorts.
bool StyleNameBefore(const std::string& a, const std::string& b) {
    // "blue" and "Blue" are equal in capitals, so the bytes decide and "Blue" comes first, B being
    // 0x42 and b 0x62. Without the tie rule the order of such a pair would be undefined.
    const std::string ua = UpperAscii(a), ub = UpperAscii(b);
    return ua != ub ? ua < ub : a < b;
}

} // namespace

// Makes the connections and fixed parts once; the values come later, from Zobrazit at each show.
TNastaveniForm::TNastaveniForm(KavroProgram& program, QWidget* parent)
    : QDialog(parent), program_(program), ui_(std::make_unique<Ui::TNastaveniForm>()) {
    ui_->setupUi(this);
    setProperty("HelpKeyword", QStringLiteral("cz/nastaveni.html"));
    ui_->tabStyl->setProperty("HelpKeyword", QStringLiteral("cz/styly.html"));

    // Pictures in colour, so that a disabled button (greyed by the style) looks disabled.
    ui_->buttonNovyStyl->setIcon(ThemeIcon(IconNew));
    ui_->buttonPrejmenovatStyl->setIcon(ThemeIcon(IconRename));
    ui_->buttonSmazatStyl->setIcon(ThemeIcon(IconDelete));
    ui_->buttonNovy->setIcon(ThemeIcon(IconNew));
    ui_->buttonUpravit->setIcon(ThemeIcon(IconEditStyle));
    ui_->buttonStyleB->setIcon(FontStyleIcon(this, 'B', [](QFont& f) { f.setBold(true); }));
    ui_->buttonStyleI->setIcon(FontStyleIcon(this, 'I', [](QFont& f) { f.setItalic(true); }));
    ui_->buttonStyleU->setIcon(FontStyleIcon(this, 'U', [](QFont& f) { f.setUnderline(true); }));
    ui_->buttonStyleS->setIcon(FontStyleIcon(this, 'S', [](QFont& f) { f.setStrikeOut(true); }));
    for (QToolButton* b :
         {ui_->buttonStyleB, ui_->buttonStyleI, ui_->buttonStyleU, ui_->buttonStyleS})
        b->setIconSize(QSize(20, 20));

    connect(ui_->BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // A change of the format selection acts like the user's click, whoever makes it.
    for (QRadioButton* radio : {ui_->radioHTML, ui_->radioXHTML})
        connect(radio, &QRadioButton::toggled, this, [this, radio](bool on) {
            // Both radio buttons report a switch, the one going off as well; only the one going on
            // is acted upon.
            if (on) ZapnoutVypnoutXHTML(radio);
        });
    for (QPushButton* button : {ui_->buttonNovy, ui_->buttonUpravit})
        connect(button, &QPushButton::clicked, this,
                [this, button] { NovyNeboUpravitJazyk(button); });
    // The width is offered only with the TABs replaced, and only from 1 to 16 (the .ui's range).
    ui_->spinSirkaTabulatoru->setRange(1, static_cast<int>(MaxTabWidth));
    connect(ui_->checkTabulatory, &QCheckBox::toggled, ui_->spinSirkaTabulatoru,
            &QWidget::setEnabled);
    // Only the user's choice: a selection made by the dialog raises nothing.
    connect(ui_->comboStyl, &QComboBox::activated, this, [this] { ZmenaStylu(ui_->comboStyl); });
    for (QToolButton* button :
         {ui_->buttonNovyStyl, ui_->buttonPrejmenovatStyl, ui_->buttonSmazatStyl})
        connect(button, &QToolButton::clicked, this, [this, button] { StylAkce(button); });
    connect(ui_->listStyles, &QListWidget::currentRowChanged, this,
            [this] { OznacenaPolozkaStylu(ui_->listStyles); });
    for (TColorSelector* selector :
         {ui_->colorFontColor, ui_->colorBackColor, ui_->colorBorderColor}) {
        selector->SetOtherColorChooser([this](QWidget* owner, const QColor& initial) {
            return program_.UserDialogs().Color(owner, initial);
        });
        connect(selector, &TColorSelector::OnChangeColor, this,
                [this, selector] { ZmenaBarvy(selector); });
    }
    ui_->editFontSize->setAccessibleDescription(ui_->labelPismoVelikostJednotka->text());
    // The view does not take ownership of a delegate, so the list is also made its parent and
    // deletes it.
    ui_->listStyles->setItemDelegate(new ContrastColumn(ui_->listStyles));
    // activated comes only from the user's choice, so filling the combo never overwrites
    // darkPartner_. The item's data is the name, empty for the "none" item.
    connect(ui_->comboPartner, &QComboBox::activated, this, [this] {
        darkPartner_ = ToCp1250(ui_->comboPartner->currentData().toString());
        ShowMediaNote();
    });
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
             ui_->radioSynHTML, ui_->radioSynCSS, ui_->radioSynCSSclass, ui_->checkTisk})
        connect(button, &QAbstractButton::toggled, this, [this] { ShowMediaNote(); });
    for (QPushButton* button : {ui_->buttonPouzitTridy, ui_->buttonPartnerTridy})
        connect(button, &QPushButton::clicked, this,
                [this] { ui_->radioSynCSSclass->setChecked(true); });
    ShowMediaNote();
    // The filter sits on the viewport and not on the list, because the viewport's width already
    // leaves out the scroll bar.
    ui_->listJazyky->viewport()->installEventFilter(this);
    FitCategoryList();
    CreateSample();

    // The designed size, or larger where the texts need it.
    resize(size().expandedTo(sizeHint()));
}

TNastaveniForm::~TNastaveniForm() = default;

// Blocks until the dialog is closed. exec shows the dialog, and that show event fills the controls
// through Zobrazit.
void TNastaveniForm::ShowModal(bool onStyleTab) {
    QWidget* page = onStyleTab ? ui_->tabStyl : ui_->tabObecne;
    ui_->PageControl->setCurrentWidget(page);
    // The focus starts on the page shown, so that F1 asks for that page's help.
    for (QWidget* w = page->nextInFocusChain(); w != page; w = w->nextInFocusChain()) {
        if (page->isAncestorOf(w) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) != 0) {
            w->setFocus();
            break;
        }
    }
    exec();
}

void TNastaveniForm::DisableStyleButtons() {
    ui_->buttonNovyStyl->setEnabled(false);
    ui_->buttonPrejmenovatStyl->setEnabled(false);
    ui_->buttonSmazatStyl->setEnabled(false);
}

// The hints are copied as they are at the call, so it has to run again whenever the hint of
// checkFontColor changes.
void TNastaveniForm::CopyColorHints() {
    ui_->checkBackColor->setToolTip(ui_->checkFontColor->toolTip());
    ui_->checkBorderColor->setToolTip(ui_->checkFontColor->toolTip());
}

void TNastaveniForm::SetCategoryNames(const QStringList& names) {
    // Clearing the list and setting the row would emit currentRowChanged, and OznacenaPolozkaStylu
    // would then copy the editor into a category nobody left.
    const QSignalBlocker blocker(ui_->listStyles);
    ui_->listStyles->clear();
    ui_->listStyles->addItems(names);
    ui_->listStyles->setCurrentRow(editedCategory_);
    // clear() removed the items with their ratios, so they are set again before the width is
    // measured.
    ShowContrast(EditedStyles());
    FitCategoryList();
}

// The row number is taken as the THighlightItem, so the names in the list must stand in that
// order.
void TNastaveniForm::ShowContrast(const THTMLStyles& style) {
    // The language file's own form of the threshold tells its decimal mark.
    const QString low = program_.Tr(Msg::ContrastLow);
    const QChar mark = low.contains(QStringLiteral("4,5")) ? QChar(',') : QChar('.');
    for (int row = 0; row < ui_->listStyles->count() && row < HighlightItemCount; ++row) {
        const CategoryContrast c = ContrastOf(style, static_cast<THighlightItem>(row));
        // One decimal, with the mark of the interface language: 12.63 becomes "12.6" and, where
        // the language writes "4,5", "12,6".
        const QString number = QString::number(c.Ratio, 'f', 1).replace('.', mark);
        QString description = program_.Tr(Msg::ContrastRatio).replace(QStringLiteral("%s"), number);
        if (!c.Readable()) description += QStringLiteral(", ") + low;
        QString hint = description;
        // The tooltip adds a line for each symbolic colour with the value it is drawn in; the
        // accessible description set below stays without these lines.
        for (const TColor value : {c.FontValue, c.BackgroundValue})
            if (IsSymbolicColor(value))
                hint += QStringLiteral("\n") +
                        program_.Tr(Msg::SymbolicColorDrawn)
                            .replace(QStringLiteral("%s"),
                                     QString::fromLatin1(ColorToHtml(DrawnColor(value))));
        QListWidgetItem* item = ui_->listStyles->item(row);
        item->setData(ContrastRole, (c.Readable() ? QString() : LowMark) + number + ":1");
        item->setData(ContrastLowRole, !c.Readable());
        item->setData(Qt::AccessibleDescriptionRole, description);
        item->setToolTip(hint);
    }
    ui_->listStyles->viewport()->update();
}

void TNastaveniForm::FillPartners(bool reportMissing) {
    QComboBox* combo = ui_->comboPartner;
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItem(program_.Tr(Msg::PartnerNone), QString());
    const std::string& edited = program_.Settings().StyleName;
    // -1 means the partner is still being looked for; 0 is the "none" item. With partner "Night"
    // and the styles "Blue" and "Night", "Blue" takes index 1 and the count read before adding
    // "Night" gives 2.
    int selected = darkPartner_.empty() ? 0 : -1;
    for (const std::string& name : ListStyles(program_.Files().DataDir, "").Names) {
        if (SameTextAscii(name, edited)) continue; // not its own partner
        if (selected < 0 && SameTextAscii(name, darkPartner_)) selected = combo->count();
        combo->addItem(FromCp1250(name), FromCp1250(name));
    }
    if (selected < 0) {
        // Kept as the file names it, so that saving the style does not drop it.
        selected = combo->count();
        combo->addItem(FromCp1250(darkPartner_), FromCp1250(darkPartner_));
        // The missing partner is reported only on request. A style that names itself as partner
        // also ends here, because the loop skipped it, but without a message.
        if (reportMissing && !SameTextAscii(darkPartner_, edited)) {
            const std::string text =
                FormatMessageArg(Translated(program_, Msg::DarkPartnerMissing), 's', darkPartner_);
            program_.ShowMessage(this, FromCp1250(text));
        }
    }
    combo->setCurrentIndex(selected);
    ShowMediaNote();
}

// Print rules and a dark partner take effect only with CSS classes, so the notes appear when one
// is wanted and another method is chosen. With print rules on, no partner and inline CSS, the
// general note shows and the partner's does not. It only reads state, so running it twice for one
// radio switch does no harm.
void TNastaveniForm::ShowMediaNote() {
    const bool wanted = ui_->checkTisk->isChecked() || !darkPartner_.empty();
    const bool shown = wanted && !ui_->radioSynCSSclass->isChecked();
    ui_->labelMediaPoznamka->setVisible(shown);
    ui_->buttonPouzitTridy->setVisible(shown);
    // The style tab says it beside the partner it concerns.
    const bool partnerUnused = !darkPartner_.empty() && !ui_->radioSynCSSclass->isChecked();
    ui_->labelPartnerPoznamka->setVisible(partnerUnused);
    ui_->buttonPartnerTridy->setVisible(partnerUnused);
}

void TNastaveniForm::SetPaletteTexts(const QStringList& names, const QString& other) {
    for (TColorSelector* selector :
         {ui_->colorFontColor, ui_->colorBackColor, ui_->colorBorderColor})
        selector->SetPaletteTexts(names, other);
}

void TNastaveniForm::FitCategoryList() {
    // As wide as its longest name needs, not wider.
    QListWidget* list = ui_->listStyles;
    // A column hint of 150 with a frame of 1 gives 150 + 2 + 12 = 164; a hint of 60 gives 74 and
    // is raised to 100.
    list->setFixedWidth(std::max(100, list->sizeHintForColumn(0) + 2 * list->frameWidth() + 12));
}

void TNastaveniForm::FitLanguageColumns(int width) {
    QListWidget* list = ui_->listJazyky;
    const int row = list->fontMetrics().height() + 4;
    // Halving rounds down, so two cells always fit: a width of 301 gives cells of 150. The floor
    // of 1 keeps the grid valid while the viewport has almost no width.
    list->setGridSize(QSize(std::max(1, width / 2), row));
}

void TNastaveniForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimised window
    // returns. Filling the controls then would throw away what the user has entered.
    if (!event->spontaneous()) Zobrazit(this);
    ObnovitUkazku();
}

void TNastaveniForm::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // Minimising must not store or discard anything; only the program's own hiding ends the
    // session.
    if (!event->spontaneous()) Schovat(this);
}

bool TNastaveniForm::eventFilter(QObject* watched, QEvent* event) {
    // The language list shows its names in two columns that share its whole width, whenever its
    // viewport changes (also while its tab is hidden, and as the scroll bar comes and goes).
    if (watched == ui_->listJazyky->viewport() && event->type() == QEvent::Resize)
        FitLanguageColumns(static_cast<QResizeEvent*>(event)->size().width());
    // The event is passed on and not consumed, so the list still lays itself out for the new size.
    return QDialog::eventFilter(watched, event);
}

void TNastaveniForm::done(int result) {
    // Set before the base class hides the dialog, because the hide event runs Schovat, which reads
    // it. Accepting and rejecting both come through here.
    accepted_ = result == QDialog::Accepted;
    QDialog::done(result);
}

// Order matters: the state for a later cancel is kept first, then the controls are filled, and
// ChangeStyle comes last to load the chosen style into the editor.
void TNastaveniForm::Zobrazit(QObject*) {
    program_.Guard(this, [&] {
        const TSettings& settings = program_.Settings();
        accepted_ = false;
        openedStyleName_ = settings.StyleName;
        openedStyleGone_ = false;
        // Taken before ChangeStyle loads from the file, so that a cancel gives back the style
        // exactly as it was in memory.
        openedStyle_ = currentStyle_;
        {
            // Without the blocker the row change would copy the editor's leftovers from the last
            // session into currentStyle_.
            const QSignalBlocker blocker(ui_->listStyles);
            ui_->listStyles->setCurrentRow(0);
        }
        editedCategory_ = hiNormalText;
        // The editor still holds old values, so the ChangeStyle call below must load without
        // saving first.
        skipNextStyleSave_ = true;

        (settings.UseXhtml ? ui_->radioXHTML : ui_->radioHTML)->setChecked(true);
        QRadioButton* method = settings.HighlightMethod == hmHtmlTags   ? ui_->radioSynHTML
                               : settings.HighlightMethod == hmCssStyle ? ui_->radioSynCSS
                                                                        : ui_->radioSynCSSclass;
        method->setChecked(true);
        ui_->editHTMLkoncovka->setText(FromCp1250(settings.HtmlExtension));
        ui_->checkTisk->setChecked(settings.PrintRules);
        // The combo's index is used as the encoding value, so its items must follow the order of
        // TSourceEncoding; a value beyond them is shown as automatic.
        ui_->comboKodovani->setCurrentIndex(
            settings.SourceEncoding <= seUtf8 ? settings.SourceEncoding : seAuto);
        ui_->checkCislaRadku->setChecked(settings.LineNumbers);
        ui_->checkTabulatory->setChecked(settings.TabWidth != 0);
        // Set directly as well, because the check box emits nothing when its state does not
        // change.
        ui_->spinSirkaTabulatoru->setEnabled(settings.TabWidth != 0);
        if (settings.TabWidth != 0)
            ui_->spinSirkaTabulatoru->setValue(static_cast<int>(settings.TabWidth));

        const StyleList styles = ListStyles(program_.Files().DataDir, settings.StyleName);
        // Refilling the chooser does not emit activated, which is why ChangeStyle is called
        // explicitly afterwards.
        ui_->comboStyl->clear();
        for (const std::string& name : styles.Names)
            ui_->comboStyl->addItem(FromCp1250(name));
        ui_->comboStyl->setCurrentIndex(styles.Selected);
        ChangeStyle();

        ui_->listJazyky->clear();
        // Stays -1 when the language file in the settings is not in the folder; then no row is
        // chosen.
        int selected = -1;
        for (const std::string& name : ListMatchingFiles(program_.Files().LanguageDir, "*.lng")) {
            if (selected < 0 && SameTextAscii(name, settings.UiLanguageFile))
                selected = ui_->listJazyky->count();
            ui_->listJazyky->addItem(PathText(name));
        }
        ui_->listJazyky->setCurrentRow(selected);
    });
}

void TNastaveniForm::Schovat(QObject*) {
    SettingsModel& settings = program_.Model();
    // Cancel, Esc and the close box discard; what the style buttons did stays done.
    if (!accepted_) {
        RestoreOpenedStyle();
        return;
    }
    // A style that cannot be written is reported; the other settings are stored all the same.
    program_.Guard(this, [&] {
        // The editor is copied into the style only when its category is left, so the category
        // still on show has to be fetched before saving.
        EditorToStyle(editedCategory_);
        SaveEditedStyle();
    });
    settings.SetUseXhtml(ui_->radioXHTML->isChecked());
    settings.SetHighlightMethod(ui_->radioSynHTML->isChecked()  ? hmHtmlTags
                                : ui_->radioSynCSS->isChecked() ? hmCssStyle
                                                                : hmCssClass);
    settings.SetHtmlExtension(ToCp1250(ui_->editHTMLkoncovka->text()));
    settings.SetPrintRules(ui_->checkTisk->isChecked());
    const int encoding = ui_->comboKodovani->currentIndex();
    // An index of -1, with nothing chosen, becomes automatic.
    settings.SetSourceEncoding(
        encoding >= seAuto && encoding <= seUtf8 ? static_cast<TSourceEncoding>(encoding) : seAuto);
    settings.SetLineNumbers(ui_->checkCislaRadku->isChecked());
    settings.SetTabWidth(ui_->checkTabulatory->isChecked()
                             ? static_cast<unsigned>(ui_->spinSirkaTabulatoru->value())
                             : 0);
    const QListWidgetItem* language = ui_->listJazyky->currentItem();
    // An item can be current without being selected, so both are checked; otherwise the language
    // stays as it is.
    if (language != nullptr && language->isSelected()) {
        // The name is stored first, because the load takes it from the settings, and translating
        // needs the file loaded.
        settings.SetUiLanguageFile(PathBytes(language->text()));
        program_.LoadLanguageFile(this,
                                  program_.Files().LanguageFile(settings.Values().UiLanguageFile));
        program_.Guard(this, [&] { program_.Translate(); });
    }
}

// XHTML output goes without the HTML tags method, so that choice is closed while XHTML is on.
// Returning to HTML opens it again but does not bring back an earlier selection.
void TNastaveniForm::ZapnoutVypnoutXHTML(QObject* sender) {
    if (sender == ui_->radioHTML) {
        ui_->radioSynHTML->setEnabled(true);
    } else if (sender == ui_->radioXHTML) {
        // The selection moves to inline CSS before the button is disabled; a disabled button left
        // checked would still be stored by Schovat.
        if (ui_->radioSynHTML->isChecked()) ui_->radioSynCSS->setChecked(true);
        ui_->radioSynHTML->setEnabled(false);
    }
}

void TNastaveniForm::OznacenaPolozkaStylu(QObject*) {
    const int row = ui_->listStyles->currentRow();
    // The row is -1 when the list has no current item; the category being edited then stays.
    if (row < 0 || row >= HighlightItemCount) return;
    // editedCategory_ still names the category being left. Going from row 2 to 5, the editor is
    // written to style 2, the index becomes 5, and style 5 fills the editor.
    EditorToStyle(editedCategory_);
    editedCategory_ = row;
    StyleToEditor(editedCategory_);
}

void TNastaveniForm::ZmenaStylu(QObject*) {
    program_.Guard(this, [&] { ChangeStyle(); });
}

// Called with the chooser already on the new style while the settings still name the old one; that
// difference lets SaveEditedStyle write to the right file. False means the save failed and nothing
// was switched.
bool TNastaveniForm::ChangeStyle() {
    const TSettings& settings = program_.Settings();
    if (skipNextStyleSave_) {
        // The flag holds for one call only, so the next change of style saves again.
        skipNextStyleSave_ = false;
    } else {
        EditorToStyle(editedCategory_);
        try {
            SaveEditedStyle();
        } catch (const std::exception& e) {
            // The style being left stays in force and in the chooser.
            ui_->comboStyl->setCurrentIndex(FindStyle(settings.StyleName));
            program_.ShowMessage(this, ErrorText(e));
            return false;
        }
    }
    // An empty chooser gives an empty style name, for which SaveEditedStyle writes nothing.
    program_.Model().SetStyleName(ui_->comboStyl->currentIndex() < 0
                                      ? std::string()
                                      : ToCp1250(ui_->comboStyl->currentText()));
    LoadEditedStyle();
    return true;
}

void TNastaveniForm::LoadEditedStyle() {
    const TSettings& settings = program_.Settings();
    try {
        std::string partner;
        LoadStyle(program_.Files().DataDir, settings.StyleName, currentStyle_, &partner);
        styleUnread_ = false;
        // Both start equal; a difference between them later means that the user chose another
        // partner.
        darkPartner_ = loadedPartner_ = partner;
    } catch (const std::exception& e) {
        // The editor shows what the load left; the file is the user's until the user edits.
        styleUnread_ = true;
        // The comparison copy is needed only for an unread style, since StyleEdited is asked only
        // then.
        loadedStyle_ = currentStyle_;
        darkPartner_.clear();
        loadedPartner_.clear();
        StyleToEditor(editedCategory_);
        FillPartners(false);
        program_.ShowMessage(this, ErrorText(e));
        return;
    }
    StyleToEditor(editedCategory_);
    FillPartners(true);
}

void TNastaveniForm::SaveEditedStyle() {
    const TSettings& settings = program_.Settings();
    // Returns without an error, so ChangeStyle goes on to the next style and changes to this one
    // are not written.
    if (program_.Options().ReadOnlyMode || settings.StyleName.empty()) return;
    if (styleUnread_) {
        // A file that could not be read is left alone until something was edited, and then
        // replaced only if the user agrees. Answering no also counts as done, so the switch to
        // another style goes ahead.
        if (!StyleEdited()) return;
        const std::string question = FormatMessageArg(Translated(program_, Msg::ReplaceUnreadStyle),
                                                      's', settings.StyleName);
        if (!program_.UserDialogs().YesNo(this, FromCp1250(program_.ApplicationTitle()),
                                          FromCp1250(question)))
            return;
    }
    // The partner of a file that could not be read is unknown: it stays unless the user chose one.
    const bool partnerKnown = !styleUnread_ || darkPartner_ != loadedPartner_;
    SaveStyle(program_.Files().DataDir, settings.StyleName, currentStyle_,
              program_.Options().ReadOnlyMode, partnerKnown ? &darkPartner_ : nullptr);
    // Reached only when SaveStyle did not throw. The file now holds what the editor shows, so
    // later saves ask nothing.
    styleUnread_ = false;
    loadedPartner_ = darkPartner_;
}

bool TNastaveniForm::StyleEdited() const {
    // The editor gives a border style back as the item it shows.
    const auto shown = [this](THTMLStyle s) {
        // Both sides are mapped to the item shown. A word the combo lacks, or one in other
        // capitals, comes back from the editor as the item's text, and without the mapping merely
        // showing a category would count as an edit.
        s.BorderStyle = ToCp1250(ui_->comboBorderStyle->itemText(BorderStyleIndex(s.BorderStyle)));
        return s;
    };
    for (std::size_t c = 0; c < currentStyle_.size(); ++c)
        if (shown(currentStyle_[c]) != shown(loadedStyle_[c])) return true;
    return darkPartner_ != loadedPartner_;
}

void TNastaveniForm::RestoreOpenedStyle() {
    // A deleted style cannot come back: the style chosen since stays, without its edits.
    if (!openedStyleGone_) {
        // Puts back the name, which RenameStyle has kept up to date, and the style from memory
        // without reading the file.
        program_.Model().SetStyleName(openedStyleName_);
        currentStyle_ = openedStyle_;
        return;
    }
    try {
        LoadStyle(program_.Files().DataDir, program_.Settings().StyleName, currentStyle_);
    } catch (const std::exception&) {
        // Reported when the dialog loaded it; conversions report it again.
    }
}

// Compares without regard to ASCII case, so a word written in capitals in a file still finds its
// item.
int TNastaveniForm::BorderStyleIndex(const std::string& word) const {
    for (int i = 0; i < ui_->comboBorderStyle->count(); ++i)
        if (SameTextAscii(ToCp1250(ui_->comboBorderStyle->itemText(i)), word)) return i;
    return 0; // "solid" when the word is not among the items
}

void TNastaveniForm::EditorToStyle(int c) {
    // The index is not checked here. Callers pass editedCategory_, which is the first category or
    // a row OznacenaPolozkaStylu has tested.
    THTMLStyle& s = currentStyle_[static_cast<std::size_t>(c)];
    s.FontStyleB = ui_->buttonStyleB->isChecked();
    s.FontStyleI = ui_->buttonStyleI->isChecked();
    s.FontStyleU = ui_->buttonStyleU->isChecked();
    s.FontStyleS = ui_->buttonStyleS->isChecked();
    s.FontSize = ToCp1250(ui_->editFontSize->text());
    // The colour is kept even when its check box is off, so it is there again when the box is
    // ticked.
    s.FontColor = ui_->colorFontColor->Color();
    s.FontUseColor = ui_->checkFontColor->isChecked();
    s.FontName = ToCp1250(ui_->editFontName->text());
    s.BackgroundColor = ui_->colorBackColor->Color();
    s.BackgroundUseColor = ui_->checkBackColor->isChecked();
    s.BorderSize = ToCp1250(ui_->editBorderSize->text());
    s.BorderColor = ui_->colorBorderColor->Color();
    s.BorderUseColor = ui_->checkBorderColor->isChecked();
    s.BorderStyle = ToCp1250(ui_->comboBorderStyle->currentText());
    s.BackgroundBlock = ui_->checkBlock->isChecked();
}

void TNastaveniForm::StyleToEditor(int c) {
    const THTMLStyle& s = currentStyle_[static_cast<std::size_t>(c)];
    ui_->buttonStyleB->setChecked(s.FontStyleB);
    ui_->buttonStyleI->setChecked(s.FontStyleI);
    ui_->buttonStyleU->setChecked(s.FontStyleU);
    ui_->buttonStyleS->setChecked(s.FontStyleS);
    ui_->editFontSize->setText(FromCp1250(s.FontSize));
    // The colour goes in before its check box: should the selector report the change, ZmenaBarvy
    // ticks the box, and the next line restores the style's own flag. The same holds for the other
    // two colours.
    ui_->colorFontColor->SetColor(s.FontColor);
    ui_->checkFontColor->setChecked(s.FontUseColor);
    ui_->editFontName->setText(FromCp1250(s.FontName));
    ui_->colorBackColor->SetColor(s.BackgroundColor);
    ui_->checkBackColor->setChecked(s.BackgroundUseColor);
    ui_->editBorderSize->setText(FromCp1250(s.BorderSize));
    ui_->colorBorderColor->SetColor(s.BorderColor);
    ui_->checkBorderColor->setChecked(s.BorderUseColor);
    ui_->comboBorderStyle->setCurrentIndex(BorderStyleIndex(s.BorderStyle));
    ui_->checkBlock->setChecked(s.BackgroundBlock);
}

// Picking a colour also switches its use on, so that the choice has an effect at once.
void TNastaveniForm::ZmenaBarvy(QObject* sender) {
    if (sender == ui_->colorFontColor) ui_->checkFontColor->setChecked(true);
    if (sender == ui_->colorBackColor) ui_->checkBackColor->setChecked(true);
    if (sender == ui_->colorBorderColor) ui_->checkBorderColor->setChecked(true);
}

void TNastaveniForm::StylAkce(QObject* sender) {
    if (program_.Options().ReadOnlyMode) return; // no style file is written in read-only mode
    // A file error leaves the command at the line that threw, so the steps after it, which change
    // the chooser and the settings, do not run.
    program_.Guard(this, [&] {
        if (sender == ui_->buttonNovyStyl) NewStyle();
        if (sender == ui_->buttonPrejmenovatStyl) RenameStyle();
        if (sender == ui_->buttonSmazatStyl) DeleteStyle();
    });
}

// Gives -1 for an unknown name. ASCII case does not count, so "blue" is found as "Blue".
int TNastaveniForm::FindStyle(const std::string& name) const {
    for (int i = 0; i < ui_->comboStyl->count(); ++i)
        if (SameTextAscii(ToCp1250(ui_->comboStyl->itemText(i)), name)) return i;
    return -1;
}

std::optional<std::string> TNastaveniForm::NewStyleName(const QString& answer) {
    std::string name = ToCp1250(answer);
    const auto refuse = [&](const QString& reason) {
        program_.ShowMessage(this, reason);
        return std::nullopt;
    };
    // Converting there and back shows whether every character exists in Windows-1250; a Greek
    // alpha does not, so such a name is refused.
    if (FromCp1250(name) != answer) return refuse(program_.Tr(Msg::StyleNameUnmappable));
    switch (CheckStyleName(program_.Files().DataDir, name)) {
    case StyleNameFault::None: return name;
    case StyleNameFault::NoFileName: return refuse(program_.Tr(Msg::StyleNameInvalid));
    case StyleNameFault::Dot: return refuse(program_.Tr(Msg::StyleNameDot));
    case StyleNameFault::TooLong: {
        const std::string text =
            FormatMessageArg(Translated(program_, Msg::StyleNameTooLong), 'd',
                             std::to_string(MaxStyleFileNameBytes(program_.Files().DataDir)));
        return refuse(FromCp1250(text));
    }
    }
    return std::nullopt;
}

// Copies the style in the editor under a new name. The chooser and settings are switched to that
// name first, so that ChangeStyle saves the current style there and loads it back.
void TNastaveniForm::NewStyle() {
    const std::optional<QString> answer = program_.UserDialogs().Input(
        this, program_.Tr(Msg::NewStyleTitle), program_.Tr(Msg::NewStylePrompt), QString());
    if (!answer) return;
    const std::optional<std::string> newName = NewStyleName(*answer);
    if (!newName) return;
    const std::string& name = *newName;
    if (FindStyle(name) >= 0) {
        program_.ShowMessage(this, program_.Tr(Msg::StyleExists));
        return;
    }
    int at = 0;
    // Finds the first item the name sorts before. With "Blue" and "Night", the name "Dark" passes
    // "Blue" and stops at index 1; a name after all the others ends at the count and is appended.
    while (at < ui_->comboStyl->count() &&
           !StyleNameBefore(name, ToCp1250(ui_->comboStyl->itemText(at))))
        ++at;
    const std::string previous = program_.Settings().StyleName;
    const int previousIndex = ui_->comboStyl->currentIndex();
    ui_->comboStyl->insertItem(at, FromCp1250(name));
    ui_->comboStyl->setCurrentIndex(at);
    program_.Model().SetStyleName(name);
    // The copy goes into a new file: one that could not be read is not the one written.
    const bool unread = styleUnread_;
    // With the flag left on, SaveEditedStyle would skip an unedited style or ask about replacing a
    // file that does not exist yet.
    styleUnread_ = false;
    if (!ChangeStyle()) {
        // The new style's file could not be written: the chooser is as it was.
        ui_->comboStyl->removeItem(at);
        // previousIndex was counted without the new item, so it fits again only after the removal.
        ui_->comboStyl->setCurrentIndex(previousIndex);
        program_.Model().SetStyleName(previous);
        styleUnread_ = unread;
    }
}

// Changes only the name; edits in memory stay unsaved and later go to the file under its new name.
void TNastaveniForm::RenameStyle() {
    const int index = ui_->comboStyl->currentIndex();
    if (index < 0) return;
    const QString selected = ui_->comboStyl->itemText(index);
    const std::optional<QString> answer = program_.UserDialogs().Input(
        this, program_.Tr(Msg::RenameStyleTitle), program_.Tr(Msg::RenameStylePrompt), selected);
    if (!answer || *answer == selected) return;
    const std::optional<std::string> newName = NewStyleName(*answer);
    if (!newName) return;
    const std::string& name = *newName;
    if (FindStyle(name) >= 0) {
        program_.ShowMessage(this, program_.Tr(Msg::StyleExists));
        return;
    }
    // The qualifier reaches the free function, which the method of the same name hides. The file
    // is renamed first, so a failure leaves chooser and settings unchanged.
    kavro::RenameStyle(program_.Files().DataDir, ToCp1250(selected), name);
    // A later cancel returns to the opened style by name, so that name has to follow the file.
    if (SameTextAscii(ToCp1250(selected), openedStyleName_)) openedStyleName_ = name;
    ui_->comboStyl->setItemText(index, FromCp1250(name));
    ui_->comboStyl->setCurrentIndex(index);
    program_.Model().SetStyleName(name);
}

void TNastaveniForm::DeleteStyle() {
    if (!program_.UserDialogs().YesNo(this, FromCp1250(program_.ApplicationTitle()),
                                      program_.Tr(Msg::DeleteStyleConfirm)))
        return;
    const int index = ui_->comboStyl->currentIndex();
    if (index < 0) return;
    // The file goes first, so that a file that cannot be deleted leaves the chooser as it was.
    const std::string name = ToCp1250(ui_->comboStyl->itemText(index));
    kavro::DeleteStyle(program_.Files().DataDir, name);
    if (SameTextAscii(name, openedStyleName_)) openedStyleGone_ = true;
    ui_->comboStyl->removeItem(index);
    // currentStyle_ still holds the deleted style and the settings still name it; a save in
    // ChangeStyle would create the file again.
    skipNextStyleSave_ = true;
    // The first remaining style takes over. With none left the index is -1, and ChangeStyle sets
    // an empty name.
    ui_->comboStyl->setCurrentIndex(ui_->comboStyl->count() > 0 ? 0 : -1);
    ChangeStyle();
}

void TNastaveniForm::NovyNeboUpravitJazyk(QObject* sender) {
    program_.Guard(this, [&] {
        const QListWidgetItem* language = ui_->listJazyky->currentItem();
        // Editing needs a selected language. The other button, or no selection, opens the template
        // instead, as for a new language.
        const bool edit =
            sender == ui_->buttonUpravit && language != nullptr && language->isSelected();
        EditorRequest request;
        request.TemplateFile = program_.Files().TemplateFile;
        request.ProgramPath = PathBytes(QCoreApplication::applicationFilePath());
        request.ApplicationTitle = program_.ApplicationTitle();
        request.FileToOpen = edit ? program_.Files().LanguageFile(PathBytes(language->text()))
                                  : program_.Files().TemplateFile;
        request.EditorMissingMessage = Translated(program_, Msg::EditorMissing);
        SystemEditorRegistration registration;
        DialogEditorHost host(program_, this);
        OpenLanguageEditor(registration, host, request);
    });
}

} // namespace kavro::gui
