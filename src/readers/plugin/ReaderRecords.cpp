/*
 * Makes, clears, resizes and frees the buffers behind the reader-side and client-side records. A
 * reader-side record holds plain pointers, while its storage block holds the marker and the
 * capacities that clearing and freeing go by, so a pointer and its capacity must change together.
 * Allocation is refused until the previous block has been freed, and an allocation that fails half
 * way is undone by the matching free or release function before -2 and a text are returned. The
 * client-side functions guard one owned reader record with a marker of their own. Every allocation
 * passes through one countdown, so a test can make a chosen one fail.
 */
#include "readers/plugin/ReaderRecords.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Test hook state: allocations left before the one that fails (0: none fails).
int g_allocationsBeforeFailure = 0;

// Counts down and refuses exactly one allocation. After FailKitAllocation(3) the calls take the
// counter to 2, 1 and 0, the third returns true, and later calls see 0 and let everything through.
bool AllocationRefused() {
  if (g_allocationsBeforeFailure <= 0) return false;
  return --g_allocationsBeforeFailure == 0;
}

// `count` value-initialised elements, or null when memory runs out.
template <typename T>
T* Make(int count) {
  // A count of 0 or less also gives null, so callers must rule it out before they read null as
  // lack of memory. It is tested first and does not use up a step of the countdown.
  if (count <= 0 || AllocationRefused()) return nullptr;
  // The trailing parentheses zero the elements: new texts start empty and new pointer lists start
  // with null entries, which the cleanup of half-built lists relies on.
  return new (std::nothrow) T[static_cast<size_t>(count)]();
}

// Takes the pointer by reference so that it is null afterwards; dropping the same buffer twice
// then does nothing.
template <typename T>
void Drop(T*& buffer) {
  delete[] buffer;
  buffer = nullptr;
}

// A list of `count` empty texts of `bytes` each; false when any part could not be made (what was
// made stays in the list for the caller's free).
bool MakeTextList(char**& list, int count, int bytes) {
  // The entries start as null, so a list that stops half way can still be freed with its full
  // count.
  list = Make<char*>(count);
  if (list == nullptr) return false;
  for (int i = 0; i < count; ++i) {
    if ((list[i] = Make<char>(bytes)) == nullptr) return false;
  }
  return true;
}

// The count must be the one the list was made with: a smaller one leaks entries and a larger one
// reads past the list. Null entries are allowed.
template <typename T>
void DropList(T**& list, int count) {
  if (list == nullptr) return;
  for (int i = 0; i < count; ++i) delete[] list[i];
  Drop(list);
}

// Writes only a terminator at the start of each text; the bytes behind it keep their old content.
void EmptyList(char** list, int count) {
  if (list == nullptr) return;
  for (int i = 0; i < count; ++i) {
    if (list[i] != nullptr) list[i][0] = '\0';
  }
}

void EmptyText(char* text) {
  if (text != nullptr) text[0] = '\0';
}

// The byte sizes here include the terminator, so a detector name holds at most 99 characters.
constexpr int kDetectorNameBytes = 100;
constexpr int kSerialBytes = 100;
constexpr int kManufacturerBytes = 100;
constexpr int kDescriptionBytes = 200;
constexpr int kReaderStringBytes = 200;
constexpr int kStringPairBytes = 100;
constexpr int kCalibrationNameBytes = 30;
// Clear_File_Data zeroes the coefficients by this same constant, so allocation and clearing must
// go on sharing it.
constexpr int kCalibrationCoefficients = 8;
constexpr int kCalibrationValues = 1200;
constexpr int kDeviationSetNameBytes = 50;
// Lower limit for the file summary, and through ReplaceRecordText for the resized record texts
// too.
constexpr int kSmallestSummary = 100;

// The record buffers a new reader record gets.
constexpr int kFirstChannels = 1200;
constexpr int kFirstAnalysisBytes = 300;
constexpr int kFirstDescriptionBytes = 300;
constexpr int kFirstAlarmBytes = 100;
constexpr int kFirstCoefficients = 10;
constexpr int kFirstEnergies = 10;
constexpr int kFirstDeviations = 20;
constexpr int kSpareBytes = 100;

