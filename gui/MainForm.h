// The main window TMainForm: start-up and closing, the conversion commands, the file dialogs,
// dropped files, and the refresh of the texts the code composes after every translation.
#pragma once

#include "app/ConversionJobs.h"
#include "app/SourceChoice.h"
#include "engine/Engine.h"

#include <QString>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class QCheckBox;
class QTextDocument;
class QLabel;
class QPushButton;

namespace Ui {
class TMainForm;
}

namespace kavro::gui {

class KavroProgram;
class TAboutForm;
class TFileDialog;
class TFormPrubeh;
class TNastaveniForm;
class TPreviewBrowser;
class TPreviewWorker;
struct TPreviewPage;

class TMainForm : public QWidget {
    Q_OBJECT
public:
    explicit TMainForm(KavroProgram& program);
    ~TMainForm() override;

    /// The other three windows: this one creates them, last of its parts, and owns them.
    TAboutForm& AboutForm() { return *about_; }
    TNastaveniForm& NastaveniForm() { return *nastaveni_; }
    TFormPrubeh& FormPrubeh() { return *prubeh_; }

    Ui::TMainForm& Form() { return *ui_; }
    TFileDialog& OpenDialog() { return *openDialog_; }
    TFileDialog& SaveDialog() { return *saveDialog_; }
    /// A conversion command is running: from its start until its final message is answered.
    bool Converting() const { return converting_; }

    // Start-up and closing.
    void SpusteniProgramu();
    void KonecProgramu();
    // Handlers of the buttons and the style combo; the sender tells the buttons apart.
    void Konec();
    void Informace();
    void Nastaveni(QObject* Sender);
    void ZmenaStylu();
    // The refresh after every translation run.
    void PoPrekladu();
    // The conversion command, the file dialogs and dropped files.
    void SpustitKonverzi();
    void VybratSoubor(QObject* Sender);
    void FilesDropped(const QList<QUrl>& urls);
    // The preview and the clipboard commands.
    void Nahled();                 ///< shows or hides the preview (its button, F5)
    void ObnovitNahled();          ///< converts the source field's file again for the preview
    void Kopirovat();              ///< the page of the source field's file to the clipboard
    void VlozitPrevestKopirovat(); ///< the clipboard's text converted, back to the clipboard
    TPreviewBrowser& PreviewPane() { return *memoNahled_; }
    /// The preview shows the answer to the newest request.
    bool PreviewUpToDate() const;
    /// The bytes of the page the preview shows.
    const std::string& PreviewPageBytes() const { return previewBytes_; }
    /// The status line of the clipboard commands.
    QString StatusText() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct ConversionRun;

    void ConvertSingle();
    void ConvertBatch();
    /// The conversion state of the window's choices: the settings, and the chooser's language.
    ConversionContext NewContext();
    /// What the language chooser's item stands for.
    SourceChoice ChosenSource() const;
    /// The context of the clipboard commands (inline CSS, HTML) and the style they draw with,
    /// its backgrounds left out when asked.
    ConversionContext ClipboardContext(bool withoutBackground, THTMLStyles& style);
    // The conversion command on its worker thread, and what the window does for it.
    void StartConversion(std::vector<TConversionJob> jobs, bool batch,
                         std::vector<QString> refusals = {});
    void RunConversion(ConversionRun& run);
    void ShowJob(std::size_t index);
    void ShowBytesRead();
    /// The message of a dark partner that a command's pages go without.
    QString DarkPartnerText(const DarkPartnerProblem& problem);
    void ConversionEnded();
    void ShowFinalMessage(const ConversionRun& run);
    void SetCommandsEnabled(bool enabled);
    void FillStyleCombo();
    /// The style chooser and the copy option show the settings as they are now.
    void FollowSettings();
    void KeepLayoutMinimum();
    void CreatePreviewControls();
    void ShowPreview(const TPreviewPage& page);
    void ShowStatus(const QString& text);
    /// Screen readers name the preview pane by its button's caption.
    void NamePreviewPane();

    KavroProgram& program_;
    std::unique_ptr<Ui::TMainForm> ui_;
    TFileDialog* openDialog_;
    TFileDialog* saveDialog_;
    TAboutForm* about_;
    TNastaveniForm* nastaveni_;
    TFormPrubeh* prubeh_;
    bool started_ = false;
    bool closed_ = false;
    bool converting_ = false;
    bool closeWhenDone_ = false;
    QString readOnlyTitle_;         ///< the title read-only mode gave the window
    QString captionBeforeReadOnly_; ///< the caption it was made of
    bool askingToClose_ = false;
    std::unique_ptr<ConversionRun> run_; ///< the command in work
    std::atomic<int> sourceLanguage_{0}; ///< comboProgJazyk's item, for the worker's next job
    // The preview and the clipboard commands.
    QPushButton* buttonNahled_ = nullptr;
    QPushButton* buttonKopirovat_ = nullptr;
    QCheckBox* checkBezPozadi_ = nullptr;
    QPushButton* buttonVlozitPrevest_ = nullptr;
    QLabel* labelStav_ = nullptr;
    TPreviewBrowser* memoNahled_ = nullptr;
    std::unique_ptr<TPreviewWorker> previewWorker_;
    std::uint64_t previewShown_ = 0;
    std::string previewBytes_;
    std::shared_ptr<QTextDocument> previewDocument_; ///< what the preview shows
    int heightWithoutPreview_ = 0;
};

} // namespace kavro::gui
