/*
 * Converts Windows-1250 bytes to QString and back, going through UTF-8 in both directions.
 */
#include "Cp1250.h"

#include "markup/Codepage.h"

namespace kavro::gui {

QString FromCp1250(std::string_view text) {
    return QString::fromStdString(Cp1250ToUtf8(text));
}

std::string ToCp1250(const QString& text) {
    return Utf8ToCp1250(text.toStdString(), Unmappable::QuestionMark);
}

} // namespace kavro::gui