// Tells whether a block exists and carries the kit's marker. The clearing functions rely on a
// block's capacities only after this test.
bool ValidBlock(const Reader_File_Storage* s) { return s != nullptr && s->valid_marker == kKitValidMarker; }
bool ValidBlock(const Reader_Record_Storage* s) { return s != nullptr && s->valid_marker == kKitValidMarker; }

// Sets the pointers to null without freeing anything, so it belongs only where no storage block is
// attached; on a filled record it would leak the buffers.
void ClearFileBuffers(Reader_File_Data* file) {
  file->gamma_det_flag = nullptr;
  file->neut_det_flag = nullptr;
  file->gamma_det_string = nullptr;
  file->neut_det_string = nullptr;
  file->instrument_serial = nullptr;
  file->instrument_manufacturer = nullptr;
  file->instrument_description = nullptr;
  file->file_analysis_summary = nullptr;
  file->file_reader_string = nullptr;
  file->file_strings_1 = nullptr;
  file->file_strings_2 = nullptr;
}

void ClearRecordBuffers(Reader_Record_Data* record) {
  record->channel_data = nullptr;
  record->record_analysis_results = nullptr;
  record->record_description = nullptr;
  record->alarm_text = nullptr;
  record->calib_coef = nullptr;
  record->channel_energies = nullptr;
  record->deviation_energy = nullptr;
  record->deviation_value = nullptr;
  record->fwhm_coef = nullptr;
  record->spare_strings_1 = nullptr;
  record->spare_strings_2 = nullptr;
}

// The parameter is a reference to an array of exactly 100 characters, so a message field of
// another size does not compile.
int OutOfMemory(char (&message)[100]) {
  KitCopyText(message, "Out of Memory.");
  return -2;
}

// Fills a fresh, zeroed storage block and the record's pointers. On false it leaves what was made
// in place, and Alloc_File_Data hands that to Free_File_Data.
bool MakeFileBuffers(Reader_File_Data* file, int detectors, int deviationSets, int deviationSetLength,
                     int calibrations, int summarySize, int records, int stringPairs) {
  Reader_File_Storage* s = file->storage;
  s->record_start = Make<int64_t>(records);
  s->record_end = Make<int64_t>(records);
  if (s->record_start == nullptr || s->record_end == nullptr) return false;
  s->record_capacity = records;

  if (calibrations > 0) {
    // The capacities of lists are stored before the lists are made. Free_File_Data frees entries
    // by these counts, so after a failure half way a count still at 0 would leak the entries
    // already made.
    s->calibration_capacity = calibrations;
    s->calibration_value_capacity = kCalibrationValues;
    if (!MakeTextList(s->calibration_name, calibrations, kCalibrationNameBytes)) return false;
    if ((s->calibration_type = Make<int32_t>(calibrations)) == nullptr) return false;
    if ((s->calibration_coef = Make<double*>(calibrations)) == nullptr) return false;
    if ((s->calibration_values = Make<float*>(calibrations)) == nullptr) return false;
    for (int i = 0; i < calibrations; ++i) {
      if ((s->calibration_coef[i] = Make<double>(kCalibrationCoefficients)) == nullptr) return false;
      if ((s->calibration_values[i] = Make<float>(kCalibrationValues)) == nullptr) return false;
    }
  }
  // Both numbers must be positive; if either is 0 or less, no deviation storage is made and its
  // capacity stays 0.
  if (deviationSets > 0 && deviationSetLength > 0) {
    s->deviation_set_capacity = deviationSets;
    s->deviation_set_length = deviationSetLength;
    if (!MakeTextList(s->deviation_set_name, deviationSets, kDeviationSetNameBytes)) return false;
    if ((s->deviation_set_energy = Make<float*>(deviationSets)) == nullptr) return false;
    if ((s->deviation_set_value = Make<float*>(deviationSets)) == nullptr) return false;
    for (int i = 0; i < deviationSets; ++i) {
      if ((s->deviation_set_energy[i] = Make<float>(deviationSetLength)) == nullptr) return false;
      if ((s->deviation_set_value[i] = Make<float>(deviationSetLength)) == nullptr) return false;
    }
  }

  // One count serves both flag arrays and both name lists, so the four must keep the same length.
  s->detector_capacity = detectors;
  if ((file->gamma_det_flag = Make<uint8_t>(detectors)) == nullptr) return false;
  if ((file->neut_det_flag = Make<uint8_t>(detectors)) == nullptr) return false;
  if (!MakeTextList(file->gamma_det_string, detectors, kDetectorNameBytes)) return false;
  if (!MakeTextList(file->neut_det_string, detectors, kDetectorNameBytes)) return false;

  if ((file->instrument_serial = Make<char>(kSerialBytes)) == nullptr) return false;
  if ((file->instrument_manufacturer = Make<char>(kManufacturerBytes)) == nullptr) return false;
  if ((file->instrument_description = Make<char>(kDescriptionBytes)) == nullptr) return false;
  if ((file->file_analysis_summary = Make<char>(summarySize)) == nullptr) return false;
  // Recorded only once the buffer exists, because GrowFileAnalysisSummary copies this many bytes
  // out of it.
  s->file_analysis_summary_size = summarySize;
  if ((file->file_reader_string = Make<char>(kReaderStringBytes)) == nullptr) return false;

  if (stringPairs >= 1) {
    s->file_string_capacity = stringPairs;
    if (!MakeTextList(file->file_strings_1, stringPairs, kStringPairBytes)) return false;
    if (!MakeTextList(file->file_strings_2, stringPairs, kStringPairBytes)) return false;
  }
  return true;
}

