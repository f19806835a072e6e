/*
 * Saves pictures in each supported file type and reads them back with Qt's own reader, which
 * serves as the independent judge of format and pixels. The fixture gives each test a fresh
 * temporary folder and a small three-colour picture. Besides the round trips, the tests hold
 * SaveImage to two promises: a failure gives a reason and leaves the target untouched, and a
 * success replaces the old file completely without leaving other files behind.
 */
#include "platform/qt/ImageFiles.h"

#include <gtest/gtest.h>

#include <QtWidgets>

#include "platform/FinalNameAttack.h"
#include "platform/qt/QtConvert.h"

namespace platform::qt {
namespace {

class ImageFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes googletest skip the test body, so no test runs without its
    // folder.
    ASSERT_TRUE(folder_.isValid());
    picture_ = QImage(9, 6, QImage::Format_RGB32);
    picture_.fill(Qt::white);
    // Red row 2 lies off the middle of the six rows, so an upside-down picture is noticed, and the
    // red and blue lines reveal swapped channels. The column is drawn last, so the crossing at (4,
    // 2) is blue.
    for (int x = 0; x < 9; ++x) picture_.setPixel(x, 2, qRgb(200, 0, 0));
    for (int y = 0; y < 6; ++y) picture_.setPixel(4, y, qRgb(0, 0, 160));
  }
  std::string PathOf(const QString& name) const { return PathFromQString(folder_.filePath(name)); }
  // Hidden files are listed too, so a leftover temporary file with a leading dot would also be
  // noticed.
  QStringList Entries() const { return QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden); }

  QTemporaryDir folder_;
  QImage picture_;
};

TEST_F(ImageFilesTest, LosslessFormatsRoundTripExactly) {
  // The mixed-case names check that the extension is matched without regard to case. GIF can be
  // exact here because the picture has only three colours, far fewer than its 256 palette entries.
  for (const char* name : {"plot.bmp", "plot.png", "plot.tif", "plot.TIFF", "plot.gif", "plot.Gif"}) {
    std::string error;
    ASSERT_TRUE(SaveImage(picture_, PathOf(name), error)) << name << ": " << error;
    EXPECT_EQ(error, "");
    QImageReader reader(folder_.filePath(name));
    QImage back = reader.read();
    ASSERT_FALSE(back.isNull()) << name << ": " << reader.errorString().toStdString();
    // QImage equality also looks at the pixel format, and a reader may return a palette image, so
    // both sides are brought to RGB32 first.
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), picture_) << name;
  }
  QFile gif(folder_.filePath("plot.gif"));
  ASSERT_TRUE(gif.open(QIODevice::ReadOnly));
  EXPECT_TRUE(gif.read(4) == "GIF8");
  EXPECT_EQ(QImageReader(folder_.filePath("plot.gif")).format(), "gif");
  EXPECT_EQ(QImageReader(folder_.filePath("plot.tif")).format(), "tiff");
}

TEST_F(ImageFilesTest, JpegIsWrittenAsJpeg) {
  for (const char* name : {"plot.jpg", "plot.JPEG"}) {
    std::string error;
    ASSERT_TRUE(SaveImage(picture_, PathOf(name), error)) << error;
    QImageReader reader(folder_.filePath(name));
    EXPECT_EQ(reader.format(), "jpeg");
    QImage back = reader.read();
    EXPECT_EQ(back.size(), picture_.size());
    // JPEG is lossy, so the white corner only has to come back near 255.
    EXPECT_NEAR(qRed(back.pixel(0, 0)), 255, 24);
  }
}

TEST_F(ImageFilesTest, AGifOfManyColoursIsQuantisedToAPalette) {
  // Red and green alone differ for every (x, y), which gives 64 * 64 = 4096 distinct colours,
  // sixteen times what a GIF palette holds.
  QImage rainbow(64, 64, QImage::Format_RGB32);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) rainbow.setPixel(x, y, qRgb(x * 4, y * 4, (x + y) * 2));
  }
  std::string error;
  ASSERT_TRUE(SaveImage(rainbow, PathOf("rainbow.gif"), error)) << error;
  QImage back = QImageReader(folder_.filePath("rainbow.gif")).read();
  ASSERT_EQ(back.size(), rainbow.size());
  EXPECT_LE(back.convertToFormat(QImage::Format_Indexed8).colorCount(), 256);
}

TEST_F(ImageFilesTest, FailuresAreReportedAndLeaveTheTargetAlone) {
  const std::string existing = PathOf("keep.png");
  {
    QFile file(QString::fromStdString(existing));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old bytes");
  }
  struct Case {
    QImage image;
    std::string path;
  } cases[] = {
      {picture_, PathOf("plot.pcx")},        // unknown type
      {picture_, PathOf("noextension")},     // no type at all
      {QImage(), existing},                  // nothing to write over an existing file
      {picture_, PathOf("missing/plot.png")},  // a folder that does not exist
      {QImage(70000, 1, QImage::Format_RGB32), PathOf("wide.gif")},  // too wide for GIF
  };
  // A new QImage has undefined pixels, so the wide one is filled before use. The index must follow
  // that case if the list is reordered. GIF stores its width in 16 bits, at most 65535, so 70000
  // cannot be represented.
  cases[4].image.fill(Qt::black);
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(SaveImage(c.image, c.path, error)) << c.path;
    EXPECT_NE(error, "") << c.path;
  }
  QFile kept(QString::fromStdString(existing));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), "old bytes");
  EXPECT_EQ(Entries(), QStringList{"keep.png"});  // no temporary file left behind
}

TEST_F(ImageFilesTest, ASaveReplacesAnExistingFileWhole) {
  const std::string path = PathOf("plot.bmp");
  std::string error;
  // The first file is the longer one, so overwriting it in place without truncating would leave
  // its tail behind the smaller picture.
  QImage big(40, 30, QImage::Format_RGB32);
  big.fill(Qt::green);
  ASSERT_TRUE(SaveImage(big, path, error));
  ASSERT_TRUE(SaveImage(picture_, path, error));
  EXPECT_EQ(QImage(folder_.filePath("plot.bmp")).convertToFormat(QImage::Format_RGB32), picture_);
  EXPECT_EQ(Entries(), QStringList{"plot.bmp"});
}

// A picture is saved as every user-named output is: through another user's link at the name it is
// refused with the reason, and the file the link names keeps its bytes.
TEST_F(ImageFilesTest, AnotherUsersLinkAtTheNameIsRefused) {
  // The scene supplies both the folder and the file that the link points to, and at the end checks
  // that file itself.
  platform::testing::AttackScene scene;
  const std::string path = scene.Folder() + "/plot.png";
  platform::testing::AttackScene::PutAt(path, platform::testing::Swap::kLinkToVictim, scene.Victim());
  std::string error;
  EXPECT_FALSE(SaveImage(picture_, path, error));
  // Searched for rather than compared, because the message may carry more text around the reason.
  EXPECT_NE(error.find(FinalNameErrorText(kErrorForeignLink)), std::string::npos) << error;
  scene.ExpectNothingLeaked();
}

}  // namespace
}  // namespace platform::qt
