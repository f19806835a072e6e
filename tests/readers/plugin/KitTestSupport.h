// One kit pair that loads a file written from given bytes and reads its first record, freed
// however the test ends.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/Files.h"
#include "platform/ScratchFolder.h"
#include "readers/plugin/ReaderClient.h"

struct KitRead {
  QSR_File_Data file;
  QSR_Record_Data record;
  int load = 0;
  int get = 0;

  KitRead() = default;
  // Writes `bytes` as `name` in a scratch folder, loads it and, when it loads, reads record 1.
  KitRead(const std::string& bytes, const std::string& name) {
    platform::testing::ScratchFolder folder;
    const std::string path = folder / name;
    EXPECT_TRUE(platform::WriteWholeFile(path, bytes));
    load = QSR_Load_File(&file, path.c_str(), 0);
    if (load >= 0) get = QSR_Get_Record(&file, &record, 1, 0, 0, 1);
  }
  ~KitRead() {
    QSR_Free_Record(&record);
    QSR_Free_File(&file);
  }
  KitRead(const KitRead&) = delete;
  KitRead& operator=(const KitRead&) = delete;
};
