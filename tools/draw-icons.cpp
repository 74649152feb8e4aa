// Draws the fallback pictures of the desktop program's buttons and tabs, for a desktop whose icon
// theme lacks them. Run by hand when a picture changes, from the repository's top folder:
//   g++ -std=c++20 -fPIC tools/draw-icons.cpp $(pkg-config --cflags --libs Qt6Gui) -o
//   /tmp/draw-icons QT_QPA_PLATFORM=offscreen /tmp/draw-icons gui/icons
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace {

// The drawing code below uses literal coordinates on a 0 to 32 grid and never scales by this
// constant, so a larger value alone would leave the same small pictures in the top left corner of
// a bigger canvas.
constexpr int Size = 32;

// Hands `draw` a new painter on a new image, so a pen, brush or transform left set by one picture
// cannot reach the next. The folder has to exist already, as saving makes none.
void Save(const QString& folder, const char* name, const std::function<void(QPainter&)>& draw) {
    QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    // The pixels of a new QImage are uninitialised, so they need clearing before shapes are
    // blended onto them.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    p.end();
    image.save(folder + "/" + name + ".png");
}

void Page(QPainter& p, QRectF r, QColor fill) {
    QPainterPath page;
    page.moveTo(r.left(), r.top());
    page.lineTo(r.right() - 7, r.top());
    page.lineTo(r.right(), r.top() + 7);
    page.lineTo(r.right(), r.bottom());
    page.lineTo(r.left(), r.bottom());
    page.closeSubpath();
    p.setPen(QPen(QColor(80, 80, 80), 1.5));
    p.setBrush(fill);
    p.drawPath(page);
    p.setPen(QPen(QColor(150, 150, 150), 1.5));
    for (qreal y = r.top() + 10; y < r.bottom() - 3; y += 4)
        p.drawLine(QPointF(r.left() + 4, y), QPointF(r.right() - 4, y));
}

void Folder(QPainter& p) {
    p.setPen(QPen(QColor(150, 110, 20), 1.5));
    p.setBrush(QColor(240, 200, 80));
    QPainterPath f;
    f.moveTo(3, 8);
    f.lineTo(12, 8);
    f.lineTo(15, 11);
    f.lineTo(29, 11);
    f.lineTo(29, 27);
    f.lineTo(3, 27);
    f.closeSubpath();
    p.drawPath(f);
}

} // namespace

