// Conversions at the edge between the platform layer's plain types and Qt's: texts, colours,
// rectangles and fonts.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <string>
#include <string_view>

#include "platform/Canvas.h"

namespace platform::qt {

// Program texts are bytes: UTF-8 where they came from this system (file names, typed text),
// Windows-1252 where they came from a file written on Windows.  Valid UTF-8 is taken as such,
// anything else as Windows-1252, so no byte is ever lost or shown as a replacement mark.
QString ToQString(const std::string& bytes);
// UTF-8 bytes of a Qt text.
std::string ToStdString(const QString& text);
// The inverse of ToQString for a text that came from `like`: bytes in the encoding `like` was
// read in (Windows-1252 when it was not UTF-8) wherever that encoding gives the text back
// through ToQString, UTF-8 otherwise.  So an edited text goes back to a record as it was stored.
std::string FromQString(const QString& text, std::string_view like);

// A file name from the program (bytes) and back, in the file system's encoding.
QString PathToQString(const std::string& path);
std::string PathFromQString(const QString& path);

// 0x00BBGGRR and back.
QColor ToQColor(Colour c);
Colour FromQColor(const QColor& c);

// Half-open rectangles both ways.
QRect ToQRect(const Rect& r);
Rect FromQRect(const QRect& r);

// The Qt font for a font as the drawing code names it, at 96 dots per inch: the size in points
// becomes a pixel size (rounded like GDI's MulDiv), "Arial" and "MS Sans Serif" resolve to
// their metric-compatible substitutes, and glyphs are drawn without antialiasing.
QFont ToQFont(const Font& font);
// Width (advance) and height of a text in that font, in pixels.
Size MeasureText(const Font& font, const std::string& text);

}  // namespace platform::qt
