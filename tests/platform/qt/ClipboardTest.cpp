/*
 * Puts text and then a picture on the application clipboard and reads each back; the text must
 * come out as UTF-8 whichever of the two encodings went in.
 */
#include "platform/qt/Clipboard.h"

#include <gtest/gtest.h>

#include <QtWidgets>

namespace platform::qt {
namespace {

TEST(Clipboard, TextAndPicturesRoundTrip) {
  SetClipboardText("Cs-137 \xC2\xB5Sv/h");
  EXPECT_EQ(GetClipboardText(), "Cs-137 \xC2\xB5Sv/h");
  SetClipboardText("\xB5Sv");  // Windows-1252 bytes come back as UTF-8
  EXPECT_EQ(GetClipboardText(), "\xC2\xB5Sv");

  QImage picture(4, 3, QImage::Format_RGB32);
  picture.fill(QColor(10, 200, 30));
  SetClipboardImage(picture);
  QImage back = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(back, picture);
  // A picture replaces the whole clipboard content, so the text set earlier must be gone.
  EXPECT_EQ(GetClipboardText(), "");
}

}  // namespace
}  // namespace platform::qt
