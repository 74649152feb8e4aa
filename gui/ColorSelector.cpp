/*
 * Shows the chosen colour on a button and lets the user pick another from a drop-down palette or a
 * chooser. A click runs ShowPalette, which has Palette build the popup on first use, marks the
 * current colour and places the popup on the screen. Both kinds of choice end in Pick, which
 * stores the colour through SetColor and emits OnChangeColor, while SetColor alone emits nothing.
 * The accessibility nodes at the top present the popup to assistive tools as a child of the
 * button.
 */
#include "ColorSelector.h"

#include "markup/HtmlStyle.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kavro::gui {
namespace {

// The palette takes the first 20 entries of ColorNames, so the table must have at least that many
// and its order is the order shown.
constexpr int PlainColorCount = 20;
constexpr int PaletteColumns = 5;
constexpr int SwatchSize = 18;
// Palette() gives the popup this object name, and the accessibility nodes find it by the same
// name.
constexpr char PaletteName[] = "palette";

QPixmap Swatch(const QColor& color, QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(color);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    // The outline is one pixel larger than the rectangle given, hence the -1: a swatch 18 wide is
    // drawn from 0 to 17.
    painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
    return pixmap;
}

// Qt leaves popup windows out of the accessible tree, so the selector shows assistive tools its
// dropped-down palette as its one child, and the palette names the selector as its parent.
class SelectorNode : public QAccessibleWidget {
public:
    explicit SelectorNode(TColorSelector* selector)
        : QAccessibleWidget(selector, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        // A name set on the widget goes first; otherwise Qt's own choice of text stands.
        if (t == QAccessible::Name && !widget()->accessibleName().isEmpty())
            return widget()->accessibleName();
        return QAccessibleWidget::text(t);
    }
    // childCount, child and indexOfChild all ask ShownPalette, so they agree on whether there is a
    // child at the moment.
    int childCount() const override { return ShownPalette() != nullptr ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        QFrame* palette = ShownPalette();
        return index == 0 && palette != nullptr ? QAccessible::queryAccessibleInterface(palette)
                                                : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        QFrame* palette = ShownPalette();
        return child != nullptr && palette != nullptr && child->object() == palette ? 0 : -1;
    }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (widget()->isEnabled()) names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& action) override {
        if (action == pressAction()) {
            // click() emits clicked like a mouse click, so the action opens the palette by the
            // same path.
            if (widget()->isEnabled()) Selector()->click();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }

private:
    TColorSelector* Selector() const { return static_cast<TColorSelector*>(widget()); }
    QFrame* ShownPalette() const {
        // There is no palette until the first opening, and a closed one is only hidden; both count
        // as no child.
        QFrame* palette = Selector()->findChild<QFrame*>(PaletteName, Qt::FindDirectChildrenOnly);
        return palette != nullptr && palette->isVisible() ? palette : nullptr;
    }
};

class PaletteNode : public QAccessibleWidget {
public:
    explicit PaletteNode(QFrame* palette) : QAccessibleWidget(palette, QAccessible::PopupMenu) {}
    QAccessibleInterface* parent() const override {
        // A popup is a window of its own, but its parent widget is still the selector.
        return QAccessible::queryAccessibleInterface(widget()->parentWidget());
    }
};

QAccessibleInterface* SelectorNodes(const QString& className, QObject* object) {
    if (className == QLatin1String(TColorSelector::staticMetaObject.className()))
        return new SelectorNode(static_cast<TColorSelector*>(object));
    if (auto* palette = qobject_cast<QFrame*>(object);
        palette != nullptr && palette->objectName() == QLatin1String(PaletteName) &&
        qobject_cast<TColorSelector*>(palette->parentWidget()) != nullptr)
        return new PaletteNode(palette);
    // A null result leaves the object to Qt's other factories.
    return nullptr;
}

} // namespace

