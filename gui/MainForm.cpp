#include "MainForm.h"

#include "AboutForm.h"
#include "Accessibility.h"
#include "Cp1250.h"
#include "FileDialogSetup.h"
#include "FormPrubeh.h"
#include "Icons.h"
#include "KavroProgram.h"
#include "NastaveniForm.h"
#include "Preview.h"
#include "app/ConversionJobs.h"
#include "app/RefreshTexts.h"
#include "app/Session.h"
#include "app/SourceChoice.h"
#include "base/Codepage.h"
#include "base/Errors.h"
#include "base/FileNames.h"
#include "base/Text.h"
#include "engine/Engine.h"
#include "i18n/ListMessage.h"
#include "ui_FormPrubeh.h"
#include "ui_MainForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QProgressBar>
#include <QScreen>
#include <QThread>
#include <cstdint>
#include <sys/stat.h>

namespace kavro::gui {
namespace {

QStringList ToQStrings(const std::vector<std::string>& items) {
    QStringList out;
    for (const std::string& item : items)
        out.append(FromCp1250(item));
    return out;
}

// The plain colours of the colour selectors' palette.
constexpr std::size_t PaletteColorCount = 20;

// The window's size as designed, and the least it may shrink to; the layout may want more.
constexpr QSize DesignedSize(388, 197);
constexpr QSize DesignedMinimum(388, 174);

} // namespace

// One conversion command: its jobs and context, built on the window's thread, and what the
// worker tells the window. The jobs do not change while it runs.
struct TMainForm::ConversionRun {
    ConversionContext Context;
    std::vector<TConversionJob> Jobs;
    /// For each job, the error it is refused with in its turn, or nothing: it is converted.
    std::vector<QString> Refusals;
    bool Batch = false;
    std::atomic<std::uint64_t> SourceSize{0}; ///< the single file's size, for the bar's share
    std::atomic<std::uint64_t> BytesRead{0};  ///< what the single file's conversion has read
    std::atomic<bool> BytesShown{true};       ///< the window has shown BytesRead as it was last
    std::atomic<bool> PartnerTold{false};     ///< a dark partner the pages go without was said
    std::unique_ptr<QThread> Worker;
    // The outcome, written by the worker and read by the window once the worker has ended.
    bool Failed = false;
    bool LanguageNotDetected = false;
    int Count = 0;
};

TMainForm::TMainForm(KavroProgram& program)
    : QWidget(nullptr), program_(program), ui_(std::make_unique<Ui::TMainForm>()) {
    ui_->setupUi(this);
    openDialog_ = new TFileDialog(QStringLiteral("OpenDialog"), this);
    openDialog_->Title = QStringLiteral("Vyberte soubor, který chcete zkonvertovat");
    openDialog_->DefaultExt = QStringLiteral("*.pas");
    saveDialog_ = new TFileDialog(QStringLiteral("SaveDialog"), this);
    saveDialog_->Title = QStringLiteral("Napište jméno výsledného HTML souboru");
    saveDialog_->DefaultExt = QStringLiteral("*.html");
    saveDialog_->Filter = QStringLiteral("HTML soubory|*.html;*.htm|Všechny soubory|*.*");
    saveDialog_->ConfirmOverwrite = true;

    ui_->bottonKonvertovat->setIcon(ThemeIcon(IconConvert));
    ui_->bottonNastaveni->setIcon(ThemeIcon(IconSettings));
    ui_->bottonInformace->setIcon(ThemeIcon(IconAbout));
    ui_->bottonKonec->setIcon(ThemeIcon(IconExit));
    ui_->PageControl->setTabIcon(0, ThemeIcon(IconSingleTab));
    ui_->PageControl->setTabIcon(1, ThemeIcon(IconBatchTab));
    ui_->buttonDialogOtevrit->setIcon(ThemeIcon(IconOpen));
    ui_->buttonDialogUlozit->setIcon(ThemeIcon(IconSave));
    ui_->buttonUpravStyl->setIcon(ThemeIcon(IconEditStyle));
    ui_->buttonDialogHOtevrit->setIcon(ThemeIcon(IconOpen));
    ui_->buttonDialogAdresar->setIcon(ThemeIcon(IconOpen));
    ui_->PageControl->setCurrentIndex(0);
    ui_->editPASsoubor->setFocus();
    // Before the preview's own connection: the preview converts with the language just chosen.
    connect(ui_->comboProgJazyk, &QComboBox::currentIndexChanged, this,
            [this](int index) { sourceLanguage_ = index; });
    CreatePreviewControls();
    KeepLayoutMinimum();
    resize(DesignedSize.expandedTo(minimumSize()));

    const auto guarded = [this](auto handler) {
        return [this, handler] { program_.Guard(this, [&] { handler(); }); };
    };
    connect(ui_->bottonKonvertovat, &QPushButton::clicked, this,
            guarded([this] { SpustitKonverzi(); }));
    connect(ui_->bottonNastaveni, &QPushButton::clicked, this,
            guarded([this] { Nastaveni(ui_->bottonNastaveni); }));
    connect(ui_->buttonUpravStyl, &QToolButton::clicked, this,
            guarded([this] { Nastaveni(ui_->buttonUpravStyl); }));
    connect(ui_->bottonInformace, &QPushButton::clicked, this, guarded([this] { Informace(); }));
    connect(ui_->bottonKonec, &QPushButton::clicked, this, guarded([this] { Konec(); }));
    connect(ui_->comboStyl, &QComboBox::activated, this, guarded([this] { ZmenaStylu(); }));
    connect(&program_.Model(), &SettingsModel::changed, this, [this] { FollowSettings(); });
    for (QToolButton* button : {ui_->buttonDialogOtevrit, ui_->buttonDialogUlozit,
                                ui_->buttonDialogHOtevrit, ui_->buttonDialogAdresar})
        connect(button, &QToolButton::clicked, this,
                guarded([this, button] { VybratSoubor(button); }));
    // Drops land on whatever control is under the pointer; the window takes them all.
    for (QWidget* child : findChildren<QWidget*>()) {
        child->setAcceptDrops(true);
        child->installEventFilter(this);
    }
    // The dialogs come after the window's own controls: a drop on them is theirs.
    about_ = new TAboutForm(program_, this);
    nastaveni_ = new TNastaveniForm(program_, this);
    prubeh_ = new TFormPrubeh(program_, this);
}

// A window that goes while a conversion runs (only at the program's end) cancels it and waits
// for the worker; an error box it waits for is dropped unanswered.
TMainForm::~TMainForm() {
    if (!run_) return;
    program_.Session().CancelFlag() = true;
    while (!run_->Worker->wait(10))
        QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
}

// ---- Start-up and closing -----------------------------------------------------------------------

// The layout's minimum follows the texts (a translation may lengthen them), but never below the
// designed minimum; the window grows when the texts need more room.
void TMainForm::KeepLayoutMinimum() {
    const QSize minimum = layout()->minimumSize().expandedTo(DesignedMinimum);
    setMinimumSize(minimum);
    if (width() < minimum.width() || height() < minimum.height())
        resize(size().expandedTo(minimum));
}

bool TMainForm::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest) KeepLayoutMinimum();
    return handled;
}

void TMainForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (started_) return;
    started_ = true;
    if (const QScreen* where = screen())
        move(where->availableGeometry().center() - rect().center());
    // The source field has the focus at start, also where no window manager activates windows.
    activateWindow();
    ui_->editPASsoubor->setFocus();
    program_.Guard(this, [this] { SpusteniProgramu(); });
}

void TMainForm::SpusteniProgramu() {
    // 1.-6. The session: the program's files, the command line, the user's folders (a program
    // that may write makes them), the translator and its template, the settings with the command
    // line's overrides, and the language file. A template that cannot be read ends start-up;
    // its message is the application's default report.
    const StartUpReport report = program_.Session().Start(program_.StartUp());
    if (!report.TemplateError.empty()) throw EConvertError(report.TemplateError);
    program_.Translator()->OnAfterTranslation = [this](TQorTranslator&) { PoPrekladu(); };
    // 7. The command line, into the fields.
    const CommandLine& cmd = program_.Options();
    if (!cmd.SourceFile.empty()) ui_->editPASsoubor->setText(PathText(cmd.SourceFile));
    if (!cmd.TargetFile.empty()) ui_->editHTMLsoubor->setText(PathText(cmd.TargetFile));
    for (const std::string& line : cmd.BatchLines)
        ui_->memoSoubory->appendPlainText(PathText(line));
    if (!cmd.DestinationDir.empty()) ui_->editDestDir->setText(PathText(cmd.DestinationDir));
    if (cmd.MoreFilesMode) ui_->PageControl->setCurrentWidget(ui_->tabHromadna);
    if (cmd.ReadOnlyMode) nastaveni_->DisableStyleButtons();
    // 8. The settings into the window: the copy option, the style and language choosers.
    const TSettings& settings = program_.Settings();
    checkBezPozadi_->setChecked(settings.CopyWithoutBackground);
    ui_->checkFragment->setChecked(settings.Fragment);
    FillStyleCombo();
    ui_->comboProgJazyk->setCurrentIndex(SourceChooserIndex(settings, GrammarLanguages()));
    // 9. A broken line of the language file costs only its own text.
    if (!report.LanguageFileError.empty())
        program_.ShowMessage(this, ErrorText(EConvertError(report.LanguageFileError)));
    // A file that is there but cannot be read gives the defaults; the user is told once the
    // interface speaks the language in force.
    const std::string& settingsError = report.SettingsError;
    // 10. The translation run, with the refresh at its end.
    program_.Translate();
    if (!settingsError.empty()) {
        QString warning = program_.Tr(Msg::SettingsUnreadable);
        const qsizetype at = warning.indexOf(QStringLiteral("%s"));
        const QString error = ErrorText(EInOutError(settingsError));
        if (at < 0)
            warning.append(u' ').append(error);
        else
            warning.replace(at, 2, error);
        program_.ShowMessage(this, warning);
    }
    // 11. Files on the command line: converted at once, then the program ends. This waits
    // until the window is up, so that the conversion's message boxes have their window.
    if (cmd.FilesOnCommandLine)
        QMetaObject::invokeMethod(
            this,
            [this] {
                program_.Guard(this, [this] {
                    if (program_.Options().MoreFilesMode)
                        ui_->PageControl->setCurrentWidget(ui_->tabHromadna);
                    SpustitKonverzi();
                });
                // The window closes once the conversion has ended, after its final message.
                if (converting_)
                    closeWhenDone_ = true;
                else
                    close();
            },
            Qt::QueuedConnection);
}

