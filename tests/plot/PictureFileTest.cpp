/*
 * Tests the choice of a picture's name, format and folder, and then the whole save against a
 * scripted host. The name tests feed plain functions a table of inputs. The save tests queue a
 * dialog answer, run SaveGraphicsToFile and read back the dialog request, the saved pictures, the
 * message boxes and the log lines. The last format and folder are globals that carry over from one
 * save to the next, so the fixture sets them before each test and resets them afterwards.
 */
#include "plot/PictureFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/StartupConfig.h"
#include "platform/FinalName.h"
#include "platform/FinalNameAttack.h"
#include "plot/DrawFixture.h"
#include "plot/PlotPicture.h"

namespace {

TEST(PictureFileNamesTest, DefaultName) {
  // The name is cut at its first dot, so "a.b.c" gives "a". Length has a hard edge: 99 characters
  // come back whole, while 100 give an empty name rather than a shortened one.
  const std::pair<std::string, std::string> cases[] = {
      {"sample.spe", "sample"}, {"a.b.c", "a"}, {"noext", "noext"}, {"", ""}, {std::string(100, 'x'), ""},
      {std::string(99, 'x'), std::string(99, 'x')},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(DefaultPictureName(name), expected) << name;
}

TEST(PictureFileNamesTest, FormatFromNameAndFilter) {
  struct Case {
    std::string path;
    int filter;
    std::string finalPath;
    int format;
  };
  // A known extension, in upper or lower case, decides the format over the filter: x.gif under
  // filter 2 gives 4. An unknown or absent one gets ".jpg" appended and format 1. Filter 5 is the
  // exception: it keeps path and format 5 whatever the extension.
  const Case cases[] = {
      {"/p/x.jpg", 1, "/p/x.jpg", 1},        {"/p/x.BMP", 1, "/p/x.BMP", 2},
      {"/p/x.Tif", 6, "/p/x.Tif", 3},        {"/p/x.gif", 2, "/p/x.gif", 4},
      {"/p/x.png", 3, "/p/x.png.jpg", 1},    {"/p/x", 6, "/p/x.jpg", 1},
      {"/p/x.bmp", 5, "/p/x.bmp", 5},        {"/p/x.png", 5, "/p/x.png", 5},
  };
  for (const Case& c : cases) {
    const PictureTarget t = ChoosePictureTarget(c.path, c.filter);
    EXPECT_EQ(t.path, c.finalPath) << c.path << " filter " << c.filter;
    EXPECT_EQ(t.format, c.format) << c.path << " filter " << c.filter;
  }
}

// Both kinds of slash count as separators. A file directly under the root gives an empty folder,
// just as a bare name does.
TEST(PictureFileNamesTest, FolderKeepsItsSeparator) {
  const std::pair<std::string, std::string> cases[] = {
      {"/home/a/pics/x.jpg", "/home/a/pics/"}, {"C:\\pics\\x.jpg", "C:\\pics\\"}, {"x.jpg", ""}, {"/x.jpg", ""},
  };
  for (const auto& [path, folder] : cases) EXPECT_EQ(PictureFolderOf(path), folder) << path;
}

class SaveGraphicsTest : public DrawFixture {
 protected:
  void SetUp() override {
    DrawFixture::SetUp();
    InitPlot();
    ShowSpectrum(1000, 500, 1000);
    g_LastPictureFormat = 1;
    // A folder that differs from the one the tests save to shows whether a save replaced it.
    g_FilePaths.pictureFolder = "/start/";
    folder_ = testing::TempDir();
    // The remembered folder ends in its separator, so the expected one must too, whether or not
    // TempDir supplies it.
    if (folder_.back() != '/') folder_ += '/';
  }
  void TearDown() override {
    // The canvas is a global and would otherwise outlive the test that made it.
    g_PictureCanvas.reset();
    g_LastPictureFormat = 1;
    g_FilePaths.pictureFolder.clear();
    DrawFixture::TearDown();
  }
  std::string folder_;
};

TEST_F(SaveGraphicsTest, BmpNameUnderTheJpegFilterIsWrittenAsBmpAndRemembered) {
  host_->QueueSaveFile(folder_ + "plot.BMP", 1);
  SaveGraphicsToFile("sample.spe");
  const platform::FileDialogRequest& request = host_->LastSaveRequest();
  EXPECT_EQ(request.title, "Save Graphics to File");
  EXPECT_EQ(request.initialName, "sample");
  EXPECT_EQ(request.initialFolder, "/start/");
  EXPECT_EQ(request.defaultExtension, "jpg");
  ASSERT_EQ(request.filters.size(), 6u);
  EXPECT_EQ(request.filters[4].description, "Kestrova Format (*.jpg)");
  EXPECT_EQ(request.filterIndex, 1);
  ASSERT_EQ(host_->SavedPictures().size(), 1u);
  EXPECT_EQ(host_->SavedPictures()[0].format, platform::PictureFormat::Bmp);
  EXPECT_EQ(host_->SavedPictures()[0].path, folder_ + "plot.BMP");
  EXPECT_EQ(g_LastPictureFormat, 2);
  EXPECT_EQ(g_FilePaths.pictureFolder, folder_);
  ASSERT_FALSE(host_->Lines().empty());
  EXPECT_EQ(host_->Lines().back(), "INFO> Graphics saved to plot.BMP");
  EXPECT_EQ(host_->SoundsPlayed(), 0);

  // The second save depends on the first: its dialog opens on filter 2 and in the folder just
  // used. Filter 5 then writes a JPEG 700 wide even though the name ends in .bmp.
  host_->QueueSaveFile(folder_ + "small.bmp", 5);
  SaveGraphicsToFile("sample.spe");
  EXPECT_EQ(host_->LastSaveRequest().filterIndex, 2);
  EXPECT_EQ(host_->LastSaveRequest().initialFolder, folder_);
  EXPECT_EQ(host_->SavedPictures().back().format, platform::PictureFormat::Jpeg);
  EXPECT_EQ(host_->SavedPictures().back().width, 700);
  EXPECT_EQ(g_LastPictureFormat, 5);
}

TEST_F(SaveGraphicsTest, CancelWritesNothing) {
  g_SpectrumLoaded = 1;
  const int focus = plotHost_.FocusCount();
  // An empty path is how the scripted dialog reports a cancel.
  host_->QueueSaveFile("", 1);
  SaveGraphicsToFile("sample.spe");
  EXPECT_TRUE(host_->SavedPictures().empty());
  EXPECT_EQ(plotHost_.FocusCount(), focus + 1);
  EXPECT_EQ(g_FilePaths.pictureFolder, "/start/");
}

TEST_F(SaveGraphicsTest, AFolderThatTakesNoFilesGivesTheErrorBox) {
  host_->QueueSaveFile("/no/such/folder/plot.gif", 1);
  SaveGraphicsToFile("sample.spe");
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_NE(host_->Boxes()[0].text.find("plot.gif"), std::string::npos);
  EXPECT_EQ(host_->Boxes()[0].caption, "Could Not Open File");
  EXPECT_TRUE(host_->SavedPictures().empty());
  EXPECT_EQ(g_LastPictureFormat, 1);
  // The folder is remembered even though the save failed, while the format stays at its old value.
  EXPECT_EQ(g_FilePaths.pictureFolder, "/no/such/folder/");
}

// Another user's link at the chosen name is not opened through: the save is refused with its
// reason before the picture is made.
TEST_F(SaveGraphicsTest, AnotherUsersLinkAtTheNameIsRefusedWithItsReason) {
  platform::testing::AttackScene scene;
  const std::string target = scene.Folder() + "/plot.jpg";
  platform::testing::AttackScene::PutAt(target, platform::testing::Swap::kLinkToVictim, scene.Victim());
  host_->QueueSaveFile(target, 1);
  SaveGraphicsToFile("sample.spe");
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].caption, "Could Not Open File");
  // The caption is the same as for a missing folder, so only the reason text tells the two
  // failures apart.
  EXPECT_NE(host_->Boxes()[0].text.find(platform::FinalNameErrorText(platform::kErrorForeignLink)), std::string::npos);
  EXPECT_TRUE(host_->SavedPictures().empty());
  scene.ExpectNothingLeaked();
}

TEST_F(SaveGraphicsTest, AFailedEncoderIsReportedNotAnnounced) {
  // The replacement writer fails after the target was accepted, which reaches the error path
  // behind the opening of the file. Its text must appear in the box together with the full path.
  host_->SetPictureWriter([](const platform::Canvas&, const std::string&, platform::PictureFormat, std::string& e) {
    e = "encoder failed";
    return false;
  });
  host_->QueueSaveFile(folder_ + "plot.tif", 3);
  SaveGraphicsToFile("sample.spe");
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_NE(host_->Boxes()[0].text.find(folder_ + "plot.tif"), std::string::npos);
  EXPECT_NE(host_->Boxes()[0].text.find("encoder failed"), std::string::npos);
  for (const std::string& line : host_->Lines()) EXPECT_EQ(line.find("INFO> Graphics saved to"), std::string::npos);
}

}  // namespace
