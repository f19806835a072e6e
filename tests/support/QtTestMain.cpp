// Entry point of the test programs that use Qt: one QApplication for the whole run, on the
// offscreen platform unless the caller chose another, and a private scratch cache folder so that
// a main window made by a test keeps its data folder out of the user's own.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <clocale>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::string cache = (std::filesystem::temp_directory_path() / "vantorel-qt-test-XXXXXX").string();
  const bool haveCache = mkdtemp(cache.data()) != nullptr;
  if (haveCache) setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  const int result = RUN_ALL_TESTS();
  if (haveCache) {
    std::error_code ignored;
    std::filesystem::remove_all(cache, ignored);
  }
  return result;
}
