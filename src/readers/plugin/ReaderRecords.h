// The reader side of the built-in reader kit: what a reader fills when it claims a file and for
// each record it reads, the storage block that counts every buffer behind those records, and the
// table of file operations a reader works through instead of a file.  The client records that
// the rest of the program reads (QSR_File_Data, QSR_Record_Data) are in stores/LoadStores.h.
//
// Buffers are made and freed only by the functions below.  Nothing throws: every failure is a
// result (-2, or -1 for ResizeChannelArray) with a message in the record's error_message.
#pragma once

#include <cstdint>

#include "load/QSR_Records.h"
#include "load/ReaderTextHelpers.h"

// The version a reader-side file record carries.
inline constexpr uint32_t READER_HEADER_VERSION = 10;
// Marks a storage block made by this kit, and a client record that holds reader data.
inline constexpr uint32_t kKitValidMarker = 0xAABBCCDD;

struct Reader_File_Storage {
  uint32_t valid_marker = 0;
  int32_t reader_id = 0;  // the reader that claimed the file; the record dispatch reads it
  int32_t file_analysis_summary_size = 0;
  int32_t detector_capacity = 0;
  int32_t file_string_capacity = 0;
  int32_t record_capacity = 0;
  int64_t* record_start = nullptr;  // entry 0 (record 1) is 0 for every reader here
  int64_t* record_end = nullptr;
  int32_t calibration_capacity = 0;
  int32_t calibration_used = 0;
  char** calibration_name = nullptr;  // 30-byte names
  int32_t* calibration_type = nullptr;
  double** calibration_coef = nullptr;    // 8 per entry
  float** calibration_values = nullptr;  // calibration_value_capacity per entry
  int32_t calibration_value_capacity = 0;
  int32_t deviation_set_capacity = 0;
  int32_t deviation_set_length = 0;
  int32_t deviation_set_used = 0;
  char** deviation_set_name = nullptr;  // 50-byte names
  float** deviation_set_energy = nullptr;
  float** deviation_set_value = nullptr;
};

struct Reader_File_Data {
  uint32_t header_version = READER_HEADER_VERSION;
  char error_message[100] = {};
  int32_t num_of_records = 0;
  int32_t num_of_gamma_dets = 0;
  int32_t num_of_neut_dets = 0;
  uint8_t* gamma_det_flag = nullptr;  // detector_capacity bytes
  uint8_t* neut_det_flag = nullptr;
  char** gamma_det_string = nullptr;  // detector_capacity names of 100 bytes
  char** neut_det_string = nullptr;
  char* instrument_serial = nullptr;        // 100 bytes
  char* instrument_manufacturer = nullptr;  // 100 bytes
  char* instrument_description = nullptr;   // 200 bytes
  char* file_analysis_summary = nullptr;    // file_analysis_summary_size bytes
  char* file_reader_string = nullptr;       // 200 bytes
  int32_t file_string_count = 0;
  char** file_strings_1 = nullptr;  // file_string_capacity entries of 100 bytes
  char** file_strings_2 = nullptr;
  Reader_File_Storage* storage = nullptr;
};

struct Reader_Record_Storage {
  uint32_t valid_marker = 0;
  int32_t channel_capacity = 0;  // 0: the buffer does not exist
  int32_t analysis_capacity = 0;
  int32_t description_capacity = 0;
  int32_t alarm_capacity = 0;
  int32_t calib_capacity = 0;
  int32_t energy_capacity = 0;
  int32_t deviation_capacity = 0;
  int32_t fwhm_capacity = 0;
  int32_t spare_capacity = 0;
};

// The scalar fields mean what those of QSR_Record_Data mean.
struct Reader_Record_Data {
  char error_message[100] = {};
  int32_t number_of_channels = 0;
  double* channel_data = nullptr;
  double live_time = 0.0;
  double real_time = 0.0;
  double neutron_counts = 0.0;
  double neutron_count_time = 0.0;
  char* record_analysis_results = nullptr;
  int32_t background_flag = 0;
  char* record_description = nullptr;
  char* alarm_text = nullptr;
  int32_t channel_units_code = 0;
  char channel_units_string[100] = {};
  int32_t energy_calib_type = 0;
  int32_t energy_units_code = 0;
  char energy_units_string[100] = {};
  int32_t calib_num_of_coef = 0;
  double* calib_coef = nullptr;
  float* channel_energies = nullptr;
  float* deviation_energy = nullptr;  // ended by an entry whose energy is 0
  float* deviation_value = nullptr;
  int32_t calib_flag = 0;
  int32_t fwhm_flag = 0;
  int32_t fwhm_num_of_coef = 0;
  double* fwhm_coef = nullptr;
  int32_t start_year = 0;
  int32_t start_month = 0;
  int32_t start_day = 0;
  int32_t start_hour = 0;
  int32_t start_minute = 0;
  double start_second = 0.0;
  uint8_t time_zone_flag = 0;
  int32_t time_zone_hours = 0;
  double gps_latitude = 0.0;
  double gps_longitude = 0.0;
  double gps_elevation = 0.0;
  int32_t gps_valid = 0;
  char gps_elevation_units[10] = {};
  int32_t spare_count = 0;
  char** spare_strings_1 = nullptr;  // spare_capacity entries of 100 bytes; never copied out
  char** spare_strings_2 = nullptr;
  Reader_Record_Storage* storage = nullptr;
};

