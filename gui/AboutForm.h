// The About dialog TAboutForm: the program's name and version, the maker's contact links, and
// the name, version and author of the interface language in force, refreshed on every showing.
#pragma once

#include <QDialog>
#include <QLocale>
#include <memory>
#include <optional>

class QLabel;

namespace Ui {
class TAboutForm;
}

namespace kavro::gui {

class KavroProgram;

/// The completion date (ISO "2026-12-22", or the Czech "22. 12. 2026") in `format` (Qt's date
/// letters), with the month names of `locale` (English ones without); a date that does not read
/// is shown as it is.
QString CompletionDateText(const QString& date, const QString& format,
                           const std::optional<QLocale>& locale);

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    TAboutForm(KavroProgram& program, QWidget* parent);
    ~TAboutForm() override;

    /// Shows the dialog modally, centred on the main window.
    void ShowModal();

    /// OnShow: the completion date in the interface's form, and the language tab from the
    /// translator's LanguageInfo.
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