TColorSelector::TColorSelector(QWidget* parent) : QPushButton(parent) {
    // A static local runs its initializer once, so the factory is installed with the first
    // selector and not again for later ones. The comma supplies a value, since installFactory
    // returns none.
    static const bool nodesInstalled = (QAccessible::installFactory(SelectorNodes), true);
    (void)nodesInstalled;
    // In a dialog a push button is auto-default, and Enter could then open the palette instead of
    // pressing the dialog's own default button.
    setAutoDefault(false);
    setDefault(false);
    connect(this, &QPushButton::clicked, this, &TColorSelector::ShowPalette);
    SetColor(0);
}

QColor TColorSelector::ToQColor(TColor value) {
    // Red is in the lowest byte, then green, then blue: 0xFF8000 gives red 0, green 128 and blue
    // 255. The highest byte is ignored, and the unsigned type keeps the shifts free of a sign.
    const auto v = static_cast<std::uint32_t>(value);
    return QColor(static_cast<int>(v & 0xFFu), static_cast<int>((v >> 8) & 0xFFu),
                  static_cast<int>((v >> 16) & 0xFFu));
}

TColor TColorSelector::FromQColor(const QColor& color) {
    // toRgb comes first because the colour may be held in another model, such as HSV. Alpha is
    // lost and the highest byte stays 0.
    const QColor rgb = color.toRgb();
    return static_cast<TColor>(static_cast<std::uint32_t>(rgb.red()) |
                               static_cast<std::uint32_t>(rgb.green()) << 8 |
                               static_cast<std::uint32_t>(rgb.blue()) << 16);
}

void TColorSelector::SetColor(TColor value) {
    color_ = value;
    // Assistive tools cannot read the swatch, so the description carries the colour as "#rrggbb";
    // 0x0000FF becomes "#ff0000".
    setAccessibleDescription(ToQColor(value).name());
    update();
}

QSize TColorSelector::sizeHint() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    // The contents are 24 pixels plus the arrow wide and 14 high; the style adds its own frame and
    // margins.
    const int arrow = style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, this);
    return style()->sizeFromContents(QStyle::CT_PushButton, &option,
                                     QSize(24 + arrow, SwatchSize - 4), this);
}

void TColorSelector::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style is to draw the bare button only; the swatch and the arrow are painted on top of it
    // afterwards.
    option.text.clear();
    option.icon = QIcon();
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);

    const QRect content = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const int arrow = style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, this);
    // The right side leaves room for the arrow and a gap of two pixels. With contents from 0 to 49
    // and an arrow of 12, the swatch ends at 35 and the arrow starts at 38. A button too narrow
    // gives an invalid rectangle and no swatch.
    const QRect swatch = content.adjusted(1, 1, -arrow - 2, -1);
    if (swatch.isValid())
        painter.drawPixmap(swatch.topLeft(), Swatch(ToQColor(color_), swatch.size()));

    // Copying the button's option carries its state and palette over, so the arrow looks disabled
    // when the button is.
    QStyleOption arrowOption = option;
    arrowOption.rect = QRect(content.right() - arrow + 1, content.top(), arrow, content.height());
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrowOption, &painter, this);
}

QFrame* TColorSelector::Palette() {
    if (palette_ != nullptr) return palette_;
    // The selector is the parent and so deletes the popup; Qt::Popup makes it a window that closes
    // on a click outside.
    palette_ = new QFrame(this, Qt::Popup);
    palette_->setObjectName(PaletteName);
    palette_->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(palette_);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    for (int i = 0; i < PlainColorCount; ++i) {
        const TColorName& entry = ColorNames[static_cast<std::size_t>(i)];
        auto* button = new QToolButton(palette_);
        // The colour's name is the key by which ShowPaletteTexts and ShowPalette find this button
        // again.
        button->setObjectName(entry.Name);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setIcon(QIcon(Swatch(ToQColor(entry.Value), QSize(SwatchSize, SwatchSize))));
        button->setIconSize(QSize(SwatchSize, SwatchSize));
        const TColor value = entry.Value;
        // A click toggles the entry, and so does an assistive tool's action.
        connect(button, &QToolButton::toggled, this, [this, value] { Pick(value); });
        // The rows fill from left to right: entry 7 goes to row 1, column 2.
        grid->addWidget(button, i / PaletteColumns, i % PaletteColumns);
    }
    layout->addLayout(grid);
    auto* other = new QPushButton(palette_);
    other->setObjectName("buttonOther");
    other->setAutoDefault(false);
    connect(other, &QPushButton::clicked, this, &TColorSelector::ChooseOther);
    layout->addWidget(other);
    // Texts handed over before the palette existed take effect here. palette_ is already set, as
    // ShowPaletteTexts needs it.
    ShowPaletteTexts();
    return palette_;
}

