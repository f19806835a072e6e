// A FIFO (or anything else but a regular file) at a name the program opens in its data folder
// never holds start-up: it is taken as a stale copy and replaced.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "app/FileManager.h"
#include "app/Settings.h"
#include "app/StartupConfig.h"
#include "app/WindowPositions.h"
#include "platform/Files.h"
#include "platform/ScratchFolder.h"
#include "stores/AppStores.h"
#include "support/PlantedFifo.h"
#include "support/ScriptedHostGuard.h"

namespace {

using platform::testing::ScratchFolder;

// Uses lstat, which neither opens the path nor follows a link: a FIFO cannot block the check, and
// a link to a regular file does not count as one.
bool IsRegular(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

TEST(DataFolderFifo, EveryUnpackedFileReplacesAFifoAtItsName) {
  ScratchFolder folder;
  ScriptedHostGuard host;
  const std::vector<uint8_t> bytes = {'o', 'u', 'r', 's'};
  const std::span<const uint8_t> embedded(bytes);
  for (const FileManager::UnpackTarget& target : FileManager::Targets()) {
    SCOPED_TRACE(target.fileName);
    const std::string path = folder / target.fileName;
    // Opening a FIFO for reading normally waits for a writer, so an unpack that simply opened the
    // old copy to compare it would hang here.
    PlantedFifo fifo(path);
    FileManager::UnpackResult result{};
    EXPECT_TRUE(ReturnsAtOnce([&] { result = FileManager::UnpackBytes(target, folder.Path() + "/", &embedded); }));
    EXPECT_EQ(result, FileManager::UnpackResult::Written);
    // This has to stop the test on failure, since the read below could block on a FIFO still in
    // place.
    ASSERT_TRUE(IsRegular(path));
    std::string written;
    EXPECT_TRUE(platform::ReadWholeFile(path, written));
    EXPECT_EQ(written, "ours");
  }
  EXPECT_TRUE(host->Boxes().empty());
}

TEST(DataFolderFifo, TheSettingsAndPositionFilesReplaceAFifo) {
  ScratchFolder folder;
  ScriptedHostGuard host;
  // Restores the global paths from its destructor, so they are put back even when the ASSERT
  // further down returns early.
  struct PutBack {
    std::string folder = g_DataFolder, settings = g_FilePaths.settings;
    ~PutBack() {
      g_DataFolder = folder;
      g_FilePaths.settings = settings;
    }
  } putBack;
  g_DataFolder = folder.Path() + "/";
  g_FilePaths.settings = folder / kSettingsFileName;
  {
    PlantedFifo fifo(g_FilePaths.settings);
    // The read meets the FIFO first and must come back without settings; the save then has to put
    // a regular file at the same name.
    EXPECT_TRUE(ReturnsAtOnce([] { ReadSettingsFile(); }));
    EXPECT_TRUE(ReturnsAtOnce([] { SaveSettingsFile(); }));
  }
  EXPECT_TRUE(IsRegular(g_FilePaths.settings));
  const std::string positions = folder / kPositionFileName;
  {
    PlantedFifo fifo(positions);
    bool written = false;
    // The edit callback ignores the old content and returns a complete new file, so the text
    // compared below comes from this write alone.
    EXPECT_TRUE(ReturnsAtOnce([&] { written = EditPositionFile([](const std::string&) { return std::string("1:2:3:\r\nEND\r\n"); }); }));
    EXPECT_TRUE(written);
  }
  ASSERT_TRUE(IsRegular(positions));  // a FIFO left there would hold the read below
  std::string content;
  EXPECT_TRUE(platform::ReadWholeFile(positions, content));
  EXPECT_EQ(content, "1:2:3:\r\nEND\r\n");
  // Replacing a FIFO is expected to happen silently, with no message box for the user.
  EXPECT_TRUE(host->Boxes().empty());
}

}  // namespace
