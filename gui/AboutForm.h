// The About dialog TAboutForm: the program's name and version, the maker's contact links, and
// the name, version and author of the interface language in force, refreshed on every showing.
#pragma once

#include <QDialog>
#include <memory>

class QLabel;

namespace Ui {
class TAboutForm;
}

namespace kavro::gui {

struct KavroProgram;

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    TAboutForm(KavroProgram& program, QWidget* parent);
    ~TAboutForm() override;

    /// Shows the dialog modally, centred on the main window.
    void ShowModal();

    /// OnShow: the language tab from the translator's LanguageInfo.
    void Zobrazit();
    /// OnClick of the two link labels: the web label's caption, or "mailto:" and the e-mail
    /// label's caption, opened by the desktop shell; its answer is ignored.
    void PrejdiNaEmailNeboWww(QLabel* sender);

    Ui::TAboutForm& Form() { return *ui_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KavroProgram& program_;
    std::unique_ptr<Ui::TAboutForm> ui_;
};

} // namespace kavro::gui