void TMainForm::FillStyleCombo() {
    const StyleList styles = ListStyles(program_.Files().DataDir, program_.Settings().StyleName);
    ui_->comboStyl->clear();
    ui_->comboStyl->addItems(ToQStrings(styles.Names));
    ui_->comboStyl->setCurrentIndex(styles.Selected);
}

// While a conversion runs, closing asks whether to cancel it: Yes cancels it and closes the window
// once it has ended (after its final message), No lets it go on. The window stays until then.
void TMainForm::closeEvent(QCloseEvent* event) {
    if (!converting_) {
        QWidget::closeEvent(event);
        return;
    }
    event->ignore();
    if (closeWhenDone_ || askingToClose_) return;
    if (!run_) { // only the final message is left
        closeWhenDone_ = true;
        return;
    }
    askingToClose_ = true;
    const bool cancel = program_.UserDialogs().YesNo(this, FromCp1250(program_.ApplicationTitle()),
                                                     program_.Tr(Msg::CancelAndQuit));
    askingToClose_ = false;
    if (!cancel) return;
    if (converting_) {
        closeWhenDone_ = true;
        if (run_) program_.Session().CancelFlag() = true;
    } else { // it ended while the question was open
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
}

void TMainForm::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Minimising hides the window too, but only closing it ends the program.
    if (event->spontaneous() || !started_ || closed_ || converting_) return;
    closed_ = true;
    program_.Guard(this, [this] { KonecProgramu(); });
}

void TMainForm::KonecProgramu() {
    TSettings chosen = program_.Settings();
    StoreSourceChoice(ui_->comboProgJazyk->currentIndex(), GrammarLanguages(), chosen);
    program_.Model().SetDefaultSourceLanguage(chosen.DefaultSourceLanguage);
    program_.Model().SetSourceGrammar(chosen.SourceGrammar);
    try {
        SaveSettings(program_.Files().SettingsDir, program_.Settings(),
                     program_.Options().ReadOnlyMode);
    } catch (const std::exception& e) {
        // Shown before the program ends; the translator is still there for the title.
        program_.ShowMessage(this, ErrorText(e));
    }
    program_.Session().ReleaseTranslator();
}

// ---- Handlers -----------------------------------------------------------------------------------

void TMainForm::Konec() {
    close();
}

void TMainForm::Informace() {
    about_->ShowModal();
}

