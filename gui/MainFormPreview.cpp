// The main window's preview and clipboard commands: the preview pane that follows the source
// field, the style and language choosers and the settings dialog; Copy; paste, convert and copy.
#include "MainForm.h"

#include "Cp1250.h"
#include "KavroProgram.h"
#include "Preview.h"
#include "RichClipboard.h"
#include "app/RichText.h"
#include "i18n/Messages.h"
#include "ui_MainForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QTextDocument>
#include <QVBoxLayout>
#include <sys/stat.h>

namespace kavro::gui {
namespace {

/// A message with the source path in place of its "%s".
QString WithPath(QString text, const QString& path) {
    // QString::replace edits the by-value copy and hands it back, so the caller's text stays as it
    // was. A text without "%s" comes back unchanged.
    return text.replace(QLatin1String("%s"), path);
}

} // namespace

// Needs the designed form to be in place already, since it reads the window's layout and several
// ui_ controls. The preview worker is made last: a signal that arrives before that finds
// previewWorker_ null in ObnovitNahled and does nothing.
void TMainForm::CreatePreviewControls() {
    // Designed texts: the translator replaces them from the language file.
    buttonNahled_ = new QPushButton(QStringLiteral("&Náhled"), this);
    buttonNahled_->setObjectName(QStringLiteral("buttonNahled"));
    buttonNahled_->setCheckable(true);
    buttonNahled_->setToolTip(QStringLiteral("Ukázat stránku před zápisem (F5)"));
    buttonKopirovat_ = new QPushButton(QStringLiteral("&Kopírovat"), this);
    buttonKopirovat_->setObjectName(QStringLiteral("buttonKopirovat"));
    buttonKopirovat_->setToolTip(QStringLiteral("Zkopírovat stránku do schránky (Ctrl+Shift+C)"));
    checkBezPozadi_ = new QCheckBox(QStringLiteral("bez &pozadí"), this);
    checkBezPozadi_->setObjectName(QStringLiteral("checkBezPozadi"));
    buttonVlozitPrevest_ = new QPushButton(QStringLiteral("&Vložit, převést a kopírovat"), this);
    buttonVlozitPrevest_->setObjectName(QStringLiteral("buttonVlozitPrevest"));
    labelStav_ = new QLabel(this);
    labelStav_->setObjectName(QStringLiteral("labelStav"));
    labelStav_->setWordWrap(true);
    memoNahled_ = new TPreviewBrowser(this);
    memoNahled_->setObjectName(QStringLiteral("memoNahled"));
    // An explicit hide keeps the pane hidden when the window itself is shown; otherwise Qt would
    // show it with its parent. Nahled and ObnovitNahled both test isHidden().
    memoNahled_->hide();
    for (QPushButton* button : {buttonNahled_, buttonKopirovat_, buttonVlozitPrevest_})
        button->setAutoDefault(false);

    auto* commands = new QHBoxLayout;
    commands->addWidget(buttonNahled_);
    commands->addWidget(buttonKopirovat_);
    commands->addWidget(checkBezPozadi_);
    commands->addStretch(1);
    auto* paste = new QHBoxLayout;
    paste->addWidget(buttonVlozitPrevest_);
    paste->addStretch(1);
    // The window's layout must be a QVBoxLayout, as the cast does not check it. The indexes 1 to 4
    // rise with each insertion, so the first item stays on top and what followed it moves below
    // the preview.
    auto* main = static_cast<QVBoxLayout*>(layout());
    main->insertLayout(1, commands);
    main->insertLayout(2, paste);
    main->insertWidget(3, labelStav_);
    main->insertWidget(4, memoNahled_, 3);

    // In the tab order after the tabs' own controls.
    QWidget* previous = ui_->buttonDialogHOtevrit;
    for (QWidget* next :
         std::initializer_list<QWidget*>{buttonNahled_, buttonKopirovat_, checkBezPozadi_,
                                         buttonVlozitPrevest_, memoNahled_, ui_->checkFragment}) {
        // setTabOrder only places one widget after another, so the pairs have to form a chain:
        // each widget placed is the anchor of the next one.
        setTabOrder(previous, next);
        previous = next;
    }

    // The handler is captured by value because the connection keeps using it long after this
    // function has returned; the inner lambda may take it by reference, as it runs within the
    // call.
    const auto guarded = [this](auto handler) {
        return [this, handler] { program_.Guard(this, [&] { handler(); }); };
    };
    connect(buttonNahled_, &QPushButton::clicked, this, guarded([this] { Nahled(); }));
    connect(buttonKopirovat_, &QPushButton::clicked, this, guarded([this] { Kopirovat(); }));
    connect(buttonVlozitPrevest_, &QPushButton::clicked, this,
            guarded([this] { VlozitPrevestKopirovat(); }));
    connect(checkBezPozadi_, &QCheckBox::toggled, this,
            [this](bool on) { program_.Model().SetCopyWithoutBackground(on); });
    // Every page is written so, the batch's too, and the preview shows it.
    connect(ui_->checkFragment, &QCheckBox::toggled, this, [this](bool on) {
        // The setting is stored before the refresh, because ObnovitNahled builds its conversion
        // context from the settings at that moment.
        program_.Model().SetFragment(on);
        ObnovitNahled();
    });
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // F5 goes through click(), so it takes the same path as the mouse and does nothing while the
    // button is disabled.
    connect(f5, &QShortcut::activated, this, guarded([this] { buttonNahled_->click(); }));
    auto* copy = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), this);
    connect(copy, &QShortcut::activated, this, guarded([this] { Kopirovat(); }));
    memoNahled_->WithoutBackground = [this] { return checkBezPozadi_->isChecked(); };
    memoNahled_->CopyAll = [this] { program_.Guard(this, [this] { Kopirovat(); }); };

    // The preview follows the source field, the language chooser and the settings, whoever
    // writes them (the style chooser, the settings dialog). Queued: once the writer is done, which
    // may write several; a window that has closed shows no preview.
    connect(ui_->editPASsoubor, &QLineEdit::textChanged, this, [this] { ObnovitNahled(); });
    connect(
        &program_.Model(), &SettingsModel::changed, this,
        [this] {
            if (isVisible()) ObnovitNahled();
        },
        Qt::QueuedConnection);
    connect(ui_->comboProgJazyk, &QComboBox::currentIndexChanged, this,
            [this] { ObnovitNahled(); });
    previewWorker_ = std::make_unique<TPreviewWorker>(
        this, [this](const TPreviewPage& page) { ShowPreview(page); });
}

