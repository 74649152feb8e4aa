#include "Accessibility.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>

namespace kavro::gui {

namespace {

// The caption without the '&' that marks its mnemonic ("&&" stands for one '&').
QString WithoutMnemonic(const QString& caption) {
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && ++i == caption.size()) break;
        text.append(caption[i]);
    }
    return text;
}

// The title of the group box around `widget`, or else the text of the tab it is on; empty when
// it is on neither.
QString NearestCaption(const QWidget& widget, const QWidget& window) {
    for (const QWidget* inner = &widget; inner != &window && inner->parentWidget() != nullptr;
         inner = inner->parentWidget()) {
        const QWidget* outer = inner->parentWidget();
        if (const auto* group = qobject_cast<const QGroupBox*>(outer)) return group->title();
        // A tab's page sits in the tab widget's stack.
        if (qobject_cast<const QStackedWidget*>(outer) != nullptr)
            if (const auto* tabs = qobject_cast<const QTabWidget*>(outer->parentWidget()))
                if (int index = tabs->indexOf(const_cast<QWidget*>(inner)); index >= 0)
                    return tabs->tabText(index);
    }
    return {};
}

// A combo box's drop-down list is the combo box's own part.
bool InsideComboBox(const QWidget& widget) {
    for (const QWidget* outer = widget.parentWidget(); outer != nullptr;
         outer = outer->parentWidget())
        if (qobject_cast<const QComboBox*>(outer) != nullptr) return true;
    return false;
}

} // namespace

void DescribeComboBoxesByTheirLabels(QWidget& window) {
    for (QLabel* label : window.findChildren<QLabel*>())
        if (auto* combo = qobject_cast<QComboBox*>(label->buddy()))
            combo->setAccessibleDescription(WithoutMnemonic(label->text()));
}

void NameListsByTheirCaptions(QWidget& window) {
    QSet<const QWidget*> labelled;
    for (QLabel* label : window.findChildren<QLabel*>())
        labelled.insert(label->buddy());
    for (QAbstractItemView* view : window.findChildren<QAbstractItemView*>()) {
        if (labelled.contains(view) || InsideComboBox(*view)) continue;
        const QString caption = NearestCaption(*view, window);
        if (!caption.isEmpty()) view->setAccessibleName(WithoutMnemonic(caption));
    }
}

} // namespace kavro::gui
