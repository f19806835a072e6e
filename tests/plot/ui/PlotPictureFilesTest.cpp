// The plot picture through the Qt host: picture files of every format read back, a failed save
// keeps the old file, the clipboard gets the picture, and a print to PDF makes one page.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPrinter>
#include <QRegularExpression>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "app/StartupConfig.h"
#include "platform/qt/Printing.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/QtHost.h"
#include "plot/BitmapEx.h"
#include "stores/LoadStores.h"
#include "stores/PlotStores.h"
#include "plot/PictureFile.h"
#include "plot/PlotPicture.h"
#include "plot/PrintPage.h"
#include "plot/ui/SurfacePlotFixture.h"
#include "platform/ScratchFolder.h"
#include "support/WithoutRoot.h"

namespace {

// The Qt host with its dialogs and boxes scripted.
class TestQtHost : public platform::qt::QtHost {
 public:
  // Answers with the scripted path and filter whatever the request asks for, so a test sets
  // savePath before it starts a save.
  platform::FileDialogResult SaveFileDialog(const platform::FileDialogRequest&) override {
    platform::FileDialogResult r;
    r.paths = {savePath};
    r.filterIndex = filter;
    return r;
  }
  // Keeps the text and answers OK at once, so a failure report can be checked without a window
  // waiting for a click.
  int MessageBox(const std::string& text, const std::string&, unsigned) override {
    boxes.push_back(text);
    return platform::IDOK;
  }
  void PostMessageLine(const std::string& line, int = 0) override { lines.push_back(line); }

  std::string savePath;
  int filter = 1;
  std::vector<std::string> boxes, lines;
};

// Puts the Qt host in place of the platform host on top of the surface fixture, with 500 channels
// of data to draw.
class PlotPictureFilesTest : public SurfacePlotFixture {
 protected:
  void SetUp() override {
    SurfacePlotFixture::SetUp();
    // A sawtooth that stays inside the fixture's Y range of 0 to 1000: channel 96 holds 960 and
    // channel 97 drops back to 0.
    std::vector<double> values(500);
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i % 97) * 10;
    g_PrimaryChannelCount = 500;
    double record[kPlotDataRecordSize] = {1, 500};
    SetPrimaryPlotData(record, values);
    previous_ = platform::SetHost(&qt_);
  }
  // The old host goes back first, because qt_ is a member and dies with the fixture. The picture
  // globals outlive a test and would otherwise leak into the next one.
  void TearDown() override {
    platform::SetHost(previous_);
    g_PictureCanvas.reset();
    g_PictureFileFormat = g_PictureForOutput = 0;
    g_SpectrumLoaded = 0;
    SurfacePlotFixture::TearDown();
  }

  // CopyPlotGraphics takes its orders from three globals, set here just before the call. Format
  // and output flag return to 0 afterwards, which is the state that means a clipboard copy.
  bool WriteFile(int format, const std::string& path) {
    g_PictureFileFormat = format;
    g_PictureForOutput = 1;
    g_PictureFilePath = path;
    const bool ok = CopyPlotGraphics();
    g_PictureFileFormat = g_PictureForOutput = 0;
    return ok;
  }

  platform::testing::ScratchFolder folder_;
  TestQtHost qt_;
  platform::HostServices* previous_ = nullptr;
};

TEST_F(PlotPictureFilesTest, EveryFormatReadsBackWithItsSize) {
  struct Case {
    int format;
    const char* name;
    const char* reader;
    int width, height;
  };
  // The upload row must stay last: the check on the drawn canvas after the loop expects its width
  // of 700.
  const Case cases[] = {
      {kPictureJpeg, "a.jpg", "jpeg", 1400, 900}, {kPictureBmp, "a.bmp", "bmp", 1400, 900},
      {kPictureTiff, "a.tif", "tiff", 1400, 900}, {kPictureGif, "a.gif", "gif", 1400, 900},
      // The upload picture is JPEG whatever its name says.
      {kPictureUpload, "b.bmp", "jpeg", 700, 250},
  };
  for (const Case& c : cases) {
    const std::string path = folder_ / c.name;
    ASSERT_TRUE(WriteFile(c.format, path)) << c.name;
    QImageReader reader(QString::fromStdString(path));
    // The format comes from the file's content here, which is how b.bmp can answer jpeg.
    EXPECT_EQ(reader.format(), QByteArray(c.reader)) << c.name;
    const QImage image = reader.read();
    EXPECT_EQ(image.width(), c.width) << c.name;
    EXPECT_EQ(image.height(), c.height) << c.name;
  }
  // The GIF keeps the picture's colours exactly: a plot has far fewer than 256.
  const QImage gif(QString::fromStdString(folder_ / "a.gif"));
  const QImage& drawn = static_cast<platform::qt::QtCanvas&>(*g_PictureCanvas).Image();
  ASSERT_FALSE(gif.isNull());
  // The BMP is the lossless reference for the pixel at the centre of the 1400 x 900 picture. The
  // mask drops the alpha byte, which the two formats need not share.
  EXPECT_EQ(gif.pixel(700, 450) & 0xFFFFFF, QImage(QString::fromStdString(folder_ / "a.bmp")).pixel(700, 450) & 0xFFFFFF);
  EXPECT_EQ(drawn.width(), 700);  // the last picture drawn was the upload one
}

