// Test base for an N42 reader of the long request form that keeps no per-file INFO step: the file
// written, claimed and opened the way the loader does it, and records read at the positions the
// open stored.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "readers/n42/N42Fixture.h"

namespace n42test {

template <auto Reader>
class LongReaderTest : public N42Test {
 protected:
  int Call(int mode, const std::string& path, int record = 0, int64_t position = 0) {
    return (g_SpectrumReader.*Reader)(ReaderRequest{mode, record, path, position, ""});
  }
  // Writes `text`, which the reader must claim, and opens it in `mode`; the record count.
  int Open(const std::string& text, int mode = READER_OPEN) {
    path_ = Write(text, "reader.n42");
    EXPECT_EQ(Call(READER_DETECT, path_), 1) << "not claimed";
    const int n = Call(mode, path_);
    positions_.assign(1, 0);
    for (int r = 1; r <= n; ++r) positions_.push_back(g_ScanRecordPositions.Get(r));
    return n;
  }
  int Read(int record, int mode = READER_READ) { return Call(mode, path_, record, positions_.at(record)); }

  // The real files of the other formats in tests/fixtures, and the files of `more` folders there,
  // are not claimed.
  void ExpectOtherFormatsRefused(std::initializer_list<const char*> more = {}) {
    auto refuse = [&](const char* folder) {
      for (const auto& entry : std::filesystem::directory_iterator(std::string(VANTOREL_FIXTURES) + "/" + folder)) {
        if (entry.path().extension() == ".md") continue;
        EXPECT_EQ(Call(READER_DETECT, entry.path().string()), 0) << entry.path();
      }
    };
    for (const char* folder : {"n42", "n42-2011", "spe", "chn", "csv", "cnf"}) refuse(folder);
    for (const char* folder : more) refuse(folder);
  }
};

}  // namespace n42test
