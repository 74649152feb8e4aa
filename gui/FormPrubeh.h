// The progress dialog TFormPrubeh: the file in work, a thin bar, and "Zrušit", which sets the
// cancel flag the conversion's worker reads before every line and every read block.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TFormPrubeh;
}

namespace kavro::gui {

class KavroProgram;

class TFormPrubeh : public QDialog {
    Q_OBJECT
public:
    TFormPrubeh(KavroProgram& program, QWidget* parent);
    ~TFormPrubeh() override;

    Ui::TFormPrubeh& Form() { return *ui_; }

    /// OnShow: the bar back to 0.
    void Zobrazit();
    /// "Zrušit": sets ConversionCancelled and nothing else; the command hides the dialog.
    void buttonZrusitClick();

    /// Shows the names of the job in work, each without its folder.
    void ShowJob(const QString& source, const QString& target);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    KavroProgram& program_;
    std::unique_ptr<Ui::TFormPrubeh> ui_;
};

} // namespace kavro::gui