void TMainForm::Nastaveni(QObject* Sender) {
    nastaveni_->ShowModal(Sender == ui_->buttonUpravStyl);
    // The style chooser follows the style name as it changes; the style files themselves may
    // have changed while the dialog was open.
    FillStyleCombo();
    ObnovitNahled();
}

void TMainForm::ZmenaStylu() {
    program_.Model().SetStyleName(ToCp1250(ui_->comboStyl->currentText()));
}

void TMainForm::FollowSettings() {
    const TSettings& settings = program_.Settings();
    if (ToCp1250(ui_->comboStyl->currentText()) != settings.StyleName) FillStyleCombo();
    checkBezPozadi_->setChecked(settings.CopyWithoutBackground);
    ui_->checkFragment->setChecked(settings.Fragment);
}

// ---- The refresh after a translation run --------------------------------------------------------

void TMainForm::PoPrekladu() {
    TQorTranslator& translator = *program_.Translator();
    // 1. The application's title follows the main window's caption; in read-only mode the
    // window's title says so (pages and message boxes keep the caption alone).
    QString caption = windowTitle();
    if (!readOnlyTitle_.isEmpty() && caption == readOnlyTitle_) caption = captionBeforeReadOnly_;
    program_.Session().Texts().ApplicationTitle = ToCp1250(caption);
    if (program_.Options().ReadOnlyMode) {
        captionBeforeReadOnly_ = caption;
        readOnlyTitle_ = FromCp1250(FormatMessageArg(
            translator.TranslateText(MessageText(Msg::ReadOnlyTitle)), 's', ToCp1250(caption)));
        setWindowTitle(readOnlyTitle_);
    }
    // Qt's own buttons and dialogs speak the interface's language.
    program_.QtTexts().Follow(
        InterfaceLocale(translator.LanguageFile(), translator.LanguageInfo().Language));
    // 2. The hints of the colour check boxes.
    nastaveni_->CopyColorHints();
    // 3. The language chooser, back on the start-up choice: the nine, then the grammar
    // languages by their own names.
    const std::vector<std::string> languages =
        SourceLanguageItems(TranslateListMessage(translator, MessageText(Msg::SourceLanguageList)),
                            SplitListMessage(MessageText(Msg::SourceLanguageList)));
    ui_->comboProgJazyk->clear();
    ui_->comboProgJazyk->addItems(ToQStrings(languages));
    for (const GrammarLanguage& grammar : GrammarLanguages())
        ui_->comboProgJazyk->addItem(
            QString::fromUtf8(grammar.Title.data(), static_cast<qsizetype>(grammar.Title.size())));
    ui_->comboProgJazyk->setCurrentIndex(
        SourceChooserIndex(program_.Settings(), GrammarLanguages()));
    // 4. The open dialog's filter, on all known files.
    const OpenDialogFilterText filter =
        OpenDialogFilter(languages,
                         {translator.TranslateText(MessageText(Msg::OtherLanguages)),
                          translator.TranslateText(MessageText(Msg::IncludeFiles)),
                          translator.TranslateText(MessageText(Msg::BackupFiles)),
                          translator.TranslateText(MessageText(Msg::AllKnownFiles)),
                          translator.TranslateText(MessageText(Msg::AllFiles))},
                         GrammarPatterns());
    openDialog_->Filter = FromCp1250(filter.Filter);
    openDialog_->FilterIndex = filter.AllKnownFilesIndex;
    // 5. The settings dialog's category list.
    nastaveni_->SetCategoryNames(ToQStrings(ListItemsOrCzech(
        TranslateListMessage(translator, MessageText(Msg::HighlightCategoryList)),
        SplitListMessage(MessageText(Msg::HighlightCategoryList)), HighlightItemCount)));
    // The colour selectors' palette.
    nastaveni_->SetPaletteTexts(
        ToQStrings(ListItemsOrCzech(
            TranslateListMessage(translator, MessageText(Msg::PaletteColorList)),
            SplitListMessage(MessageText(Msg::PaletteColorList)), PaletteColorCount)),
        program_.Tr(Msg::PaletteOther));
    // 6. The CSS class names.
    ApplyClassNameList(TranslateListMessage(translator, MessageText(Msg::ClassNameList)),
                       program_.Session().Texts().ClassNames);
    // Screen readers name the combo boxes by their translated labels.
    DescribeComboBoxesByTheirLabels(*this);
    DescribeComboBoxesByTheirLabels(*nastaveni_);
    // ... and the lists by the caption nearest to them, the progress bar by its dialog's title.
    NameListsByTheirCaptions(*nastaveni_);
    prubeh_->Form().progressPrubeh->setAccessibleName(prubeh_->windowTitle());
    // ... and the preview by its button's caption.
    NamePreviewPane();
}

