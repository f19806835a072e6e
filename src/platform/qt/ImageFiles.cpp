#include "platform/qt/ImageFiles.h"

#include <QBuffer>
#include <QImageWriter>
#include <cerrno>
#include <vector>

#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/qt/QtConvert.h"

#ifdef VANTOREL_HAVE_GIFLIB
#include <gif_lib.h>
#endif

namespace platform::qt {

namespace {

// Qt's writer format for an extension; "GIF" is ours; null when the extension is unknown.
const char* FormatOf(const QString& extension) {
  if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg")) return "JPEG";
  if (extension == QLatin1String("bmp")) return "BMP";
  if (extension == QLatin1String("png")) return "PNG";
  if (extension == QLatin1String("tif") || extension == QLatin1String("tiff")) return "TIFF";
  if (extension == QLatin1String("gif")) return "GIF";
  return nullptr;
}

#ifdef VANTOREL_HAVE_GIFLIB
int WriteToDevice(GifFileType* gif, const GifByteType* data, int length) {
  auto* device = static_cast<QIODevice*>(gif->UserData);
  return device->write(reinterpret_cast<const char*>(data), length) == length ? length : 0;
}

std::string GifError(int code) {
  const char* text = GifErrorString(code);
  return text ? text : "GIF encoder error " + std::to_string(code);
}

// One GIF image with a palette of at most 256 colours: exact when the picture has no more
// colours than that (plots have a handful), otherwise Qt's quantisation.
bool WriteGif(const QImage& image, QIODevice& device, std::string& error) {
  const int width = image.width(), height = image.height();
  if (width > 65535 || height > 65535) {
    error = "a GIF picture is at most 65535 pixels wide and high";
    return false;
  }
  QImage indexed = image.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8);
  const QList<QRgb> table = indexed.colorTable();
  int bits = 1;  // the palette size must be a power of two
  while ((1 << bits) < table.size()) ++bits;
  std::vector<GifColorType> colours(static_cast<size_t>(1) << bits, GifColorType{0, 0, 0});
  for (qsizetype i = 0; i < table.size(); ++i) {
    colours[static_cast<size_t>(i)] = GifColorType{static_cast<GifByteType>(qRed(table[i])),
                                                   static_cast<GifByteType>(qGreen(table[i])),
                                                   static_cast<GifByteType>(qBlue(table[i]))};
  }
  ColorMapObject* palette = GifMakeMapObject(1 << bits, colours.data());
  if (!palette) {
    error = "out of memory";
    return false;
  }
  int code = 0;
  GifFileType* gif = EGifOpen(&device, WriteToDevice, &code);
  if (!gif) {
    GifFreeMapObject(palette);
    error = GifError(code);
    return false;
  }
  bool ok = EGifPutScreenDesc(gif, width, height, bits, 0, palette) == GIF_OK &&
            EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
  std::vector<GifPixelType> row(static_cast<size_t>(width));
  for (int y = 0; ok && y < height; ++y) {
    const uchar* line = indexed.constScanLine(y);
    std::copy(line, line + width, row.begin());
    ok = EGifPutLine(gif, row.data(), width) == GIF_OK;
  }
  int failure = ok ? 0 : gif->Error;
  if (EGifCloseFile(gif, &code) != GIF_OK && ok) {
    ok = false;
    failure = code;
  }
  GifFreeMapObject(palette);
  if (!ok) error = GifError(failure);
  return ok;
}
#endif

}  // namespace

bool SaveImage(const QImage& image, const std::string& path, std::string& error) {
  error.clear();
  const char* format = FormatOf(ToQString(ExtensionOf(path)).toLower());
  if (!format) {
    error = "Cannot save the picture as \"" + path +
            "\": unknown picture type (use .jpg, .bmp, .png, .tif or .gif).";
    return false;
  }
  return SaveImageAs(image, path, format, error);
}

bool SaveImageAs(const QImage& image, const std::string& path, const char* format, std::string& error) {
  error.clear();
  const bool gif = qstrcmp(format, "GIF") == 0;
#ifndef VANTOREL_HAVE_GIFLIB
  if (gif) {
    error = "Cannot save the picture as \"" + path + "\": this build has no GIF encoder (giflib).";
    return false;
  }
#endif
  if (image.isNull()) {
    error = "Cannot save the picture as \"" + path + "\": the picture is empty.";
    return false;
  }

  // Encoded in memory, then written as any save is: another user's link at the name is not
  // followed, a FIFO or a read-only file is refused, and the old file stays until the new one is
  // whole.
  QByteArray bytes;
  QBuffer file(&bytes);
  file.open(QIODevice::WriteOnly);
  std::string why;
  bool ok = false;
  if (gif) {
#ifdef VANTOREL_HAVE_GIFLIB
    ok = WriteGif(image, file, why);
#endif
  } else {
    QImageWriter writer(&file, format);
    ok = writer.write(image);
    if (!ok) why = ToStdString(writer.errorString());
  }
  if (ok && !WriteWholeFile(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())))) {
    ok = false;
    why = SystemErrorText(errno);
  }
  if (!ok) error = "Cannot write \"" + path + "\": " + why;
  return ok;
}

}  // namespace platform::qt