// A reader's way to its file.  Every operation takes `context` first.
struct Reader_IO_Table {
  // Bytes actually read; 0 at the end of the file.
  int64_t (*read)(void* context, void* buffer, int64_t bytes) = nullptr;
  // 0, or -1 without moving when `position` lies beyond the file size.
  int (*seek)(void* context, uint32_t position) = nullptr;
  int64_t (*tell)(void* context) = nullptr;
  int64_t (*size)(void* context) = nullptr;
  // The file-name part of the path (GetFileNamePart); valid until the call ends.
  const char* (*file_name)(void* context) = nullptr;
  // 0 to go on, -1 when the user cancelled.
  int (*progress)(void* context, int32_t done, int32_t total, int32_t recordsDone, int32_t recordsTotal) = nullptr;
  void* context = nullptr;
};

// ---- Reader side --------------------------------------------------------------------------------------

int Alloc_File_Data(Reader_File_Data* file, int detectors, int deviationSets, int deviationSetLength,
                    int calibrations, int summarySize, int records, int stringPairs);
int Free_File_Data(Reader_File_Data* file);
void Clear_File_Data(Reader_File_Data* file);
int Alloc_Record_Data(Reader_Record_Data* record);
int Free_Record_Data(Reader_Record_Data* record);
void Reset_Record_Data(Reader_Record_Data* record);
// The new channel capacity (a count below 1024 gives 1200), or -1 with the old array kept.
int ResizeChannelArray(Reader_Record_Data* record, int count, int keep);
// Grows the summary buffer, keeping its text.
int GrowFileAnalysisSummary(Reader_File_Data* file, int size);
// Replace the buffer with an empty one of at least 100 bytes; the old text is lost.
int ReallocRecordAnalysisResults(Reader_Record_Data* record, int size);
int ReallocRecordDescription(Reader_Record_Data* record, int size);

// ---- Client side --------------------------------------------------------------------------------------

int QSR_Alloc_File_Data(QSR_File_Data* file);
void QSR_Reset_File_Data(QSR_File_Data* file);
void QSR_Release_File_Data(QSR_File_Data* file);
int QSR_Alloc_Record_Data(QSR_Record_Data* record);
void QSR_Reset_Record_Data(QSR_Record_Data* record);
void QSR_Release_Record_Data(QSR_Record_Data* record);

// ---- Shared by the kit's sources ----------------------------------------------------------------------

// Copies `text` into a buffer of `size` bytes, cut to size - 1 characters and terminated.
void KitCopyText(char* destination, int size, const char* text);
template <size_t N>
void KitCopyText(char (&destination)[N], const char* text) {
  KitCopyText(destination, static_cast<int>(N), text);
}

// Test hook: the n-th allocation the kit makes from now on fails (0: none fails).
void FailKitAllocation(int nth);

// One line of the file into `destination` (room for maximum + 1 bytes), without its line end; the
// position moves past the line end (CR LF and LF CR count as one).  A line longer than `maximum`
// continues in the next call.  Returns the line's length, or -1 at the end of the file.  For one
// line; a reader that reads many keeps a KitLineSource, which reads ahead in blocks.
int64_t ReadTextLine(const Reader_IO_Table* table, char* destination, int maximum);

// The lines of a file read through `table` from its current position on, as ReadTextLine gives
// them one call at a time, served from the buffered line source: a reader that reads a file line
// by line makes a few large reads instead of a read and a seek for every line.  While it is alive
// nothing else may move the table's position; when it goes, the position is where the next line
// starts.
class KitLineSource {
 public:
  explicit KitLineSource(const Reader_IO_Table* table);
  // As ReadTextLine(table, destination, maximum).
  int64_t ReadLine(char* destination, int maximum);

 private:
  class TableBytes : public LineBytes {
   public:
    explicit TableBytes(const Reader_IO_Table* table) : table_(table) {}
    size_t Read(char* buffer, size_t bytes) override;
    void Seek(int64_t position) override;
    int64_t Tell() override;

   private:
    const Reader_IO_Table* table_;
  };
  TableBytes bytes_;
  BufferedLineSource lines_;
};