// ---- Conversions --------------------------------------------------------------------------------

// While a command runs, what would change it is disabled: the commands, the buttons and choosers
// of both tabs, and the other tab. About and help stay usable.
void TMainForm::SetCommandsEnabled(bool enabled) {
    QList<QWidget*> controls{ui_->bottonKonvertovat, ui_->bottonNastaveni};
    for (QWidget* tab : {ui_->tabJednoducha, ui_->tabHromadna}) {
        for (QToolButton* button : tab->findChildren<QToolButton*>())
            controls.append(button);
        for (QComboBox* chooser : tab->findChildren<QComboBox*>())
            controls.append(chooser);
    }
    for (QWidget* control : controls)
        control->setEnabled(enabled);
    for (int i = 0; i < ui_->PageControl->count(); ++i)
        if (i != ui_->PageControl->currentIndex()) ui_->PageControl->setTabEnabled(i, enabled);
}

void TMainForm::SpustitKonverzi() {
    // One command at a time: a second one would share the progress dialog and the flags.
    if (converting_) return;
    program_.Session().CancelFlag() = false;
    if (ui_->PageControl->currentWidget() == ui_->tabJednoducha)
        ConvertSingle();
    else
        ConvertBatch();
}

// The conversion state of one command, built on the window's thread; its buffers serve every job
// of a batch.
ConversionContext TMainForm::NewContext() {
    ConversionContext ctx = program_.Session().NewContext();
    ctx.Grammar = ChosenSource().Grammar;
    return ctx;
}

SourceChoice TMainForm::ChosenSource() const {
    return SourceChoiceAt(sourceLanguage_.load(), GrammarLanguages());
}

void TMainForm::ConvertSingle() {
    if (ui_->editPASsoubor->text().isEmpty()) return;
    const std::string extension = "." + program_.Settings().HtmlExtension;
    if (ui_->editHTMLsoubor->text().isEmpty())
        ui_->editHTMLsoubor->setText(
            PathText(ChangeFileExt(PathBytes(ui_->editPASsoubor->text()), extension)));
    StartConversion(
        {{PathBytes(ui_->editPASsoubor->text()), PathBytes(ui_->editHTMLsoubor->text())}}, false);
}

void TMainForm::ConvertBatch() {
    std::vector<TConversionJob> jobs;
    const QStringList lines = ui_->memoSoubory->toPlainText().split(u'\n');
    // The target folder as the field has it now; the command line's DIR only filled it.
    const std::string destination = PathBytes(ui_->editDestDir->text());
    for (const QString& line : lines)
        AddConversionJobs(PathBytes(line), program_.Settings().HtmlExtension, destination, jobs);
    // One job for each page: the same source again is left out; another source whose page an
    // earlier job writes keeps its turn, in which it is reported as an error naming both files.
    std::vector<TConversionJob> kept = jobs;
    const std::vector<TDroppedJob> dropped = DropJobsOfTheSamePage(kept);
    std::vector<TConversionJob> batch;
    std::vector<QString> refusals;
    std::size_t k = 0, d = 0;
    for (TConversionJob& job : jobs) {
        if (k < kept.size() && job == kept[k]) {
            ++k;
            refusals.emplace_back();
        } else if (const TDroppedJob& later = dropped[d++]; !later.SameSource) {
            const std::string text = FormatMessageArg(
                Cp1250ToUtf8(program_.Session().Translate(MessageText(Msg::SamePageWrittenBy))),
                's', later.Earlier.SourceFile);
            refusals.push_back(QString::fromUtf8(text) + QStringLiteral(" (") +
                               PathText(job.SourceFile) + u')');
        } else {
            continue;
        }
        batch.push_back(std::move(job));
    }
    StartConversion(std::move(batch), true, std::move(refusals));
}