// Works in the opposite order to the file side: a plain buffer's capacity is set after the buffer
// is made, so a capacity above 0 means the buffer is there. Free_Record_Data frees by that rule.
bool MakeRecordBuffers(Reader_Record_Data* record) {
  Reader_Record_Storage* s = record->storage;
  if ((record->channel_data = Make<double>(kFirstChannels)) == nullptr) return false;
  s->channel_capacity = kFirstChannels;
  if ((record->record_analysis_results = Make<char>(kFirstAnalysisBytes)) == nullptr) return false;
  s->analysis_capacity = kFirstAnalysisBytes;
  if ((record->record_description = Make<char>(kFirstDescriptionBytes)) == nullptr) return false;
  s->description_capacity = kFirstDescriptionBytes;
  if ((record->alarm_text = Make<char>(kFirstAlarmBytes)) == nullptr) return false;
  s->alarm_capacity = kFirstAlarmBytes;
  if ((record->calib_coef = Make<double>(kFirstCoefficients)) == nullptr) return false;
  s->calib_capacity = kFirstCoefficients;
  if ((record->channel_energies = Make<float>(kFirstEnergies)) == nullptr) return false;
  s->energy_capacity = kFirstEnergies;
  record->deviation_energy = Make<float>(kFirstDeviations);
  record->deviation_value = Make<float>(kFirstDeviations);
  if (record->deviation_energy == nullptr || record->deviation_value == nullptr) {
    // The pair counts as one buffer: free whichever half was made.
    Drop(record->deviation_energy);
    Drop(record->deviation_value);
    return false;
  }
  // Free_Record_Data skips the pair while this is 0, which is why a lone half has to be dropped
  // above and the capacity set only here.
  s->deviation_capacity = kFirstDeviations;
  if ((record->fwhm_coef = Make<double>(kFirstCoefficients)) == nullptr) return false;
  s->fwhm_capacity = kFirstCoefficients;
  // Set ahead of the lists, unlike the capacities above, because DropList needs the count to free
  // entries after a partial failure.
  s->spare_capacity = 1;
  record->spare_strings_1 = Make<char*>(1);
  record->spare_strings_2 = Make<char*>(1);
  if (record->spare_strings_1 == nullptr || record->spare_strings_2 == nullptr) return false;
  record->spare_strings_1[0] = Make<char>(kSpareBytes);
  record->spare_strings_2[0] = Make<char>(kSpareBytes);
  return record->spare_strings_1[0] != nullptr && record->spare_strings_2[0] != nullptr;
}

}  // namespace

