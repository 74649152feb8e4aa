#pragma once
// What assistive tools (screen readers) read from the windows beyond the controls' own texts.

class QWidget;

namespace kavro::gui {

/// Gives every combo box inside `window` that a label names (its buddy) the label's caption as its
/// accessible description. A field takes its accessible name from its label by itself, but on
/// Linux a combo box's name is its current item, so without this a screen reader would not say
/// what the combo box chooses. Runs after every translation, as the captions change.
void DescribeComboBoxesByTheirLabels(QWidget& window);

/// Gives every list or tree inside `window` that no label names the caption nearest to it as its
/// accessible name: the title of the group box it sits in, or else the text of its tab. Without
/// it a screen reader reads nothing for the list itself. Runs after every translation too.
void NameListsByTheirCaptions(QWidget& window);

} // namespace kavro::gui