// QGuiApplication takes the options it knows out of argc and argv, so the output folder is the
// first argument left over, or the current folder when there is none.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    Save(folder, "convert", [](QPainter& p) {
        Page(p, {3, 3, 16, 22}, Qt::white);
        p.setPen(QPen(QColor(20, 110, 30), 1.5));
        p.setBrush(QColor(60, 170, 70));
        p.drawPolygon(
            QPolygonF({{14, 14}, {22, 14}, {22, 8}, {30, 18}, {22, 28}, {22, 22}, {14, 22}}));
    });
    Save(folder, "settings", [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(110, 110, 120));
        // With the origin in the centre, each rotation turns about the middle of the picture.
        p.translate(16, 16);
        // Eight turns of 45 degrees make a full circle. A tooth reaches from 14 to 6 units from
        // the centre, and the disc of radius 10 drawn next hides its inner end.
        for (int i = 0; i < 8; ++i) {
            p.drawRect(QRectF(-3, -14, 6, 8));
            p.rotate(45);
        }
        p.drawEllipse(QPointF(0, 0), 10, 10);
        p.setBrush(QColor(235, 235, 240));
        p.drawEllipse(QPointF(0, 0), 4, 4);
    });
    Save(folder, "about", [](QPainter& p) {
        p.setPen(QPen(QColor(20, 60, 140), 1.5));
        p.setBrush(QColor(60, 120, 210));
        p.drawEllipse(QPointF(16, 16), 13, 13);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(16, 9.5), 2.2, 2.2);
        p.drawRoundedRect(QRectF(14, 13.5, 4, 11), 1, 1);
    });
    Save(folder, "exit", [](QPainter& p) {
        p.setPen(QPen(QColor(90, 60, 30), 1.5));
        p.setBrush(QColor(170, 120, 70));
        p.drawRect(QRectF(5, 3, 14, 26));
        p.setBrush(QColor(230, 200, 90));
        p.drawEllipse(QPointF(16, 17), 1.5, 1.5);
        p.setPen(QPen(QColor(190, 30, 30), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(18, 16), QPointF(29, 16));
        // A polyline is neither closed nor filled, so the yellow brush still set leaves the arrow
        // head open.
        p.drawPolyline(QPolygonF({{25, 11}, {29, 16}, {25, 21}}));
    });
    Save(folder, "single", [](QPainter& p) { Page(p, {6, 3, 20, 26}, Qt::white); });
    // Painted back to front: each sheet lies 4 units left of and 3 below the one before and covers
    // all but its top and right edges.
    Save(folder, "batch", [](QPainter& p) {
        Page(p, {11, 2, 18, 22}, QColor(235, 235, 235));
        Page(p, {7, 5, 18, 22}, QColor(245, 245, 245));
        Page(p, {3, 8, 18, 22}, Qt::white);
    });
    Save(folder, "open", [](QPainter& p) { Folder(p); });
    Save(folder, "save", [](QPainter& p) {
        p.setPen(QPen(QColor(30, 40, 90), 1.5));
        p.setBrush(QColor(60, 80, 170));
        p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 4, 14, 9));
        p.setBrush(QColor(200, 200, 210));
        p.drawRect(QRectF(9, 18, 14, 10));
    });
    Save(folder, "edit", [](QPainter& p) {
        p.translate(16, 16);
        // The pencil is laid out upright and turned clockwise, which brings its tip from (0, 13)
        // to the lower left.
        p.rotate(45);
        p.setPen(QPen(QColor(120, 80, 20), 1.2));
        p.setBrush(QColor(240, 180, 50));
        p.drawRect(QRectF(-3.5, -14, 7, 20));
        p.setBrush(QColor(240, 210, 170));
        p.drawPolygon(QPolygonF({{-3.5, 6}, {3.5, 6}, {0, 13}}));
        p.setBrush(QColor(230, 120, 140));
        p.drawRect(QRectF(-3.5, -14, 7, 4));
    });
    Save(folder, "abort", [](QPainter& p) {
        p.setPen(QPen(QColor(140, 20, 20), 1.5));
        p.setBrush(QColor(210, 40, 40));
        p.drawEllipse(QPointF(16, 16), 13, 13);
        p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(11, 11), QPointF(21, 21));
        p.drawLine(QPointF(21, 11), QPointF(11, 21));
    });
    Save(folder, "new", [](QPainter& p) {
        Page(p, {4, 3, 19, 25}, Qt::white);
        p.setPen(QPen(QColor(20, 110, 30), 4, Qt::SolidLine, Qt::RoundCap));
        // The round caps add half the pen width, so the arms ending at 29 reach 31 and still fit.
        p.drawLine(QPointF(23, 17), QPointF(23, 29));
        p.drawLine(QPointF(17, 23), QPointF(29, 23));
    });
    Save(folder, "rename", [](QPainter& p) {
        p.setPen(QPen(QColor(40, 60, 120), 1.5));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(2, 9, 28, 14), 2, 2);
        p.setPen(QPen(QColor(30, 30, 30), 2));
        p.drawLine(QPointF(7, 13), QPointF(15, 13));
        p.drawLine(QPointF(11, 13), QPointF(11, 20));
        p.setPen(QPen(QColor(40, 90, 200), 2));
        // The cursor bar runs 3 units past the field, which spans y = 9 to 23, at both ends.
        p.drawLine(QPointF(20, 6), QPointF(20, 26));
        p.drawLine(QPointF(17, 6), QPointF(23, 6));
        p.drawLine(QPointF(17, 26), QPointF(23, 26));
    });
    Save(folder, "delete", [](QPainter& p) {
        p.setPen(QPen(QColor(110, 30, 30), 1.5));
        p.setBrush(QColor(200, 60, 60));
        p.drawRect(QRectF(8, 9, 16, 20));
        p.drawRect(QRectF(5, 5, 22, 4));
        p.drawRect(QRectF(13, 2, 6, 3));
        p.setPen(QPen(QColor(250, 220, 220), 1.5));
        for (qreal x : {12.5, 16.0, 19.5})
            p.drawLine(QPointF(x, 12), QPointF(x, 26));
    });
    return 0;
}
