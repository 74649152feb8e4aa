// The main window TMainForm: start-up and closing, the conversion commands, the file dialogs,
// dropped files, and the refresh of the texts the code composes after every translation.
#pragma once

#include "app/ConversionJobs.h"
#include "engine/Engine.h"

#include <QWidget>
#include <chrono>
#include <memory>

namespace Ui {
class TMainForm;
}

namespace kavro::gui {

struct KavroProgram;
class TAboutForm;
class TFileDialog;
class TFormPrubeh;
class TNastaveniForm;

class TMainForm : public QWidget {
    Q_OBJECT
public:
    explicit TMainForm(KavroProgram& program);
    ~TMainForm() override;

    /// The other three windows, created after this one.
    void SetWindows(TAboutForm* about, TNastaveniForm* nastaveni, TFormPrubeh* prubeh);

    Ui::TMainForm& Form() { return *ui_; }
    TFileDialog& OpenDialog() { return *openDialog_; }
    TFileDialog& SaveDialog() { return *saveDialog_; }
    /// A conversion command is running.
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

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void ParseCommandLine();
    void ConvertSingle();
    void ConvertBatch();
    ConversionContext NewContext();
    bool RunJob(ConversionContext& ctx, const TConversionJob& job);
    void ShowProgress(const TConversionJob& job, int position);
    void SetCommandsEnabled(bool enabled);
    void FillStyleCombo();
    void KeepLayoutMinimum();

    KavroProgram& program_;
    std::unique_ptr<Ui::TMainForm> ui_;
    TFileDialog* openDialog_;
    TFileDialog* saveDialog_;
    TAboutForm* about_ = nullptr;
    TNastaveniForm* nastaveni_ = nullptr;
    TFormPrubeh* prubeh_ = nullptr;
    bool started_ = false;
    bool closed_ = false;
    bool converting_ = false;
    bool closeWhenDone_ = false;
    std::chrono::steady_clock::time_point lastPaint_;  ///< the progress dialog was painted
    std::chrono::steady_clock::time_point lastEvents_; ///< pending events last ran
};

} // namespace kavro::gui
