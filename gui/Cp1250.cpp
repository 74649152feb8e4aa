#include "Cp1250.h"

#include "base/Codepage.h"

#include <QByteArray>
#include <QFile>

namespace kavro::gui {

QString FromCp1250(std::string_view text) {
    return QString::fromStdString(Cp1250ToUtf8(text));
}

std::string ToCp1250(const QString& text) {
    return Utf8ToCp1250(text.toStdString(), Unmappable::QuestionMark);
}

QString PathText(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string PathBytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace kavro::gui