void TColorSelector::SetPaletteTexts(const QStringList& names, const QString& other) {
    names_ = names;
    other_ = other;
    if (palette_ != nullptr) ShowPaletteTexts();
}

void TColorSelector::ShowPaletteTexts() {
    for (int i = 0; i < PlainColorCount; ++i) {
        const TColorName& entry = ColorNames[static_cast<std::size_t>(i)];
        auto* button = palette_->findChild<QToolButton*>(entry.Name);
        if (button == nullptr) continue;
        // Names go by position. A list of three names leaves the entries from index 3 on with the
        // table's own name, and so does an empty string.
        const QString name = i < names_.size() && !names_[i].isEmpty()
                                 ? names_[i]
                                 : QString::fromLatin1(entry.Name).mid(2); // without "cl"
        button->setToolTip(name);
        button->setAccessibleName(name);
    }
    if (auto* other = palette_->findChild<QPushButton*>("buttonOther"))
        other->setText(other_.isEmpty() ? QStringLiteral("&Other...") : other_);
    palette_->adjustSize();
}

void TColorSelector::ShowPalette() {
    QFrame* palette = Palette();
    for (int i = 0; i < PlainColorCount; ++i) {
        const TColorName& entry = ColorNames[static_cast<std::size_t>(i)];
        if (auto* button = palette->findChild<QToolButton*>(entry.Name)) {
            // setChecked emits toggled, which is connected to Pick; unblocked, marking the current
            // colour would hide the palette and could change the colour. A colour outside the
            // table leaves every entry unchecked.
            const QSignalBlocker quiet(button);
            button->setChecked(entry.Value == color_);
        }
    }
    palette->adjustSize();
    // The palette opens below the button and flips above it when it would pass the bottom. With
    // the button's top at 1000, height 24, a palette of 130 and the area ending at 1079, 1024 +
    // 130 is too far, so it goes to 870.
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        if (at.x() + palette->width() > area.right()) at.setX(area.right() - palette->width());
        if (at.y() + palette->height() > area.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - palette->height());
        // Left and top are limited last, so a palette larger than the screen still shows its upper
        // left corner.
        at.setX(std::max(at.x(), area.left()));
        at.setY(std::max(at.y(), area.top()));
    }
    palette->move(at);
    palette->show();
}

void TColorSelector::Pick(TColor value) {
    // Hidden before the comparison, so clicking the current colour, which unchecks its entry,
    // still closes the palette. ShowPalette sets the check again next time.
    if (palette_ != nullptr) palette_->hide();
    if (value == color_) return;
    // The colour is stored before the signal goes out, so receivers already find the new one.
    SetColor(value);
    emit OnChangeColor();
}

void TColorSelector::ChooseOther() {
    // An open popup grabs mouse and keyboard, so it has to go before the chooser opens. With no
    // chooser set, the click just closes the palette.
    if (palette_ != nullptr) palette_->hide();
    if (!chooser_) return;
    const std::optional<QColor> chosen = chooser_(this, ToQColor(color_));
    // No value or an invalid colour leaves the current one as it is, without a signal.
    if (chosen && chosen->isValid()) Pick(FromQColor(*chosen));
}

} // namespace kavro::gui
