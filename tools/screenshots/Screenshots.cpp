// Renders the desktop program's windows into PNG files, in Czech and in English: the main window
// on both tabs, the progress dialog during a batch, the message box that ends it, the About
// dialog on both tabs, the settings dialog on both tabs and with a colour selector's palette
// dropped down, the help window that F1 on the main window opens, the main window's preview of a
// Pascal unit in two styles and the style tab's sample. The windows run for real in
// a program folder of their own; message boxes are drawn instead of waiting.
//   kavro-screenshots PROGRAM-FOLDER OUTPUT-FOLDER
#include "gui/AboutForm.h"
#include "gui/ColorSelector.h"
#include "gui/Dialogs.h"
#include "gui/FormPrubeh.h"
#include "gui/HelpSystem.h"
#include "gui/KavroProgram.h"
#include "gui/KavroWindows.h"
#include "gui/MainForm.h"
#include "gui/NastaveniForm.h"
#include "ui_AboutForm.h"
#include "ui_FormPrubeh.h"
#include "ui_MainForm.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

using namespace kavro::gui;

namespace {

void Save(QWidget& window, const QString& path) {
    QCoreApplication::processEvents();
    if (!window.grab().save(path)) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// A window and, when it is open, a popup over it where the screen shows it.
void SaveWithPopup(QWidget& window, QWidget* popup, const QString& path) {
    QCoreApplication::processEvents();
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    QRect area(origin, window.size());
    if (popup != nullptr) area |= QRect(popup->mapToGlobal(QPoint(0, 0)), popup->size());
    QImage image(area.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.drawPixmap(origin - area.topLeft(), window.grab());
    if (popup != nullptr)
        painter.drawPixmap(popup->mapToGlobal(QPoint(0, 0)) - area.topLeft(), popup->grab());
    painter.end();
    if (!image.save(path)) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// Every message box is drawn into `next` (when set) and then goes away as if confirmed.
class DrawnDialogs final : public QtDialogs {
public:
    QString next;
    void Message(QWidget* parent, const QString& title, const QString& text) override {
        if (next.isEmpty()) return;
        const auto box = CreateMessageBox(parent, title, text);
        box->show();
        Save(*box, next);
        next.clear();
    }
};

bool CopyFolder(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList(QDir::Files))
        if (!QFile::copy(from + "/" + name, to + "/" + name)) return false;
    return true;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

// A Pascal unit with every category: keywords, comments, strings, numbers and an asm block.
constexpr const char* PreviewSource =
    "unit Kalkulacka;\r\n"
    "{ Jednoduch\xE1 kalkula\xE8ka: s\xE8\xEDt\xE1n\xED a n\xE1soben\xED }\r\n"
    "interface\r\n\r\n"
    "function Secti(A, B: Integer): Integer;\r\n"
    "function Vynasob(A, B: Integer): Integer;\r\n\r\n"
    "implementation\r\n\r\n"
    "const\r\n"
    "  Nazev = 'Kalkula\xE8ka';\r\n"
    "  Limit = 32767; // nejv\xED"
    "ce\r\n\r\n"
    "function Secti(A, B: Integer): Integer;\r\n"
    "begin\r\n"
    "  Result := A + B;\r\n"
    "end;\r\n\r\n"
    "function Vynasob(A, B: Integer): Integer; assembler;\r\n"
    "asm\r\n"
    "  mov eax, A\r\n"
    "  imul eax, B\r\n"
    "end;\r\n\r\n"
    "end.\r\n";

// The main window with its preview of a Pascal unit in two styles, and the style tab's sample.
void PreviewShots(TMainForm& main, TNastaveniForm& settings, const QTemporaryDir& folder,
                  const QString& out, const char* tag) {
    Ui::TMainForm& ui = main.Form();
    ui.PageControl->setCurrentWidget(ui.tabJednoducha);
    const QString source = folder.filePath("src/Kalkulacka.pas");
    WriteFile(source, QByteArray(PreviewSource));
    // The field names the source as a user in its folder would, not by the passing temporary
    // folder, so that the pictures are the same on every run.
    const QString before = QDir::currentPath();
    QDir::setCurrent(folder.filePath("src"));
    ui.editHTMLsoubor->clear();
    ui.editPASsoubor->setText(QStringLiteral("Kalkulacka.pas"));
    main.resize(640, 300);
    main.Nahled();
    for (const char* style : {"Normal", "Dark"}) {
        const int index = ui.comboStyl->findText(QString::fromLatin1(style));
        if (index < 0) continue;
        ui.comboStyl->setCurrentIndex(index);
        emit ui.comboStyl->activated(index);
        QCoreApplication::processEvents();
        while (!main.PreviewUpToDate())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        Save(main, out + "/preview-" + QString::fromLatin1(style).toLower() + "-" + tag + ".png");
    }
    main.Nahled();
    QDir::setCurrent(before);

    auto* pages = settings.findChild<QTabWidget*>("PageControl");
    settings.show();
    pages->setCurrentIndex(1);
    if (auto* categories = settings.findChild<QListWidget*>("listStyles"))
        categories->setCurrentRow(1);
    QCoreApplication::processEvents();
    Save(settings, out + "/settings-sample-" + tag + ".png");
    pages->setCurrentIndex(0);
    settings.reject();
}

void Shots(const QString& programDir, const QString& out, const char* language, const char* tag) {
    QTemporaryDir folder;
    CopyFolder(programDir + "/styles", folder.filePath("styles"));
    CopyFolder(programDir + "/jazyky", folder.filePath("jazyky"));
    QFile::copy(programDir + "/kavro.chm", folder.filePath("kavro.chm"));
    WriteFile(folder.filePath("kavro.ini"),
              QByteArray("[Obecne]\r\nJazyk=") + language + "\r\nProgramovaci jazyk=5\r\n");
    QDir(folder.path()).mkpath("src");
    QByteArray source;
    for (int i = 0; i < 4000; ++i)
        source += "begin writeln('Kavro'); end;\r\n";
    QStringList files;
    for (const char* name : {"Unit1.pas", "Unit2.pas", "MainForm.pas", "Tools.pas", "About.pas"}) {
        WriteFile(folder.filePath(QString("src/") + name), source);
        files.append(folder.filePath(QString("src/") + name));
    }

    DrawnDialogs dialogs;
    kavro::SessionStart start;
    start.ProgramDir = (folder.path() + "/").toStdString();
    start.LocaleIsCzechOrSlovak = true;
    KavroProgram program(dialogs, std::move(start));
    THelpSystem help(program);
    const auto windows = CreateWindows(program);
    TMainForm& main = *windows->MainForm;
    Ui::TMainForm& ui = main.Form();
    main.show();
    QCoreApplication::processEvents();

    ui.editPASsoubor->setText("/home/jana/projekty/kalkulacka/Unit1.pas");
    ui.editHTMLsoubor->setText("/home/jana/web/kalkulacka/Unit1.html");
    Save(main, out + "/main-single-" + tag + ".png");

    ui.PageControl->setCurrentWidget(ui.tabHromadna);
    ui.editDestDir->setText("/home/jana/web/kalkulacka");
    ui.memoSoubory->setPlainText("/home/jana/projekty/kalkulacka/*.pas\n"
                                 "/home/jana/projekty/kalkulacka/*.inc\n"
                                 "/home/jana/projekty/kalkulacka/README.txt");
    Save(main, out + "/main-batch-" + tag + ".png");
    // The batch that runs: the same files in the temporary folder.
    ui.editDestDir->setText(folder.filePath("web"));
    QDir(folder.path()).mkpath("web");
    ui.memoSoubory->setPlainText(folder.filePath("src/*.pas"));

    // The progress dialog as it stands while the third file is converted (set by hand: the batch
    // runs on its worker faster than a shot is taken), then the batch and the message ending it.
    TFormPrubeh& prubeh = *windows->FormPrubeh;
    prubeh.show();
    prubeh.Form().progressPrubeh->setMaximum(static_cast<int>(files.size()) - 1);
    prubeh.ShowJob(folder.filePath("src/Tools.pas"), folder.filePath("web/Tools.html")); // by name
    prubeh.Form().progressPrubeh->setValue(2);
    Save(prubeh, out + "/progress-" + tag + ".png");
    prubeh.hide();
    dialogs.next = out + "/message-" + tag + ".png";
    ui.bottonKonvertovat->click();
    while (main.Converting())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);

    // The About dialog on both tabs, shown without its modal loop.
    TAboutForm& about = *windows->AboutForm;
    about.show();
    about.Form().PageControl->setCurrentIndex(0);
    Save(about, out + "/about-program-" + tag + ".png");
    about.Form().PageControl->setCurrentIndex(1);
    Save(about, out + "/about-language-" + tag + ".png");
    about.Form().PageControl->setCurrentIndex(0);
    about.hide();

    // The settings dialog on both tabs, shown without its modal loop, and the palette of the
    // font colour's selector dropped down over it.
    TNastaveniForm& settings = *windows->NastaveniForm;
    auto* pages = settings.findChild<QTabWidget*>("PageControl");
    settings.show();
    pages->setCurrentIndex(0);
    Save(settings, out + "/settings-general-" + tag + ".png");
    pages->setCurrentIndex(1);
    Save(settings, out + "/settings-style-" + tag + ".png");
    auto* selector = settings.findChild<TColorSelector*>("colorFontColor");
    selector->ShowPalette();
    SaveWithPopup(settings, selector->Palette(), out + "/settings-palette-" + tag + ".png");
    selector->Palette()->hide();
    pages->setCurrentIndex(0);
    settings.reject();

    // F1 on the main window: its page of the help file.
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(ui.editPASsoubor, &f1);
    if (auto* engine = help.Engine()) {
        if (kavro::THelpWindow* window =
                engine->WindowOf(folder.filePath("kavro.chm").toStdString())) {
            Save(*window, out + "/help-" + tag + ".png");
            window->hide();
        }
    }
    PreviewShots(main, settings, folder, out, tag);
    main.close();
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: kavro-screenshots PROGRAM-FOLDER OUTPUT-FOLDER\n");
        return 2;
    }
    // Absolute: the preview's pictures are taken from the source's own folder.
    const QString programDir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const QString out = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    QDir().mkpath(out);
    Shots(programDir, out, "czech.lng", "cs");
    Shots(programDir, out, "english.lng", "en");
    return 0;
}
