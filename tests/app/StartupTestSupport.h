// A start of the program's configuration inside a scratch cache folder: XDG_CACHE_HOME points at
// a private scratch folder, boxes go to a scripted host, and ending the process is recorded
// instead of done.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ProcessExit.h"
#include "app/StartupConfig.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/ScratchFolder.h"
#include "support/ScriptedHostGuard.h"

class StartupTest : public ::testing::Test {
 protected:
  StartupTest() {
    cache_.Set(scratch_.Path());
    endCode() = -1;
    previousHook_ = SetEndProcessHook([](int code) { endCode() = code; });
  }
  ~StartupTest() override { SetEndProcessHook(previousHook_); }

  static int& endCode() {
    static int code = -1;
    return code;
  }

  std::string ScratchRoot() const { return scratch_.Path(); }
  // The data folder the start-up makes under the scratch cache.
  std::string DataFolder() const { return scratch_.Path() + "/VantorelData/"; }
  std::string SettingsPath() const { return DataFolder() + "VantorelData.ini"; }

  // Writes the settings file from lines (each ends with CR LF), making the data folder first.
  void WriteSettings(const std::vector<std::string>& lines) {
    std::string error;
    ASSERT_TRUE(platform::PreparePrivateFolder(DataFolder(), error)) << error;
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    ASSERT_TRUE(platform::WriteWholeFile(SettingsPath(), text));
  }

  // The settings file's lines, split at CR LF; a bare CR or LF inside a line fails the test.
  std::vector<std::string> SettingsLines() const {
    std::string text;
    EXPECT_TRUE(platform::ReadWholeFile(SettingsPath(), text));
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find("\r\n", start);
      EXPECT_NE(end, std::string::npos) << "the file ends without CR LF";
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "a lone line break in: " << line;
      lines.push_back(line);
      start = end + 2;
    }
    return lines;
  }

  platform::testing::ScratchFolder scratch_;
  platform::testing::EnvironmentGuard cache_{"XDG_CACHE_HOME"};
  ScriptedHostGuard host_;

 private:
  EndProcessHook previousHook_ = nullptr;
};