// Zero or a negative number turns the hook off.
void FailKitAllocation(int nth) { g_allocationsBeforeFailure = std::max(0, nth); }

// Copies at most size - 1 characters and always terminates: with a size of 5, "Detector" becomes
// "Dete". A null text gives an empty one, and a null destination or a size below 1 changes
// nothing.
void KitCopyText(char* destination, int size, const char* text) {
  if (destination == nullptr || size <= 0) return;
  // The bound also limits how far the source is read, so a source without a terminator in its
  // first size - 1 bytes is simply cut there.
  const size_t length = text == nullptr ? 0 : strnlen(text, static_cast<size_t>(size - 1));
  // memmove allows source and destination to overlap.
  if (length > 0) std::memmove(destination, text, length);
  destination[length] = '\0';
}

// ---- Reader side --------------------------------------------------------------------------------------

int Alloc_File_Data(Reader_File_Data* file, int detectors, int deviationSets, int deviationSetLength,
                    int calibrations, int summarySize, int records, int stringPairs) {
  // A block still attached means its buffers are still owned; going on would overwrite the only
  // pointers to them.
  if (file->storage != nullptr) {
    KitCopyText(file->error_message, "File_Data Struct not properly freed before new allocation.");
    return -2;
  }
  // These two are raised before the range check, so 0 or a negative value is accepted: a summary
  // size of 40 becomes 100 and a record count of 0 becomes 1. The detector count is not raised,
  // and 0 is refused.
  summarySize = std::max(summarySize, kSmallestSummary);
  records = std::max(records, 1);
  // Negative deviation, calibration and string pair counts pass this check and mean none, since
  // MakeFileBuffers skips those groups.
  if (detectors < 1 || detectors > 10000 || deviationSetLength > 10000 || deviationSets > 10000 ||
      summarySize > 1000000 || records > 100000000 || calibrations > 100000 || stringPairs > 1000000) {
    KitCopyText(file->error_message, "File_Data allocation function has invalid input.");
    return -2;
  }
  // Stale pointers must go before anything is made, or the cleanup after a failure would delete
  // buffers the kit never allocated.
  ClearFileBuffers(file);
  file->file_string_count = 0;
  // The block does not come from Make, so the hook is asked here. It counts as the first
  // allocation: FailKitAllocation(1) fails the block and FailKitAllocation(2) fails record_start.
  if (AllocationRefused() || (file->storage = new (std::nothrow) Reader_File_Storage()) == nullptr) {
    return OutOfMemory(file->error_message);
  }
  // Must be set before the buffers are made, because Free_File_Data refuses a block without the
  // marker and the cleanup below would then free nothing.
  file->storage->valid_marker = kKitValidMarker;
  if (!MakeFileBuffers(file, detectors, deviationSets, deviationSetLength, calibrations, summarySize, records,
                       stringPairs)) {
    // Free_File_Data empties error_message, so the out of memory text has to be written after it.
    Free_File_Data(file);
    return OutOfMemory(file->error_message);
  }
  file->error_message[0] = '\0';
  file->num_of_records = 0;
  file->num_of_gamma_dets = 0;
  file->num_of_neut_dets = 0;
  return 0;
}

