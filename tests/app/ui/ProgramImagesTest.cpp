#include "app/ui/ProgramImages.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <fstream>
#include <string>

namespace {

// Font files the process has mapped: a font engine maps its file when it is first used.
int MappedFontFiles() {
  std::ifstream maps("/proc/self/maps");
  int count = 0;
  for (std::string line; std::getline(maps, line);) {
    if (line.ends_with(".ttf") || line.ends_with(".otf") || line.ends_with(".pfb") || line.ends_with(".ttc")) ++count;
  }
  return count;
}

TEST(ProgramImages, ScaleButtonsAreDrawnWithoutLoadingAFont) {
  const int before = MappedFontFiles();
  const QImage log = ToolbarBitmap(151).toImage();
  const QImage lin = ToolbarBitmap(152).toImage();
  EXPECT_EQ(MappedFontFiles(), before);
  ASSERT_EQ(log.size(), QSize(16, 16));
  EXPECT_NE(log, lin);
  auto inked = [](const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += qAlpha(image.pixel(x, y)) > 128;
    return n;
  };
  EXPECT_GT(inked(log), 15);
  EXPECT_GT(inked(lin), 10);
}

TEST(ProgramImages, UndoAndRedoShowWhetherThereIsAStepToTake) {
  const int resources[] = {178, 179, 180, 181};
  QImage images[4];
  for (int i = 0; i < 4; ++i) {
    images[i] = ToolbarBitmap(resources[i]).toImage();
    EXPECT_EQ(images[i].size(), QSize(18, 16)) << resources[i];
  }
  EXPECT_NE(images[0], images[2]);  // undo available and not
  EXPECT_NE(images[1], images[3]);  // redo available and not
  EXPECT_NE(images[0], images[1]);  // undo and redo
}

}  // namespace
