// Points g_DataFolder at a private scratch folder for one test and puts the old value back.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/StartupConfig.h"
#include "platform/Files.h"
#include "platform/ScratchFolder.h"

class ScratchDataFolder {
 public:
  ScratchDataFolder() : saved_(g_DataFolder) { g_DataFolder = folder_.Path() + "/"; }
  ~ScratchDataFolder() { g_DataFolder = saved_; }
  ScratchDataFolder(const ScratchDataFolder&) = delete;
  ScratchDataFolder& operator=(const ScratchDataFolder&) = delete;

  const std::string& Path() const { return folder_.Path(); }
  // Points g_DataFolder here again, after a fixture put every store back to its start.
  void PointDataFolderHere() const { g_DataFolder = folder_.Path() + "/"; }
  std::string operator/(const std::string& name) const { return folder_ / name; }

  // The bytes of a file in the folder; "" when it cannot be read.
  std::string Read(const std::string& name) const {
    std::string bytes;
    platform::ReadWholeFile(folder_ / name, bytes);
    return bytes;
  }
  void Write(const std::string& name, const std::string& bytes) const {
    ASSERT_TRUE(platform::WriteWholeFile(folder_ / name, bytes));
  }

 private:
  platform::testing::ScratchFolder folder_;
  std::string saved_;
};