// Returns 0 at once when no block is attached, so calling it again after a successful free does
// nothing.
int Free_File_Data(Reader_File_Data* file) {
  Reader_File_Storage* s = file->storage;
  if (s == nullptr) return 0;
  // A block with another marker is left attached and untouched, and the caller gets -2.
  if (s->valid_marker != kKitValidMarker) {
    KitCopyText(file->error_message, "Free Reader_File_Data Error: Structure created by different plugin.");
    return -2;
  }
  file->error_message[0] = '\0';
  file->num_of_records = 0;
  file->num_of_gamma_dets = 0;
  file->num_of_neut_dets = 0;
  Drop(file->gamma_det_flag);
  Drop(file->neut_det_flag);
  // The list lengths are read from the block, so the lists must go before the block is wiped and
  // deleted.
  DropList(file->gamma_det_string, s->detector_capacity);
  DropList(file->neut_det_string, s->detector_capacity);
  Drop(file->instrument_serial);
  Drop(file->instrument_manufacturer);
  Drop(file->instrument_description);
  Drop(file->file_analysis_summary);
  Drop(file->file_reader_string);
  DropList(file->file_strings_1, s->file_string_capacity);
  DropList(file->file_strings_2, s->file_string_capacity);
  Drop(s->record_start);
  Drop(s->record_end);
  DropList(s->calibration_name, s->calibration_capacity);
  Drop(s->calibration_type);
  DropList(s->calibration_coef, s->calibration_capacity);
  DropList(s->calibration_values, s->calibration_capacity);
  DropList(s->deviation_set_name, s->deviation_set_capacity);
  DropList(s->deviation_set_energy, s->deviation_set_capacity);
  DropList(s->deviation_set_value, s->deviation_set_capacity);
  *s = Reader_File_Storage{};
  delete s;
  file->storage = nullptr;
  return 0;
}

// Empties the contents but keeps the buffers and their capacities, so the record can be filled
// again without a new allocation.
void Clear_File_Data(Reader_File_Data* file) {
  file->error_message[0] = '\0';
  file->num_of_records = 0;
  file->num_of_gamma_dets = 0;
  file->num_of_neut_dets = 0;
  Reader_File_Storage* s = file->storage;
  // Without a block there are no capacities to go by, so the pointers are only set to null.
  if (s == nullptr) {
    ClearFileBuffers(file);
    return;
  }
  // With an unknown marker only the message and the counts above have been reset; the buffers are
  // left as they are.
  if (!ValidBlock(s)) return;
  const int detectors = s->detector_capacity;
  if (file->gamma_det_flag != nullptr) std::fill(file->gamma_det_flag, file->gamma_det_flag + detectors, 0);
  if (file->neut_det_flag != nullptr) std::fill(file->neut_det_flag, file->neut_det_flag + detectors, 0);
  EmptyList(file->gamma_det_string, detectors);
  EmptyList(file->neut_det_string, detectors);
  EmptyText(file->instrument_serial);
  EmptyText(file->instrument_manufacturer);
  EmptyText(file->instrument_description);
  EmptyText(file->file_analysis_summary);
  EmptyText(file->file_reader_string);
  EmptyList(file->file_strings_1, s->file_string_capacity);
  EmptyList(file->file_strings_2, s->file_string_capacity);
  file->file_string_count = 0;
  s->reader_id = 0;
  if (s->record_start != nullptr) std::fill(s->record_start, s->record_start + s->record_capacity, 0);
  if (s->record_end != nullptr) std::fill(s->record_end, s->record_end + s->record_capacity, 0);
  for (int i = 0; i < s->deviation_set_capacity; ++i) {
    if (s->deviation_set_name != nullptr) EmptyText(s->deviation_set_name[i]);
    if (s->deviation_set_energy != nullptr && s->deviation_set_energy[i] != nullptr) {
      std::fill(s->deviation_set_energy[i], s->deviation_set_energy[i] + s->deviation_set_length, 0.0f);
    }
    if (s->deviation_set_value != nullptr && s->deviation_set_value[i] != nullptr) {
      std::fill(s->deviation_set_value[i], s->deviation_set_value[i] + s->deviation_set_length, 0.0f);
    }
  }
  // Only the used count returns to 0; the capacity stays, since it still describes the allocated
  // sets.
  s->deviation_set_used = 0;
  for (int i = 0; i < s->calibration_capacity; ++i) {
    if (s->calibration_name != nullptr) EmptyText(s->calibration_name[i]);
    if (s->calibration_type != nullptr) s->calibration_type[i] = 0;
    if (s->calibration_coef != nullptr && s->calibration_coef[i] != nullptr) {
      std::fill(s->calibration_coef[i], s->calibration_coef[i] + kCalibrationCoefficients, 0.0);
    }
    if (s->calibration_values != nullptr && s->calibration_values[i] != nullptr) {
      std::fill(s->calibration_values[i], s->calibration_values[i] + s->calibration_value_capacity, 0.0f);
    }
  }
  s->calibration_used = 0;
}

