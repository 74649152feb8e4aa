/*
 * Cuts the text to fit at every paint, while text() keeps the full name.
 */
#include "FileNameLabel.h"

#include <QPainter>
#include <QStyle>

namespace kavro::gui {

TFileNameLabel::TFileNameLabel(QWidget* parent) : QLabel(parent) {
    // QLabel's default AutoText could read a name containing tags as rich text.
    setTextFormat(Qt::PlainText);
}

QSize TFileNameLabel::minimumSizeHint() const {
    QSize size = QLabel::minimumSizeHint();
    // The smaller width wins, so a name shorter than three question marks asks for no more than it
    // needs.
    size.setWidth(std::min(size.width(), fontMetrics().horizontalAdvance(QStringLiteral("???"))));
    return size;
}

void TFileNameLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect room = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, room.width());
    style()->drawItemText(&painter, room, static_cast<int>(alignment()), palette(), isEnabled(),
                          shown, foregroundRole());
}

} // namespace kavro::gui
