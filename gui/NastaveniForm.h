// The settings dialog TNastaveniForm: output format, highlighting method, batch extension,
// interface language and the language editor on one tab; the highlight styles and their editor
// on the other. It works directly on the program's settings and the style in force.
#pragma once

#include "markup/HtmlStyle.h"

#include <QDialog>
#include <QStringList>
#include <exception>
#include <memory>
#include <optional>
#include <string>

class QTextBrowser;
class QTimer;

namespace Ui {
class TNastaveniForm;
}

namespace kavro::gui {

class KavroProgram;

class TNastaveniForm : public QDialog {
    Q_OBJECT
public:
    TNastaveniForm(KavroProgram& program, QWidget* parent);
    ~TNastaveniForm() override;

    /// Shows the dialog modally, opened on the style tab or on the general tab.
    void ShowModal(bool onStyleTab);
    /// Read-only mode: the buttons that create, rename and delete styles are disabled.
    void DisableStyleButtons();
    /// The refresh after a translation: the hint of checkFontColor copied to the other two
    /// colour check boxes.
    void CopyColorHints();
    /// The refresh after a translation: the items of the category list (the selection kept).
    void SetCategoryNames(const QStringList& names);
    /// The refresh after a translation: the colour selectors' palette in the interface's
    /// language.
    void SetPaletteTexts(const QStringList& names, const QString& other);

    /// The category whose formatting the style editor shows (a THighlightItem).
    int EditedCategory() const { return editedCategory_; }

    // The handlers, each with the sender as its only argument.
    void Zobrazit(QObject* sender);
    void Schovat(QObject* sender);
    void ZapnoutVypnoutXHTML(QObject* sender);
    void NovyNeboUpravitJazyk(QObject* sender);
    void ZmenaStylu(QObject* sender);
    void StylAkce(QObject* sender);
    void OznacenaPolozkaStylu(QObject* sender);
    void ZmenaBarvy(QObject* sender);
    /// Stores the editor into CurrentStyle[c].
    void EditorToStyle(int c);
    /// Shows CurrentStyle[c] in the editor.
    void StyleToEditor(int c);

    /// Draws the style tab's sample again with the style as the editor shows it, edits not yet
    /// stored included.
    void ObnovitUkazku();
    /// The style in force with the editor's unsaved edits of the category it shows.
    THTMLStyles EditedStyles();
    /// The style in force, as the dialog edits it.
    const THTMLStyles& CurrentStyle() const { return currentStyle_; }
    /// The dark partner the edited style names, as the editor shows it (empty: none).
    const std::string& DarkPartner() const { return darkPartner_; }

    /// Closes the dialog; Accepted (OK) keeps what it shows, anything else (Cancel, Esc, the
    /// close box) restores what was in force when it opened.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// ZmenaStylu's steps; false when the style being left could not be written (then nothing
    /// else has changed and the error has been shown).
    bool ChangeStyle();
    /// Loads the style StyleName into CurrentStyle and the editor; a file that cannot be read is
    /// reported and kept from being written over unless the user edits the style and agrees.
    void LoadEditedStyle();
    /// Writes the style being edited into its file, once the editor has been stored; a failed
    /// write raises its error. A style whose file could not be read is written only when it has
    /// been edited and the user agrees.
    void SaveEditedStyle();
    /// The style in the editor differs from what its file gave, the editor's own forms aside.
    bool StyleEdited() const;
    /// Cancel: the style name and the style in force as they were when the dialog opened.
    void RestoreOpenedStyle();
    /// The item of comboBorderStyle that the editor shows for a border style word.
    int BorderStyleIndex(const std::string& word) const;
    void NewStyle();
    void FitCategoryList();
    /// The contrast column of the category list, for the style with the editor's edits.
    void ShowContrast(const THTMLStyles& style);
    /// The partner chooser: no partner and every other style, the edited style's partner
    /// selected (one that is not among the styles is kept as an entry of its own and reported).
    void FillPartners(bool reportMissing);
    /// The note that the inline methods carry no media rules, shown while it applies.
    void ShowMediaNote();
    /// The style tab's sample and what redraws it.
    void CreateSample();
    /// The language list's two columns, each half of the viewport's `width`.
    void FitLanguageColumns(int width);
    void RenameStyle();
    void DeleteStyle();
    /// The style name (Windows-1250) that the user's answer gives, when it can name a new style;
    /// otherwise says why not and gives nothing.
    std::optional<std::string> NewStyleName(const QString& answer);
    /// The entry of comboStyl equal to `name` without regard to ASCII case, or -1.
    int FindStyle(const std::string& name) const;

    KavroProgram& program_;
    std::unique_ptr<Ui::TNastaveniForm> ui_;
    QTextBrowser* memoUkazka_ = nullptr;
    QTimer* sampleTimer_ = nullptr;
    int editedCategory_ = 0;
    bool skipNextStyleSave_ = false;
    bool accepted_ = false; ///< the dialog was closed by OK

    // The style as loaded: a file that could not be read is never written unasked.
    bool styleUnread_ = false;   ///< the edited style's file could not be read
    THTMLStyles currentStyle_{}; ///< the style in force, as the editor shows it
    THTMLStyles loadedStyle_{};  ///< CurrentStyle as the load left it
    std::string darkPartner_;    ///< the edited style's dark partner as the editor shows it
    std::string loadedPartner_;  ///< the partner as the load left it

    // What Cancel restores.
    std::string openedStyleName_;  ///< StyleName when the dialog opened (following a rename)
    bool openedStyleGone_ = false; ///< that style has been deleted since
    THTMLStyles openedStyle_{};    ///< CurrentStyle when the dialog opened
};

} // namespace kavro::gui