int Alloc_Record_Data(Reader_Record_Data* record) {
  if (record->storage != nullptr) {
    KitCopyText(record->error_message, "Record_Data Struct not properly freed before new allocation.");
    return -2;
  }
  record->error_message[0] = '\0';
  // As on the file side, stale pointers must not reach the cleanup of a failed allocation.
  ClearRecordBuffers(record);
  if (AllocationRefused() || (record->storage = new (std::nothrow) Reader_Record_Storage()) == nullptr) {
    return OutOfMemory(record->error_message);
  }
  record->storage->valid_marker = kKitValidMarker;
  if (!MakeRecordBuffers(record)) {
    // The reset inside Free_Record_Data replaces the whole record, message included, so the
    // message is written afterwards.
    Free_Record_Data(record);
    return OutOfMemory(record->error_message);
  }
  // The buffers are already zeroed; this call is needed for the scalars, such as the times that
  // start at -1.
  Reset_Record_Data(record);
  return 0;
}

int Free_Record_Data(Reader_Record_Data* record) {
  // Runs while the buffers still exist. It keeps the storage pointer, so the block can still be
  // read below, and with no block attached it leaves the buffer pointers null.
  Reset_Record_Data(record);
  Reader_Record_Storage* s = record->storage;
  if (s == nullptr) return 0;
  // Frees a buffer only when its capacity is above 0, then zeroes the capacity through the
  // reference into the block.
  auto release = [](auto*& buffer, int32_t& capacity) {
    if (capacity > 0) Drop(buffer);
    capacity = 0;
  };
  release(record->channel_data, s->channel_capacity);
  release(record->record_analysis_results, s->analysis_capacity);
  release(record->record_description, s->description_capacity);
  release(record->alarm_text, s->alarm_capacity);
  release(record->calib_coef, s->calib_capacity);
  release(record->channel_energies, s->energy_capacity);
  if (s->deviation_capacity > 0) {
    Drop(record->deviation_energy);
    Drop(record->deviation_value);
  }
  s->deviation_capacity = 0;
  release(record->fwhm_coef, s->fwhm_capacity);
  // The spare lists go through DropList because each entry is a buffer of its own; their shared
  // count is cleared only after both are freed.
  DropList(record->spare_strings_1, s->spare_capacity);
  DropList(record->spare_strings_2, s->spare_capacity);
  s->spare_capacity = 0;
  s->valid_marker = 0;
  delete s;
  record->storage = nullptr;
  return 0;
}

// Builds a default record, carries the buffer pointers and the block over, and assigns it back. A
// buffer pointer added to the record must be carried over here too, or each reset would lose it.
void Reset_Record_Data(Reader_Record_Data* record) {
  Reader_Record_Storage* s = record->storage;
  Reader_Record_Data cleared;
  // Keep the buffers and the block; every scalar and fixed text goes back to its start value.
  cleared.channel_data = record->channel_data;
  cleared.record_analysis_results = record->record_analysis_results;
  cleared.record_description = record->record_description;
  cleared.alarm_text = record->alarm_text;
  cleared.calib_coef = record->calib_coef;
  cleared.channel_energies = record->channel_energies;
  cleared.deviation_energy = record->deviation_energy;
  cleared.deviation_value = record->deviation_value;
  cleared.fwhm_coef = record->fwhm_coef;
  cleared.spare_strings_1 = record->spare_strings_1;
  cleared.spare_strings_2 = record->spare_strings_2;
  cleared.storage = s;
  // Starting at -1 lets a measured 0 be told from a value nobody filled in.
  cleared.live_time = -1.0;
  cleared.real_time = -1.0;
  cleared.neutron_counts = -1.0;
  cleared.neutron_count_time = -1.0;
  *record = cleared;
  // With no block there is nothing recorded to free, so the pointers just carried over are set to
  // null.
  if (s == nullptr) {
    ClearRecordBuffers(record);
    return;
  }
  if (!ValidBlock(s)) return;
  // Clears the full capacity rather than the part last used, so no values from an earlier spectrum
  // remain.
  auto zero = [](auto* buffer, int32_t capacity) {
    if (buffer != nullptr && capacity > 0) std::fill(buffer, buffer + capacity, 0);
  };
  zero(record->channel_data, s->channel_capacity);
  zero(record->calib_coef, s->calib_capacity);
  zero(record->fwhm_coef, s->fwhm_capacity);
  zero(record->channel_energies, s->energy_capacity);
  zero(record->deviation_energy, s->deviation_capacity);
  zero(record->deviation_value, s->deviation_capacity);
  if (s->analysis_capacity > 0) EmptyText(record->record_analysis_results);
  if (s->description_capacity > 0) EmptyText(record->record_description);
  if (s->alarm_capacity > 0) EmptyText(record->alarm_text);
  EmptyList(record->spare_strings_1, s->spare_capacity);
  EmptyList(record->spare_strings_2, s->spare_capacity);
}

