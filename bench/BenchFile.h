// A benchmark's input file: written once into a fresh folder under the system's temporary folder,
// and removed with that folder when the program ends.  `bytes` stays 0 when it could not be
// written, so the benchmark can report that instead of timing nothing.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/Files.h"

// `channels` counts between 10,000 and 99,999 from a fixed pseudo-random sequence (`state`
// carries it from one spectrum to the next), sixteen to a line, as N42 channel data.
inline void AppendCountLines(std::string& text, int channels, unsigned& state) {
  for (int c = 0; c < channels; ++c) {
    state = state * 1103515245u + 12345u;
    text += std::to_string(10000 + (state >> 8) % 90000);
    text += (c % 16 == 15) ? "\n" : " ";
  }
}

struct BenchFile {
  std::string folder;
  std::string path;
  int64_t bytes = 0;
  BenchFile(const char* name, const std::string& content) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantorel-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    folder = pattern;
    path = folder + "/" + name;
    if (platform::WriteWholeFile(path, content)) bytes = static_cast<int64_t>(content.size());
  }
  ~BenchFile() {
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  }
  BenchFile(const BenchFile&) = delete;
  BenchFile& operator=(const BenchFile&) = delete;
};