// The pane's own state decides the direction, not the button's. isHidden() rather than isVisible()
// keeps the answer right even while the whole window is hidden.
void TMainForm::Nahled() {
    const bool show = memoNahled_->isHidden();
    // This brings the button in line with the pane when Nahled was called without a click.
    // setChecked emits toggled but not clicked, so the handler does not run again.
    buttonNahled_->setChecked(show);
    if (show) {
        heightWithoutPreview_ = height();
        memoNahled_->show();
        // The window grows by 320 pixels to make room: one 480 high becomes 800, and closing the
        // preview sets it back to the remembered 480. The width stays as the user has it.
        resize(width(), std::max(height() + 320, height()));
        ObnovitNahled();
    } else {
        memoNahled_->hide();
        if (heightWithoutPreview_ > 0) resize(width(), heightWithoutPreview_);
    }
}

// Gathers everything the conversion needs on the window's thread, then hands it to the worker as a
// job that touches no widget. With the pane hidden nothing is converted; Nahled asks again when it
// shows the pane.
void TMainForm::ObnovitNahled() {
    if (memoNahled_ == nullptr || memoNahled_->isHidden() || !previewWorker_) return;
    const QString path = ui_->editPASsoubor->text();
    ConversionContext ctx = NewContext();
    const auto language = ChosenSource().Language;
    // The texts are translated here: the translator belongs to the window's thread.
    const QString missing = WithPath(program_.Tr(Msg::CliNoSuchFile), path);
    const QString notRecognised = program_.Tr(Msg::LanguageNotRecognised);
    const QString truncated = program_.Tr(Msg::PreviewTruncated);
    const QFont font = memoNahled_->font();
    // All captures are copies or moved values, so later changes in the window cannot reach a
    // running job. It is mutable because the job writes the cancel flag into its own ctx.
    previewWorker_->Request([ctx = std::move(ctx), path, language, missing, notRecognised,
                             truncated, font](std::atomic<bool>& cancelled,
                                              const TPreviewWorker::Deliver& deliver) mutable {
        TPreviewPage page;
        const auto say = [&](const QString& message) {
            // The page is moved away here, so say has to be the last use of it on its path; the
            // callers return straight after.
            page.Message = message;
            deliver(std::move(page));
        };
        // An empty source field delivers an empty message, which clears the pane instead of
        // leaving the last file's page in it.
        if (path.isEmpty()) return say({});
        const std::string file = PathBytes(path);
        struct stat info {};
        // Only a missing file gets its own message here. Any other failure of stat goes on to
        // ReadSourceText, and what that throws is shown by the catch below.
        if (::stat(file.c_str(), &info) != 0 && errno == ENOENT) return say(missing);
        // The flag arrives with the worker's call, so it can be set only here, before the first
        // conversion starts.
        ctx.ConversionCancelled = &cancelled;
        try {
            const TSourceText source = ReadSourceText(file);
            const QString note = source.Truncated ? truncated : QString();
            // A large page shows its beginning at once; the whole follows when it is ready.
            if (source.Bytes.size() > PreviewFirstPart) {
                std::string_view head(source.Bytes.data(), PreviewFirstPart);
                // The part ends after its last line break, so that no line is shown cut: "ab\ncd"
                // finds the break at 2 and keeps the 3 bytes "ab\n". A part without a break is
                // used whole.
                if (const auto end = head.rfind('\n'); end != std::string_view::npos)
                    head = head.substr(0, end + 1);
                const TConvertedPage first = ConvertToPage(ctx, head, file, language);
                // A beginning that does not convert is passed over in silence; the conversion of
                // the whole text below decides what is reported.
                if (first.Outcome == ConversionOutcome::Converted) {
                    TPreviewPage beginning;
                    beginning.Final = false;
                    beginning.Document =
                        RichTextDocument(PageText(first.Bytes, first.Utf8), font, note);
                    deliver(std::move(beginning));
                }
            }
            TConvertedPage converted = ConvertToPage(ctx, source.Bytes, file, language);
            if (converted.Outcome == ConversionOutcome::LanguageNotDetected)
                return say(notRecognised);
            // Any other outcome delivers nothing, so the pane keeps what it shows and
            // PreviewUpToDate does not change.
            if (converted.Outcome != ConversionOutcome::Converted) return;
            page.Message = note;
            // The document is made before the next line moves the bytes away; in the other order
            // PageText would read an emptied string.
            page.Document = RichTextDocument(PageText(converted.Bytes, converted.Utf8), font, note);
            page.Bytes = std::move(converted.Bytes);
            deliver(std::move(page));
        } catch (const std::exception& e) {
            say(ErrorText(e));
        }
    });
}

