// The offscreen platform's one screen is 800 x 600 unless it is told otherwise, smaller than the
// main window, which would then ask about the screen resolution in every test.  Before the
// QApplication exists this gives the test program a 1280 x 1024 screen through the platform's
// configuration file.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

struct OffscreenScreen {
  OffscreenScreen() {
    const char* platform = getenv("QT_QPA_PLATFORM");
    if (platform != nullptr && std::strcmp(platform, "offscreen") != 0) return;
    path =
        (std::filesystem::temp_directory_path() / ("vantorel-screen-" + std::to_string(getpid()) + ".json"))
            .string();
    FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) return;
    std::fputs(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": 1280, "height": 1024, )"
               R"("logicalDpi": 96, "logicalBpi": 96, "dpr": 1}]})",
               f);
    std::fclose(f);
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path).c_str(), 1);
  }
  ~OffscreenScreen() {
    if (!path.empty()) std::remove(path.c_str());
  }
  std::string path;
};

const OffscreenScreen screen;

}  // namespace
