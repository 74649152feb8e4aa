#include "Accessibility.h"

#include <QComboBox>
#include <QLabel>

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

} // namespace

void DescribeComboBoxesByTheirLabels(QWidget& window) {
    for (QLabel* label : window.findChildren<QLabel*>())
        if (auto* combo = qobject_cast<QComboBox*>(label->buddy()))
            combo->setAccessibleDescription(WithoutMnemonic(label->text()));
}

} // namespace kavro::gui