// Shows either the page's document or, without one, its message in a document made for it.
// setPlainText keeps markup characters in a message literal.
void TMainForm::ShowPreview(const TPreviewPage& page) {
    std::shared_ptr<QTextDocument> document = page.Document;
    if (!document) {
        document = std::make_shared<QTextDocument>();
        document->setDefaultFont(memoNahled_->font());
        document->setPlainText(page.Message);
    }
    memoNahled_->setDocument(document.get());
    // The pane does not own its document, so previewDocument_ must hold it. The old one is
    // released only after setDocument has switched the pane, which therefore never points to a
    // destroyed document.
    previewDocument_ = std::move(document); // the one shown before goes now
    // The beginning of a large page is shown but not counted: request number and bytes stay those
    // of the last final page, and PreviewUpToDate stays false until the whole page arrives.
    if (!page.Final) return;
    previewShown_ = page.Request;
    previewBytes_ = page.Bytes;
}

bool TMainForm::PreviewUpToDate() const {
    return previewWorker_ && previewShown_ == previewWorker_->Newest();
}

QString TMainForm::StatusText() const {
    return labelStav_->text();
}

void TMainForm::NamePreviewPane() {
    QString caption = buttonNahled_->text();
    // Works on a copy, so the button keeps its shortcut: "&Náhled" is read out as "Náhled".
    caption.remove(u'&');
    memoNahled_->setAccessibleName(caption);
}

void TMainForm::ShowStatus(const QString& text) {
    labelStav_->setText(text);
}