// Shows the progress dialog and starts the worker; the window's event loop goes on meanwhile.
void TMainForm::StartConversion(std::vector<TConversionJob> jobs, bool batch,
                                std::vector<QString> refusals) {
    auto run = std::make_unique<ConversionRun>();
    run->Jobs = std::move(jobs);
    run->Refusals = std::move(refusals);
    run->Refusals.resize(run->Jobs.size());
    run->Batch = batch;
    if (!run->Jobs.empty()) {
        run->Context = NewContext();
        // A dark partner the pages go without is said once, and the worker goes on once it is
        // answered.
        run->Context.DarkPartnerUnused = [this, r = run.get()](const DarkPartnerProblem& p) {
            if (r->PartnerTold.exchange(true)) return;
            QMetaObject::invokeMethod(
                this, [this, &p] { program_.ShowMessage(this, DarkPartnerText(p)); },
                Qt::BlockingQueuedConnection);
        };
        prubeh_->show();
        QProgressBar& bar = *prubeh_->Form().progressPrubeh;
        if (batch) {
            bar.setMaximum(static_cast<int>(run->Jobs.size()) - 1);
        } else {
            // The single file's bar shows the share of its bytes read.
            bar.setMaximum(100);
            run->Context.ReadProgress = [this, r = run.get()](std::uint64_t bytes) {
                r->BytesRead.store(bytes, std::memory_order_relaxed);
                if (r->BytesShown.exchange(false))
                    QMetaObject::invokeMethod(this, &TMainForm::ShowBytesRead,
                                              Qt::QueuedConnection);
            };
        }
    }
    sourceLanguage_ = ui_->comboProgJazyk->currentIndex();
    converting_ = true;
    SetCommandsEnabled(false);
    run_ = std::move(run);
    ShowJob(0);
    run_->Worker.reset(QThread::create([this, r = run_.get()] { RunConversion(*r); }));
    connect(run_->Worker.get(), &QThread::finished, this, [this] { ConversionEnded(); });
    run_->Worker->start();
}

// On the worker: every job in order, each in the language chosen in the window when it begins
// (the chooser is disabled while the command runs).
// A job's error is shown by the window at once, and the next job begins once it is answered.
void TMainForm::RunConversion(ConversionRun& run) {
    const ConversionContext& ctx = run.Context;
    ConversionWorkspace work;
    for (std::size_t i = 0; i < run.Jobs.size(); ++i) {
        const TConversionJob& job = run.Jobs[i];
        if (i != 0)
            QMetaObject::invokeMethod(
                this, [this, i] { ShowJob(i); }, Qt::QueuedConnection);
        if (!run.Batch) {
            struct stat info {};
            if (::stat(job.SourceFile.c_str(), &info) == 0)
                run.SourceSize = static_cast<std::uint64_t>(info.st_size);
        }
        if (!run.Refusals[i].isEmpty()) {
            if (ctx.Cancelled()) continue; // passed over like the jobs the driver returns from
            run.Failed = true;
            QMetaObject::invokeMethod(
                this, [this, &run, i] { program_.ShowMessage(this, run.Refusals[i]); },
                Qt::BlockingQueuedConnection);
            continue;
        }
        // A grammar stands in the context, which was made with the same choice.
        const TSourceLanguage language = ChosenSource().Language;
        ConversionOutcome outcome = ConversionOutcome::Converted;
        try {
            outcome = ConvertFile(ctx, work, job.SourceFile, job.TargetFile, language);
        } catch (const std::exception& e) {
            run.Failed = true;
            const QString text =
                ErrorText(e) + QStringLiteral(" (") + PathText(job.SourceFile) + u')';
            QMetaObject::invokeMethod(
                this, [this, &text] { program_.ShowMessage(this, text); },
                Qt::BlockingQueuedConnection);
            continue;
        }
        if (outcome == ConversionOutcome::LanguageNotDetected)
            run.LanguageNotDetected = true;
        else
            ++run.Count;
    }
}

QString TMainForm::DarkPartnerText(const DarkPartnerProblem& problem) {
    if (problem.Error.empty())
        return FromCp1250(
            FormatMessageArg(program_.Session().Translate(MessageText(Msg::DarkPartnerMissing)),
                             's', problem.PartnerName));
    const QString text = program_.Tr(Msg::DarkPartnerUnreadable);
    return QString(text).replace(QStringLiteral("%s"), ErrorText(EInOutError(problem.Error)));
}

// The job the worker has begun: its names, and in a batch its place on the bar.
void TMainForm::ShowJob(std::size_t index) {
    if (!run_ || index >= run_->Jobs.size()) return;
    const TConversionJob& job = run_->Jobs[index];
    prubeh_->ShowJob(PathText(job.SourceFile), PathText(job.TargetFile));
    if (run_->Batch) prubeh_->Form().progressPrubeh->setValue(static_cast<int>(index));
}