// Swaps in a new channel buffer and returns the size granted, which can differ from the one asked
// for, or -1 with the old buffer still in place. With keep equal to 1 the old values are copied:
// growing from 1200 to 4096 copies 1200 and leaves 2896 zeros.
int ResizeChannelArray(Reader_Record_Data* record, int count, int keep) {
  // Requests below 1024 get the first size: 512 becomes 1200, while 1024 stays 1024 and so can
  // shrink a new record's buffer.
  if (count < 1024) count = kFirstChannels;
  double* fresh = Make<double>(count);
  if (fresh == nullptr || record->storage == nullptr) {
    // When the block is missing the new buffer may well have been made, so it is freed here;
    // deleting null does nothing.
    delete[] fresh;
    return -1;
  }
  const int old = record->channel_data != nullptr ? record->storage->channel_capacity : 0;
  if (keep == 1 && old > 0) std::copy(record->channel_data, record->channel_data + std::min(old, count), fresh);
  delete[] record->channel_data;
  record->channel_data = fresh;
  record->storage->channel_capacity = count;
  return count;
}

// Enlarges the summary and keeps its text. It never shrinks: with 100 bytes held, a request for 50
// still gives 100. The buffer is replaced even when the size stays the same, so earlier pointers
// into it become invalid.
int GrowFileAnalysisSummary(Reader_File_Data* file, int size) {
  if (file->storage == nullptr) return -2;
  const int old = file->storage->file_analysis_summary_size;
  size = std::max({size, old, kSmallestSummary});
  char* fresh = Make<char>(size);
  // The old summary is still attached at this point, so a failure loses no text.
  if (fresh == nullptr) {
    KitCopyText(file->error_message, "Could not allocate new 'file_analysis_summary' string.");
    return -2;
  }
  if (file->file_analysis_summary != nullptr && old > 0) std::memcpy(fresh, file->file_analysis_summary, old);
  delete[] file->file_analysis_summary;
  file->file_analysis_summary = fresh;
  file->storage->file_analysis_summary_size = size;
  return 0;
}

namespace {

// Replaces a text with an empty one of at least 100 bytes. Unlike GrowFileAnalysisSummary it frees
// the old text first, so the content is gone even when the new allocation fails.
int ReplaceRecordText(Reader_Record_Data* record, char*& text, int32_t& capacity, int size) {
  if (record->storage == nullptr) return -2;
  size = std::max(size, kSmallestSummary);
  Drop(text);
  // Zeroed before the attempt so that a failure leaves a null pointer with capacity 0, a pair the
  // reset and free functions accept.
  capacity = 0;
  if ((text = Make<char>(size)) == nullptr) return OutOfMemory(record->error_message);
  capacity = size;
  return 0;
}

}  // namespace

int ReallocRecordAnalysisResults(Reader_Record_Data* record, int size) {
  // This test has to come before the call, which already reaches through storage to pass the
  // capacity by reference.
  if (record->storage == nullptr) return -2;
  return ReplaceRecordText(record, record->record_analysis_results, record->storage->analysis_capacity, size);
}

int ReallocRecordDescription(Reader_Record_Data* record, int size) {
  if (record->storage == nullptr) return -2;
  return ReplaceRecordText(record, record->record_description, record->storage->description_capacity, size);
}

