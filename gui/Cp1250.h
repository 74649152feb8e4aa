// The meeting of the program's Windows-1250 texts and the file system's paths with Qt's strings,
// at the widget boundary.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace kavro::gui {

/// Windows-1250 bytes as a QString; every byte has its character, so the way back is exact.
QString FromCp1250(std::string_view text);
/// A QString as Windows-1250 bytes; a character the code page lacks becomes "?".
std::string ToCp1250(const QString& text);

/// A path as the file system has it (UTF-8 as a rule), for a widget.
QString PathText(const std::string& path);
/// A path from a widget as the file system's bytes.
std::string PathBytes(const QString& path);

} // namespace kavro::gui
