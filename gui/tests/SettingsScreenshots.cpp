// Renders the settings dialog's two tabs in Czech and English, and the style tab with a colour
// selector's palette dropped down, as PNG files in the folder given as the one argument.
#include "TestWindows.h"
#include "gui/ColorSelector.h"

#include <QFrame>
#include <QPainter>
#include <QTabWidget>
#include <cstdio>

using namespace kavro::gui;

namespace {

/// The dialog and, when it is open, the palette over it where the screen shows it.
QImage Shot(QWidget& form, QWidget* popup) {
    QRect area(form.mapToGlobal(QPoint(0, 0)), form.size());
    if (popup != nullptr) area |= QRect(popup->mapToGlobal(QPoint(0, 0)), popup->size());
    QImage image(area.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.drawPixmap(form.mapToGlobal(QPoint(0, 0)) - area.topLeft(), form.grab());
    if (popup != nullptr)
        painter.drawPixmap(popup->mapToGlobal(QPoint(0, 0)) - area.topLeft(), popup->grab());
    return image;
}

bool Save(const QImage& image, const QString& folder, const char* name) {
    const QString path = folder + "/" + QString::fromLatin1(name);
    if (image.save(path)) return true;
    std::fprintf(stderr, "cannot write %s\n", path.toLocal8Bit().constData());
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    testing::TestApplication();
    const QString folder = QString::fromLocal8Bit(argv[1]);
    bool ok = true;
    for (const char* language : {"cs", "en"}) {
        testing::TestWindows t;
        t.folder.Write("kavro.ini", std::string("[Obecne]\r\nJazyk=") +
                                        (language == std::string("cs") ? "czech" : "english") +
                                        ".lng\r\n");
        t.Start();
        TNastaveniForm& form = t.Nastaveni();
        auto* pages = form.findChild<QTabWidget*>("PageControl");
        form.show();
        QCoreApplication::processEvents();
        ok &= Save(Shot(form, nullptr), folder,
                   QString("settings-general-%1.png").arg(language).toLatin1());
        pages->setCurrentIndex(1);
        QCoreApplication::processEvents();
        ok &= Save(Shot(form, nullptr), folder,
                   QString("settings-style-%1.png").arg(language).toLatin1());
        auto* selector = form.findChild<TColorSelector*>("colorFontColor");
        selector->ShowPalette();
        QCoreApplication::processEvents();
        ok &= Save(Shot(form, selector->Palette()), folder,
                   QString("settings-palette-%1.png").arg(language).toLatin1());
        selector->Palette()->hide();
        form.hide();
    }
    return ok ? 0 : 1;
}
