// The Qt host's picture services: files in a chosen format, the printer as a device, and the
// finer font sizes the plot picture uses.
#include <gtest/gtest.h>

#include <QImageReader>
#include <QPrinter>
#include <QTemporaryDir>

#include "platform/qt/Printing.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/QtHost.h"

namespace platform::qt {
namespace {

// The format argument decides what is written, not the extension: the file named plot.jpg has to
// contain a BMP.
TEST(PictureServices, TheFormatIsTheCallersWhateverTheName) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QtCanvas picture(30, 20);
  picture.FillRect(Rect{0, 0, 30, 20}, RGB(10, 200, 30));
  QtHost host;
  const std::string path = folder.filePath("plot.jpg").toStdString();
  std::string error;
  ASSERT_TRUE(host.SavePictureFile(picture, path, PictureFormat::Bmp, error)) << error;
  // The reader recognises the file by its content, so the .jpg name does not hide what was really
  // written.
  QImageReader reader(QString::fromStdString(path));
  EXPECT_EQ(reader.format(), QByteArray("bmp"));
  EXPECT_EQ(reader.read().size(), QSize(30, 20));
  // A folder that does not exist fails with a reason, and nothing is written.
  EXPECT_FALSE(host.SavePictureFile(picture, folder.filePath("none/plot.gif").toStdString(), PictureFormat::Gif, error));
  EXPECT_NE(error, "");
}

TEST(PictureServices, APrinterDeviceWrapsTextAndEndsItsDocument) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // Printing to a PDF file needs no installed printer. Ownership of the QPrinter passes to the
  // device below, so everything has to be set on it before the move.
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(folder.filePath("page.pdf"));
  std::unique_ptr<PrinterDevice> device = PrinterDeviceOn(std::move(printer));
  ASSERT_NE(device, nullptr);
  EXPECT_GT(device->DpiX(), 0);
  // Page width is in device dots, so this says the page is more than an inch wide.
  EXPECT_GT(device->PageWidth(), device->DpiX());
  // The calls nest: the document is started before the page, drawing happens on an open page, and
  // the page ends before the document does.
  ASSERT_TRUE(device->StartDocument("Print Graph Record"));
  ASSERT_TRUE(device->StartPage());
  const int lineHeight = device->LineHeight();
  // Twenty line heights wide but only one high, so the short text fits on a line and the long one
  // must wrap past the bottom of the box.
  const Rect box{100, 100, 100 + 20 * lineHeight, 100 + lineHeight};
  // The result is the y coordinate where the text ends, not a height; taking off the box's top of
  // 100 gives the height used.
  const int oneLine = device->DrawWrappedText(box, "Live Time:\t\t12.000 sec.");
  EXPECT_GE(oneLine - 100, lineHeight - 2);
  EXPECT_LT(oneLine - 100, 2 * lineHeight);
  std::string words;
  for (int k = 0; k < 40; ++k) words += "word ";
  EXPECT_GE(device->DrawWrappedText(box, words) - 100, 3 * lineHeight);
  QtCanvas picture(28, 19);
  // The 28 by 19 picture is drawn ten times as large, 280 by 190 dots.
  device->DrawPicture(Rect{100, 1000, 380, 1190}, picture);
  EXPECT_TRUE(device->EndPage());
  EXPECT_TRUE(device->EndDocument());
  // The size is checked only after EndDocument, which completes the PDF.
  EXPECT_GT(QFileInfo(folder.filePath("page.pdf")).size(), 0);
}

TEST(PictureServices, FontsInTenthsPixelsAndNamedStyles) {
  Font tenths;
  tenths.pointTenths = 165;  // 16.5 points: 22 pixels at 96 dots per inch
  // 165 tenths are 16.5 points, and 16.5 * 96 / 72 = 22 pixels.
  EXPECT_EQ(ToQFont(tenths).pixelSize(), 22);
  Font pixels;
  pixels.pixelHeight = 30;
  pixels.thin = true;
  const QFont vertical = ToQFont(pixels);
  EXPECT_EQ(vertical.pixelSize(), 30);
  EXPECT_EQ(vertical.weight(), QFont::Thin);
  Font title;
  // The style words are part of the face name; they must be split off into the bold and italic
  // flags, leaving "Arial" as the family.
  title.face = "Arial Bold Italic";
  const QFont styled = ToQFont(title);
  EXPECT_EQ(styled.family(), QStringLiteral("Arial"));
  EXPECT_TRUE(styled.bold());
  EXPECT_TRUE(styled.italic());
}

}  // namespace
}  // namespace platform::qt
