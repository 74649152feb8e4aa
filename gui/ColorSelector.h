// TColorSelector: a button that shows a colour and drops down a palette of the twenty plain
// colours with "&Other..." for any other colour.
#pragma once

#include "base/Types.h"

#include <QColor>
#include <QPushButton>
#include <QStringList>
#include <functional>
#include <optional>

class QFrame;

namespace kavro::gui {

class TColorSelector : public QPushButton {
    Q_OBJECT
public:
    /// Asks for any colour, starting from `initial`; nothing when cancelled.
    using OtherColorChooser =
        std::function<std::optional<QColor>(QWidget* parent, const QColor& initial)>;

    explicit TColorSelector(QWidget* parent = nullptr);

    /// The colour as stored in styles (lowest byte red). Any value is kept as it is set.
    TColor Color() const { return color_; }
    /// Sets the colour; raises no event.
    void SetColor(TColor value);

    /// What "&Other..." opens; without one, "&Other..." does nothing.
    void SetOtherColorChooser(OtherColorChooser chooser) { chooser_ = std::move(chooser); }

    /// The names the palette shows for its twenty colours (as tooltips and to assistive tools)
    /// and the caption of its last choice, in the interface's language. A name missing from
    /// `names` keeps the colour's own name ("Black"); until this is called "&Other..." stands.
    void SetPaletteTexts(const QStringList& names, const QString& other);

    /// The drop-down palette (created on first use): one button per plain colour, named as the
    /// colour's name ("clBlack"), then the button "&Other..." named "buttonOther".
    QFrame* Palette();
    /// Drops the palette down below the button.
    void ShowPalette();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    /// The colour a value shows: its three low bytes, as a page shows it.
    static QColor ToQColor(TColor value);
    static TColor FromQColor(const QColor& color);

signals:
    /// The user picked a colour that differs from the one shown.
    void OnChangeColor();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Pick(TColor value);
    void ShowPaletteTexts();
    void ChooseOther();

    TColor color_ = 0;
    OtherColorChooser chooser_;
    QFrame* palette_ = nullptr;
    QStringList names_;
    QString other_;
};

} // namespace kavro::gui
