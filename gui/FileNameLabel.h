// A label for a file name that may be longer than its room: it keeps the whole name as its text
// and shows it shortened in the middle, so that the window around it keeps its size.
#pragma once

#include <QLabel>

namespace kavro::gui {

class TFileNameLabel : public QLabel {
    Q_OBJECT
public:
    explicit TFileNameLabel(QWidget* parent = nullptr);

    /// Wide enough for a few characters: a long name is shortened, never makes room for itself.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kavro::gui
