#include "readers/plugin/ReaderRecords.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct AllocationFailureGuard {
  ~AllocationFailureGuard() { FailKitAllocation(0); }
};

TEST(ReaderRecords, AllocFileDataRaisesSmallSizesAndRefusesBadInput) {
  Reader_File_Data file;
  ASSERT_EQ(Alloc_File_Data(&file, 1, 0, 0, 0, 0, 0, 0), 0);
  ASSERT_NE(file.storage, nullptr);
  EXPECT_EQ(file.storage->valid_marker, 0xAABBCCDDu);
  EXPECT_EQ(file.storage->file_analysis_summary_size, 100);
  EXPECT_EQ(file.storage->record_capacity, 1);
  EXPECT_EQ(file.storage->detector_capacity, 1);
  EXPECT_EQ(file.file_strings_1, nullptr);
  EXPECT_EQ(file.storage->calibration_name, nullptr);

  // A second allocation without a free keeps the first storage.
  Reader_File_Storage* first = file.storage;
  EXPECT_EQ(Alloc_File_Data(&file, 1, 0, 0, 0, 0, 0, 0), -2);
  EXPECT_STREQ(file.error_message, "File_Data Struct not properly freed before new allocation.");
  EXPECT_EQ(file.storage, first);
  EXPECT_EQ(Free_File_Data(&file), 0);
  EXPECT_EQ(file.storage, nullptr);

  struct Case {
    int detectors, deviationSets, deviationLength, calibrations, summary, records, pairs;
  } invalid[] = {{0, 0, 0, 0, 0, 0, 0},       {10001, 0, 0, 0, 0, 0, 0},   {1, 10001, 1, 0, 0, 0, 0},
                 {1, 1, 10001, 0, 0, 0, 0},   {1, 0, 0, 100001, 0, 0, 0},  {1, 0, 0, 0, 1000001, 0, 0},
                 {1, 0, 0, 0, 0, 100000001, 0}, {1, 0, 0, 0, 0, 0, 1000001}};
  for (const Case& c : invalid) {
    Reader_File_Data bad;
    EXPECT_EQ(Alloc_File_Data(&bad, c.detectors, c.deviationSets, c.deviationLength, c.calibrations, c.summary,
                              c.records, c.pairs),
              -2);
    EXPECT_STREQ(bad.error_message, "File_Data allocation function has invalid input.");
    EXPECT_EQ(bad.storage, nullptr);
  }
}

TEST(ReaderRecords, ForeignStorageIsNeverFreedOrCleared) {
  Reader_File_Data file;
  ASSERT_EQ(Alloc_File_Data(&file, 2, 0, 0, 0, 0, 0, 0), 0);
  KitCopyText(file.instrument_serial, 100, "S1");
  file.storage->valid_marker = 0x12345678;
  EXPECT_EQ(Free_File_Data(&file), -2);
  EXPECT_STREQ(file.error_message, "Free Reader_File_Data Error: Structure created by different plugin.");
  Clear_File_Data(&file);
  EXPECT_STREQ(file.instrument_serial, "S1");
  file.storage->valid_marker = kKitValidMarker;
  Clear_File_Data(&file);
  EXPECT_STREQ(file.instrument_serial, "");
  EXPECT_EQ(Free_File_Data(&file), 0);
}

// Every allocation of a full-sized record fails in turn: each failure reports "Out of Memory.",
// leaves no storage and (under the sanitizers) nothing leaked.
TEST(ReaderRecords, EveryFailedAllocationReleasesWhatWasMade) {
  AllocationFailureGuard guard;
  int failures = 0;
  for (int nth = 1;; ++nth) {
    Reader_File_Data file;
    FailKitAllocation(nth);
    const int result = Alloc_File_Data(&file, 3, 2, 4, 2, 500, 5, 2);
    FailKitAllocation(0);
    if (result == 0) {
      EXPECT_EQ(file.storage->calibration_capacity, 2);
      EXPECT_EQ(file.storage->deviation_set_length, 4);
      EXPECT_EQ(file.storage->file_string_capacity, 2);
      Free_File_Data(&file);
      break;
    }
    ++failures;
    EXPECT_EQ(result, -2);
    EXPECT_STREQ(file.error_message, "Out of Memory.");
    EXPECT_EQ(file.storage, nullptr);
    EXPECT_EQ(file.gamma_det_string, nullptr);
  }
  EXPECT_GT(failures, 20);

  for (int nth = 1;; ++nth) {
    Reader_Record_Data record;
    FailKitAllocation(nth);
    const int result = Alloc_Record_Data(&record);
    FailKitAllocation(0);
    if (result == 0) {
      Free_Record_Data(&record);
      break;
    }
    EXPECT_STREQ(record.error_message, "Out of Memory.") << nth;
    EXPECT_EQ(record.storage, nullptr);
    EXPECT_EQ(record.channel_data, nullptr);
  }

  QSR_File_Data client;
  FailKitAllocation(1);
  EXPECT_EQ(QSR_Alloc_File_Data(&client), -2);
  EXPECT_STREQ(client.error_message, "Out of Memory.");
  EXPECT_EQ(client.valid_marker, 0u);
  QSR_Record_Data clientRecord;
  FailKitAllocation(1);
  EXPECT_EQ(QSR_Alloc_Record_Data(&clientRecord), -2);
  EXPECT_STREQ(clientRecord.error_message, "Out of Memory.");
  EXPECT_EQ(clientRecord.reader_record_data, nullptr);

  Reader_File_Data file;
  ASSERT_EQ(Alloc_File_Data(&file, 1, 0, 0, 0, 0, 0, 0), 0);
  KitCopyText(file.file_analysis_summary, 100, "kept");
  FailKitAllocation(1);
  EXPECT_EQ(GrowFileAnalysisSummary(&file, 5000), -2);
  EXPECT_STREQ(file.error_message, "Could not allocate new 'file_analysis_summary' string.");
  EXPECT_STREQ(file.file_analysis_summary, "kept");
  Free_File_Data(&file);
}

