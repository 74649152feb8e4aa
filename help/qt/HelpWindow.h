// The help window: the contents tree and the index of a compiled help file beside the topic
// page, with links followed inside the file and external ones handed to the desktop shell.
#pragma once

#include <QTextBrowser>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "help/ChmLib.h"
#include "help/LumHTMLHelp.h"

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace kavro {

/// Shows the pages of one help file: links resolve inside the file ("chm:" addresses), images
/// and style sheets are read from it.
class THelpBrowser final : public QTextBrowser {
    Q_OBJECT
public:
    THelpBrowser(const THelpBook& book, QWidget* parent);
    QVariant loadResource(int type, const QUrl& name) override;

private:
    const THelpBook& Book_;
};

class THelpWindow final : public QWidget {
    Q_OBJECT
public:
    using OpenExternal = std::function<void(const QUrl&)>;

    /// `czech` chooses the window's own captions (Czech or English).
    THelpWindow(std::unique_ptr<TChmFile> file, bool czech, OpenExternal openExternal);
    ~THelpWindow() override;

    const THelpBook& Book() const { return *Book_; }
    /// The window's own captions in Czech or in English, and the contents and the index of the
    /// book in that language.
    void SetCzech(bool czech);
    /// Shows a topic ("cz/uvod.html", a "#fragment" allowed) and selects it in the contents;
    /// a topic the file lacks shows the default topic.
    void ShowTopic(const std::string& topic);
    /// The contents, with the default topic when nothing is shown yet.
    void ShowContents();
    /// The index with `keyword` typed in and the first entry that begins with it selected.
    void ShowIndex(const std::string& keyword);
    /// The topic on show, without its fragment; empty before the first.
    const std::string& CurrentTopic() const { return Current_; }

    QTabWidget* Tabs() const { return Tabs_; }
    QTreeWidget* ContentsTree() const { return Contents_; }
    QLineEdit* IndexEdit() const { return IndexEdit_; }
    QListWidget* IndexList() const { return IndexList_; }
    THelpBrowser* Browser() const { return Browser_; }

    /// A link clicked in the page: followed inside the file, or opened by the shell.
    void FollowLink(const QUrl& link);

private:
    void FillContents();
    /// The file's default topic in the book of the interface's language.
    std::string DefaultTopic() const;
    void FillIndex();
    void SelectIndexEntry(const QString& text);
    void Show();

    std::unique_ptr<TChmFile> File_;
    std::unique_ptr<THelpBook> Book_;
    OpenExternal OpenExternal_;
    std::string Current_;
    std::vector<QTreeWidgetItem*> ContentsItems_; ///< one per contents entry; null when not shown
    std::optional<bool> Czech_;                   ///< the language the panes are filled in
    QTabWidget* Tabs_ = nullptr;
    QWidget* Back_ = nullptr;
    QWidget* Forward_ = nullptr;
    QTreeWidget* Contents_ = nullptr;
    QLineEdit* IndexEdit_ = nullptr;
    QListWidget* IndexList_ = nullptr;
    THelpBrowser* Browser_ = nullptr;
};

/// The help engine of the program: chmlib with one help window per help file, serving the
/// viewer's commands.
class TQtHtmlHelpEngine final : public THtmlHelpEngine {
public:
    TQtHtmlHelpEngine(std::unique_ptr<TChmLibrary> library, std::function<bool()> czechInterface,
                      THelpWindow::OpenExternal openExternal);
    ~TQtHtmlHelpEngine() override;

    void HtmlHelp(WindowId window, const std::string& file, THtmlHelpCommand command,
                  const THtmlHelpData& data) override;

    /// The open help window of a file, or null.
    THelpWindow* WindowOf(const std::string& file) const;

private:
    THelpWindow* OpenWindow(const std::string& file);

    std::unique_ptr<TChmLibrary> Library_;
    std::function<bool()> CzechInterface_;
    THelpWindow::OpenExternal OpenExternal_;
    std::vector<std::pair<std::string, std::unique_ptr<THelpWindow>>> Windows_;
};

/// Turns F1 (QKeySequence::HelpContents) on a window or control into the help manager's
/// keyword request for the nearest help keyword: the widget's own "HelpKeyword" property, or
/// its parent's, up to its window.
class THelpKeys final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* KeywordProperty = "HelpKeyword";
    THelpKeys(THelpManager& manager, QObject* parent) : QObject(parent), Manager_(manager) {}
    bool eventFilter(QObject* watched, QEvent* event) override;
    /// The help keyword in force for `widget`; empty when none is set on it or above it.
    static QString KeywordFor(const QWidget* widget);

private:
    THelpManager& Manager_;
};

} // namespace kavro