// ---- Client side --------------------------------------------------------------------------------------

void QSR_Reset_File_Data(QSR_File_Data* file) {
  QSR_File_Data cleared;
  cleared.header_version = file->header_version;
  cleared.dialog_centre_x = file->dialog_centre_x;
  cleared.dialog_centre_y = file->dialog_centre_y;
  cleared.valid_marker = file->valid_marker;
  cleared.reader_file_data = file->reader_file_data;
  *file = cleared;
}

void QSR_Release_File_Data(QSR_File_Data* file) {
  QSR_Reset_File_Data(file);
  // The marker shows that the reader record was made by QSR_Alloc_File_Data; without it the
  // pointer is dropped and not deleted.
  if (file->valid_marker == kKitValidMarker) delete file->reader_file_data;
  file->reader_file_data = nullptr;
  file->valid_marker = 0;
  file->plugin_module = nullptr;
  file->reader_id = 0;
}

int QSR_Alloc_File_Data(QSR_File_Data* file) {
  // The marker must be 0 on entry, so a new record has to start zeroed and a used one has to be
  // released first.
  if (file->valid_marker != 0) {
    KitCopyText(file->error_message, "QSR_File_Data struct not properly de-allocated.");
    return -2;
  }
  QSR_Reset_File_Data(file);
  file->valid_marker = kKitValidMarker;
  file->reader_file_data = AllocationRefused() ? nullptr : new (std::nothrow) Reader_File_Data();
  if (file->reader_file_data == nullptr) {
    // The release resets the record and its message, so the text is written after it. The marker
    // is already set, but the pointer is null and deleting it does nothing.
    QSR_Release_File_Data(file);
    return OutOfMemory(file->error_message);
  }
  Clear_File_Data(file->reader_file_data);
  return 0;
}

// Unlike the file reset, this one also keeps the reader id and the plugin module. The times and
// neutron values start at -1, as in Reset_Record_Data.
void QSR_Reset_Record_Data(QSR_Record_Data* record) {
  QSR_Record_Data cleared;
  cleared.reader_id = record->reader_id;
  cleared.plugin_module = record->plugin_module;
  cleared.valid_marker = record->valid_marker;
  cleared.reader_record_data = record->reader_record_data;
  cleared.live_time = -1.0;
  cleared.real_time = -1.0;
  cleared.neutron_counts = -1.0;
  cleared.neutron_count_time = -1.0;
  *record = cleared;
}

void QSR_Release_Record_Data(QSR_Record_Data* record) {
  QSR_Reset_Record_Data(record);
  // The reset above carried the marker and the pointer over, so they can still be tested and
  // deleted here.
  if (record->valid_marker == kKitValidMarker) delete record->reader_record_data;
  record->reader_record_data = nullptr;
  record->reader_id = 0;
  record->valid_marker = 0;
  record->plugin_module = nullptr;
}

int QSR_Alloc_Record_Data(QSR_Record_Data* record) {
  // Stricter than the file side: a leftover reader record pointer is refused even when the marker
  // is 0, because it would be overwritten below.
  if (record->valid_marker != 0 || record->reader_record_data != nullptr) {
    KitCopyText(record->error_message, "QSR_Record_Data struct not properly de-allocated.");
    return -2;
  }
  record->deviation_count = 0;
  record->deviation_energy[0] = 0.0f;
  record->deviation_value[0] = 0.0f;
  record->record_analysis_results[0] = '\0';
  record->record_description[0] = '\0';
  record->channel_data = nullptr;
  record->channel_energies = nullptr;
  record->plugin_module = nullptr;
  record->valid_marker = kKitValidMarker;
  record->reader_record_data = AllocationRefused() ? nullptr : new (std::nothrow) Reader_Record_Data();
  if (record->reader_record_data == nullptr) {
    QSR_Release_Record_Data(record);
    return OutOfMemory(record->error_message);
  }
  // Gives the new reader record its -1 start values; with no block attached yet, its buffer
  // pointers become null.
  Reset_Record_Data(record->reader_record_data);
  return 0;
}
