#include "platform/qt/QtConvert.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "platform/Text.h"

namespace platform::qt {

namespace {

// The text of `bytes` when they are valid UTF-8.
std::optional<QString> DecodeUtf8(std::string_view bytes) {
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString text = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  if (utf8.hasError()) return std::nullopt;
  return text;
}

}  // namespace

QString ToQString(const std::string& bytes) {
  if (std::optional<QString> text = DecodeUtf8(bytes)) return *text;
  return QString::fromStdString(Cp1252ToUtf8(bytes));
}

std::string ToStdString(const QString& text) { return text.toStdString(); }

std::string FromQString(const QString& text, std::string_view like) {
  std::string utf8 = text.toStdString();
  if (DecodeUtf8(like)) return utf8;
  // Windows-1252 holds only some characters, and a few byte runs of it read as UTF-8: keep it
  // only when it reads back as the same text.
  std::string cp1252 = Utf8ToCp1252(utf8);
  if (ToQString(cp1252) == text) return cp1252;
  return utf8;
}

QString PathToQString(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

std::string PathFromQString(const QString& path) { return QFile::encodeName(path).toStdString(); }

QColor ToQColor(Colour c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

Colour FromQColor(const QColor& c) {
  QColor rgb = c.toRgb();
  return RGB(static_cast<unsigned>(rgb.red()), static_cast<unsigned>(rgb.green()),
             static_cast<unsigned>(rgb.blue()));
}

QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

Rect FromQRect(const QRect& r) { return Rect{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }

QFont ToQFont(const Font& font) {
  // A face named with its style ("Arial Bold Italic") is that style of the family.
  QString face = ToQString(font.face);
  bool bold = font.bold, italic = font.italic;
  if (face.endsWith(QLatin1String(" Bold Italic"))) {
    face.chop(12);
    bold = italic = true;
  }
  QFont f(face);
  // MulDiv(points, 96, 72): rounded to the nearest pixel (tenths likewise).  Sizes from settings
  // are bounded so that the arithmetic cannot overflow.
  int pixels;
  if (font.pixelHeight > 0) {
    pixels = std::min(font.pixelHeight, 4096);
  } else if (font.pointTenths > 0) {
    const int tenths = std::min(font.pointTenths, 40960);
    pixels = (tenths * 96 + 360) / 720;
  } else {
    const int points = std::abs(std::clamp(font.pointSize, -4096, 4096));
    pixels = (points * 96 + 36) / 72;
  }
  f.setPixelSize(std::max(1, pixels));
  if (font.thin && !bold) {
    f.setWeight(QFont::Thin);
  } else {
    f.setBold(bold);
  }
  f.setItalic(italic);
  f.setStyleStrategy(QFont::NoAntialias);
  return f;
}

Size MeasureText(const Font& font, const std::string& text) {
  QFontMetrics metrics(ToQFont(font));
  return Size{metrics.horizontalAdvance(ToQString(text)), metrics.height()};
}

}  // namespace platform::qt
