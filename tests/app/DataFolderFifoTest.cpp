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
#include "support/ScriptedHostGuard.h"

namespace {

using platform::testing::ScratchFolder;

// Makes a FIFO at `path` and, should a step open it and wait for a writer, comes as that writer
// after three seconds, so a step that waits fails its time check instead of holding the tests.
class PlantedFifo {
 public:
  explicit PlantedFifo(std::string path) : path_(std::move(path)) {
    EXPECT_EQ(mkfifo(path_.c_str(), 0600), 0) << path_;
    releaser_ = std::thread([this] {
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
      while (!done_ && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      while (!done_) {
        const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);  // fails while no reader waits
        if (fd >= 0) close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
  }
  ~PlantedFifo() {
    done_ = true;
    releaser_.join();
  }
  PlantedFifo(const PlantedFifo&) = delete;
  PlantedFifo& operator=(const PlantedFifo&) = delete;

 private:
  std::string path_;
  std::atomic<bool> done_{false};
  std::thread releaser_;
};

// Runs `step` and says whether it came back at once (well before the FIFO's writer comes).
template <typename Step>
bool ReturnsAtOnce(Step step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  return std::chrono::steady_clock::now() - start < std::chrono::seconds(2);
}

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
    PlantedFifo fifo(path);
    FileManager::UnpackResult result{};
    EXPECT_TRUE(ReturnsAtOnce([&] { result = FileManager::UnpackBytes(target, folder.Path() + "/", &embedded); }));
    EXPECT_EQ(result, FileManager::UnpackResult::Written);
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
    EXPECT_TRUE(ReturnsAtOnce([] { ReadSettingsFile(); }));
    EXPECT_TRUE(ReturnsAtOnce([] { SaveSettingsFile(); }));
  }
  EXPECT_TRUE(IsRegular(g_FilePaths.settings));
  const std::string positions = folder / kPositionFileName;
  {
    PlantedFifo fifo(positions);
    bool written = false;
    EXPECT_TRUE(ReturnsAtOnce([&] { written = EditPositionFile([](const std::string&) { return std::string("1:2:3:\r\nEND\r\n"); }); }));
    EXPECT_TRUE(written);
  }
  ASSERT_TRUE(IsRegular(positions));  // a FIFO left there would hold the read below
  std::string content;
  EXPECT_TRUE(platform::ReadWholeFile(positions, content));
  EXPECT_EQ(content, "1:2:3:\r\nEND\r\n");
  EXPECT_TRUE(host->Boxes().empty());
}

}  // namespace
