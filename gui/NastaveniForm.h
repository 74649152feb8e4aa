// The settings dialog TNastaveniForm. For now only what the main window reaches into: its name,
// its two tabs, the style buttons, the category list and the colour check boxes; the dialog's
// controls and behaviour come with its own form.
#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QListWidget;
class QTabWidget;
class QToolButton;

namespace kavro::gui {

struct KavroProgram;

class TNastaveniForm : public QDialog {
    Q_OBJECT
public:
    TNastaveniForm(KavroProgram& program, QWidget* parent);

    /// Shows the dialog modally, opened on the style tab or on the general tab.
    void ShowModal(bool onStyleTab);
    /// Read-only mode: the buttons that create, rename and delete styles are disabled.
    void DisableStyleButtons();
    /// The refresh after a translation: the hint of checkFontColor copied to the other two
    /// colour check boxes.
    void CopyColorHints();
    /// The refresh after a translation: the items of the category list.
    void SetCategoryNames(const QStringList& names);

private:
    KavroProgram& program_;
    QTabWidget* pageControl_;
    QWidget* tabObecne_;
    QWidget* tabStyl_;
    QToolButton* buttonNovyStyl_;
    QToolButton* buttonPrejmenovatStyl_;
    QToolButton* buttonSmazatStyl_;
    QListWidget* listStyles_;
    QCheckBox* checkFontColor_;
    QCheckBox* checkBackColor_;
    QCheckBox* checkBorderColor_;
};

} // namespace kavro::gui