// Starts from the window's choices and overrides what the clipboard needs. The style goes out
// through the parameter, and the caller must pass it on to ConvertToPage, as the missing
// backgrounds are in it and not in the context. An error of LoadStyle is left to the caller's
// catch.
ConversionContext TMainForm::ClipboardContext(bool withoutBackground, THTMLStyles& style) {
    ConversionContext ctx = NewContext();
    // The clipboard commands convert within the call, on the window's thread, so they have no flag
    // to be cancelled by.
    ctx.ConversionCancelled = nullptr;
    // Inline CSS in an HTML fragment: what mail, office programs and web editors take.
    ctx.Options.HighlightMethod = hmCssStyle;
    ctx.Options.UseXhtml = false;
    // What is pasted is the code: no numbers to be copied with it, and a page of its own.
    ctx.Options.LineNumbers = false;
    ctx.Options.Fragment = false;
    LoadStyle(ctx.ProgramDir, ctx.StyleName, style);
    if (withoutBackground) style = WithoutBackground(style);
    return ctx;
}

// Reads and converts the file anew rather than taking previewBytes_, so it works with the preview
// hidden or still in work. The window waits until it is done.
void TMainForm::Kopirovat() {
    const QString path = ui_->editPASsoubor->text();
    if (path.isEmpty()) {
        ShowStatus(program_.Tr(Msg::NoSourceFile));
        return;
    }
    const std::string file = PathBytes(path);
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 && errno == ENOENT) {
        ShowStatus(WithPath(program_.Tr(Msg::CliNoSuchFile), path));
        return;
    }
    try {
        const bool withoutBackground = checkBezPozadi_->isChecked();
        THTMLStyles style{};
        const ConversionContext ctx = ClipboardContext(withoutBackground, style);
        const TSourceText source = ReadSourceText(file);
        const auto language = ChosenSource().Language;
        const TConvertedPage page = ConvertToPage(ctx, source.Bytes, file, language, &style);
        if (page.Outcome == ConversionOutcome::LanguageNotDetected) {
            ShowStatus(program_.Tr(Msg::LanguageNotRecognised));
            return;
        }
        // The clipboard is written last, so a missing file, an unknown language or an exception
        // leaves its contents alone. It gets the converted page and, as plain text, the source
        // itself; QClipboard takes ownership of the data.
        QApplication::clipboard()->setMimeData(
            PageMimeData(PageText(ClipboardPre(page.Bytes), page.Utf8),
                         PageText(source.Bytes, page.Utf8), withoutBackground));
        QString status = program_.Tr(Msg::PageCopied);
        if (source.Truncated) status += u' ' + program_.Tr(Msg::PreviewTruncated);
        ShowStatus(status);
    } catch (const std::exception& e) {
        ShowStatus(ErrorText(e));
    }
}

// Needs plain text on the clipboard; contents without any, such as a picture alone, end with a
// message in the status line.
void TMainForm::VlozitPrevestKopirovat() {
    QClipboard& clipboard = *QApplication::clipboard();
    const QString text = clipboard.text();
    if (text.isEmpty()) {
        ShowStatus(program_.Tr(Msg::ClipboardHasNoText));
        return;
    }
    try {
        const bool withoutBackground = checkBezPozadi_->isChecked();
        THTMLStyles style{};
        ConversionContext ctx = ClipboardContext(withoutBackground, style);
        ctx.SourceEncoding = seUtf8; // the clipboard's text, as UTF-8
        // Autodetect has no file name to go by: the text is taken as plain text.
        auto language = ChosenSource().Language;
        if (language == slAutodetect) language = slText;
        // The view passed to ConvertToPage points into this array, so it needs a name and must
        // live until the conversion returns.
        const QByteArray bytes = text.toUtf8();
        const TConvertedPage page = ConvertToPage(
            ctx, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), "",
            language, &style);
        // The original text goes back beside the converted page, so running the command again
        // converts the same source and not its HTML.
        clipboard.setMimeData(PageMimeData(QString::fromStdString(ClipboardPre(page.Bytes)), text,
                                           withoutBackground));
        ShowStatus(program_.Tr(Msg::ClipboardConverted));
    } catch (const std::exception& e) {
        ShowStatus(ErrorText(e));
    }
}

} // namespace kavro::gui