void TMainForm::ShowBytesRead() {
    if (!run_) return;
    run_->BytesShown = true;
    const std::uint64_t size = run_->SourceSize;
    const std::uint64_t read = std::min(run_->BytesRead.load(), size);
    prubeh_->Form().progressPrubeh->setValue(size == 0 ? 0 : static_cast<int>(read * 100 / size));
}

// The worker has ended: the dialog goes, and exactly one final message follows.
void TMainForm::ConversionEnded() {
    const std::unique_ptr<ConversionRun> run = std::move(run_);
    run->Worker->wait();
    prubeh_->hide();
    struct Done {
        TMainForm* form;
        ~Done() {
            form->converting_ = false;
            form->SetCommandsEnabled(true);
            if (form->closeWhenDone_)
                QMetaObject::invokeMethod(form, &QWidget::close, Qt::QueuedConnection);
        }
    } done{this};
    program_.Guard(this, [&] { ShowFinalMessage(*run); });
}

void TMainForm::ShowFinalMessage(const ConversionRun& run) {
    CommandOutcome outcome;
    outcome.Batch = run.Batch;
    outcome.Failed = run.Failed;
    outcome.LanguageNotDetected = run.LanguageNotDetected;
    outcome.Cancelled = program_.Session().Cancelled();
    outcome.Count = run.Count;
    const FinalMessage final = program_.Session().FinalMessageFor(outcome);
    if (final.End == CommandEnd::Cancelled) program_.Session().CancelFlag() = false;
    program_.ShowMessage(this, FromCp1250(final.Text));
}

// ---- File dialogs -------------------------------------------------------------------------------

void TMainForm::VybratSoubor(QObject* Sender) {
    const std::string extension = "." + program_.Settings().HtmlExtension;
    if (Sender == ui_->buttonDialogUlozit) {
        const FileDialogResult result =
            program_.UserDialogs().SaveFile(this, saveDialog_->Options());
        saveDialog_->Remember(result);
        if (result.Accepted()) ui_->editHTMLsoubor->setText(result.Files.first());
        return;
    }
    if (Sender == ui_->buttonDialogAdresar) {
        const std::optional<QString> folder = program_.UserDialogs().Directory(
            this, program_.Tr(Msg::ChooseTargetDir), ui_->editDestDir->text());
        if (folder) ui_->editDestDir->setText(*folder);
        return;
    }
    const bool batch = Sender == ui_->buttonDialogHOtevrit;
    openDialog_->MultipleFiles = batch;
    const FileDialogResult result = program_.UserDialogs().OpenFiles(this, openDialog_->Options());
    openDialog_->Remember(result);
    if (!result.Accepted()) return;
    if (!batch) {
        ui_->editPASsoubor->setText(result.Files.first());
        if (ui_->editHTMLsoubor->text().isEmpty())
            ui_->editHTMLsoubor->setText(
                PathText(ChangeFileExt(PathBytes(result.Files.first()), extension)));
        return;
    }
    for (const QString& file : result.Files)
        ui_->memoSoubory->appendPlainText(file);
    if (ui_->editDestDir->text().isEmpty())
        ui_->editDestDir->setText(QFileInfo(result.Files.first()).absolutePath());
}

// ---- Dropped files ------------------------------------------------------------------------------

void TMainForm::FilesDropped(const QList<QUrl>& urls) {
    for (const QUrl& url : urls) {
        const QString path = url.toLocalFile();
        if (path.isEmpty()) break;
        ui_->editPASsoubor->setText(path);
    }
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
    if (!event->mimeData()->hasUrls()) return;
    FilesDropped(event->mimeData()->urls());
    event->acceptProposedAction();
}

// Every control hands file drops to the window, so that they land anywhere on it, and Enter
// outside the batch list presses the default button.
bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!drag->mimeData()->hasUrls()) break;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!drop->mimeData()->hasUrls()) break;
        dropEvent(drop);
        return true;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* widget = qobject_cast<QWidget*>(watched);
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && widget != nullptr &&
            widget->window() == this && widget != ui_->memoSoubory &&
            ui_->bottonKonvertovat->isEnabled()) {
            ui_->bottonKonvertovat->click();
            return true;
        }
        break;
    }
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kavro::gui