TEST_F(PlotPictureFilesTest, AFailedSaveKeepsTheOldFileAndAnnouncesNothing) {
  const std::string sub = folder_ / "locked";
  ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
  const std::string target = sub + "/old.jpg";
  {
    QFile old(QString::fromStdString(target));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("OLD");
  }
  chmod(target.c_str(), 0666);
  // A save that opened the target directly would succeed here and destroy the old content. Only
  // one that needs a new file in the folder fails.
  chmod(sub.c_str(), 0555);  // the file may be rewritten, but nothing new made beside it
  qt_.savePath = target;
  // Root passes over permission bits, so the save can fail this way only in a process without root
  // rights.
  ExpectWithoutRoot(
      [&] {
        SaveGraphicsToFile("sample.spe");
        QFile old(QString::fromStdString(target));
        const bool kept = old.open(QIODevice::ReadOnly) && old.readAll() == "OLD";
        bool announced = false;
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a prefix test.
        for (const std::string& line : qt_.lines) announced |= line.rfind("INFO> Graphics saved to", 0) == 0;
        return kept && !announced && qt_.boxes.size() == 1 && qt_.boxes[0].find(target) != std::string::npos;
      },
      {folder_.Path(), sub});
}

TEST_F(PlotPictureFilesTest, ClipboardGetsThePicture) {
  // With both globals at 0 the same call that writes files fills the clipboard instead.
  g_PictureForOutput = 0;
  g_PictureFileFormat = 0;
  CopyPlotGraphics();
  const QImage copied = QGuiApplication::clipboard()->image();
  EXPECT_EQ(copied.width(), 1400);
  EXPECT_EQ(copied.height(), 900);
  ASSERT_FALSE(qt_.lines.empty());
  EXPECT_EQ(qt_.lines.back(), "INFO> Graphics copied to clipboard.");
}

TEST_F(PlotPictureFilesTest, PrintingToPdfMakesOnePage) {
  const std::string pdf = folder_ / "page.pdf";
  // The path is captured by value, so the printer source holds its own copy.
  const platform::qt::PrinterSource previous = platform::qt::SetPrinterSource([pdf] {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(pdf));
    return printer;
  });
  g_SpectrumLoaded = 1;
  PrintSpectrumPage();
  // Restored before the first ASSERT, since a failing one returns from the test and would leave
  // the PDF printer installed.
  platform::qt::SetPrinterSource(previous);
  EXPECT_TRUE(qt_.boxes.empty());
  QFile file(QString::fromStdString(pdf));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF"));
  // The last character class keeps out the /Pages node of the page tree, which would otherwise
  // count as a second page.
  const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
  // Latin-1 turns each byte into one character, so the compressed parts of the PDF cannot upset
  // the search.
  EXPECT_EQ(QString::fromLatin1(bytes).count(page), 1);
}

TEST_F(PlotPictureFilesTest, BitmapDrawsItsWordsOpaqueAtOneToOne) {
  CBitmapEx image;
  image.Create(2, 2);
  image.SetPixel(0, 0, 0x00112233);
  image.SetPixel(1, 0, 0xAA445566);  // the unused top byte does not matter
  image.SetPixel(0, 1, 0);
  image.SetPixel(1, 1, 0x00FFFFFF);
  platform::qt::QtCanvas canvas(4, 4);
  // Drawn at (1, 1), image pixel (1, 0) lands on canvas pixel (2, 1) and pixel (0, 1) on (1, 2).
  image.Draw(canvas, 1, 1);
  EXPECT_EQ(canvas.GetPixel(1, 1), platform::RGB(0x11, 0x22, 0x33));
  EXPECT_EQ(canvas.GetPixel(2, 1), platform::RGB(0x44, 0x55, 0x66));
  // A word of 0 must paint black. Were it taken as transparent, the white of the canvas would
  // show.
  EXPECT_EQ(canvas.GetPixel(1, 2), platform::RGB(0, 0, 0));
  EXPECT_EQ(qAlpha(canvas.Image().pixel(2, 1)), 255);
  EXPECT_EQ(canvas.GetPixel(0, 0), platform::RGB(255, 255, 255));
}

}  // namespace