TEST(ReaderRecords, RecordBuffersResizeAndReplace) {
  Reader_Record_Data record;
  ASSERT_EQ(Alloc_Record_Data(&record), 0);
  EXPECT_EQ(record.storage->channel_capacity, 1200);
  EXPECT_EQ(record.storage->analysis_capacity, 300);
  EXPECT_EQ(record.storage->description_capacity, 300);
  EXPECT_EQ(record.storage->deviation_capacity, 20);
  EXPECT_EQ(record.live_time, -1.0);
  EXPECT_EQ(record.neutron_counts, -1.0);
  EXPECT_EQ(Alloc_Record_Data(&record), -2);
  EXPECT_STREQ(record.error_message, "Record_Data Struct not properly freed before new allocation.");

  for (int i = 0; i < 1200; ++i) record.channel_data[i] = i + 1;
  EXPECT_EQ(ResizeChannelArray(&record, 5000, 1), 5000);
  EXPECT_EQ(record.channel_data[1199], 1200.0);
  EXPECT_EQ(record.channel_data[1200], 0.0);
  EXPECT_EQ(record.channel_data[4999], 0.0);
  EXPECT_EQ(ResizeChannelArray(&record, 100, 0), 1200);
  EXPECT_EQ(record.channel_data[0], 0.0);
  {
    AllocationFailureGuard guard;
    FailKitAllocation(1);
    double* old = record.channel_data;
    EXPECT_EQ(ResizeChannelArray(&record, 3000, 1), -1);
    EXPECT_EQ(record.channel_data, old);
  }

  KitCopyText(record.record_description, 300, "old text");
  EXPECT_EQ(ReallocRecordDescription(&record, 10), 0);
  EXPECT_EQ(record.storage->description_capacity, 100);
  EXPECT_STREQ(record.record_description, "");
  KitCopyText(record.record_analysis_results, 300, "old");
  EXPECT_EQ(ReallocRecordAnalysisResults(&record, 2000), 0);
  EXPECT_EQ(record.storage->analysis_capacity, 2000);
  EXPECT_STREQ(record.record_analysis_results, "");
  {
    AllocationFailureGuard guard;
    FailKitAllocation(1);
    EXPECT_EQ(ReallocRecordDescription(&record, 500), -2);
    EXPECT_STREQ(record.error_message, "Out of Memory.");
    EXPECT_EQ(record.record_description, nullptr);
    EXPECT_EQ(record.storage->description_capacity, 0);
  }
  record.channel_data[5] = 9;
  record.live_time = 4;
  Reset_Record_Data(&record);
  EXPECT_EQ(record.channel_data[5], 0.0);
  EXPECT_EQ(record.live_time, -1.0);
  EXPECT_EQ(Free_Record_Data(&record), 0);
  EXPECT_EQ(record.storage, nullptr);
}

TEST(ReaderRecords, ClientRecordsAttachAndRelease) {
  QSR_File_Data file;
  file.dialog_centre_x = 40;
  ASSERT_EQ(QSR_Alloc_File_Data(&file), 0);
  EXPECT_EQ(file.valid_marker, kKitValidMarker);
  ASSERT_NE(file.reader_file_data, nullptr);
  EXPECT_EQ(file.reader_file_data->header_version, 10u);
  EXPECT_EQ(file.reader_file_data->storage, nullptr);
  EXPECT_EQ(QSR_Alloc_File_Data(&file), -2);
  EXPECT_STREQ(file.error_message, "QSR_File_Data struct not properly de-allocated.");
  KitCopyText(file.file_path, "/x");
  QSR_Reset_File_Data(&file);
  EXPECT_STREQ(file.file_path, "");
  EXPECT_EQ(file.dialog_centre_x, 40);
  EXPECT_NE(file.reader_file_data, nullptr);
  QSR_Release_File_Data(&file);
  EXPECT_EQ(file.valid_marker, 0u);
  EXPECT_EQ(file.reader_file_data, nullptr);

  QSR_Record_Data record;
  ASSERT_EQ(QSR_Alloc_Record_Data(&record), 0);
  EXPECT_EQ(QSR_Alloc_Record_Data(&record), -2);
  EXPECT_STREQ(record.error_message, "QSR_Record_Data struct not properly de-allocated.");
  record.live_time = 5;
  QSR_Reset_Record_Data(&record);
  EXPECT_EQ(record.live_time, -1.0);
  EXPECT_EQ(record.real_time, -1.0);
  EXPECT_EQ(record.neutron_counts, -1.0);
  EXPECT_EQ(record.neutron_count_time, -1.0);
  EXPECT_NE(record.reader_record_data, nullptr);
  QSR_Release_Record_Data(&record);
  EXPECT_EQ(record.reader_record_data, nullptr);
}

}  // namespace
