// The reader plug-in kit's client records: what the rest of the program reads of a file and of
// one record that a kit reader loaded.  The plug-in kit owns these records and the functions that
// allocate, reset and release them; they are declared here because the primary loader, which
// sits below the kit, installs kit records into the displayed spectrum.
//
// Texts are NUL-terminated single-byte arrays: an array of n bytes holds at most n - 1
// characters.  Counts are 32-bit, file sizes and positions 64-bit.
#pragma once

#include <cstdint>

// The version a client file record carries.
inline constexpr uint32_t QSR_HEADER_VERSION = 18;
// Detectors of each kind a client file record describes.
inline constexpr int MAX_NUMBER_DETECTORS = 50;
// Deviation pairs a client record carries at most (its arrays hold one more, a closing 0 energy).
inline constexpr int kQsrMaxDeviationPairs = 99;

// Energy-list kinds of a record (`energy_calib_type`).
inline constexpr int kQsrPolynomialEnergies = 1;
inline constexpr int kQsrExactEnergies = 4;   // one energy per channel
inline constexpr int kQsrBorderEnergies = 5;  // lower edges: one more entry than channels
// `energy_units_code` of a multi-channel-scaler record, whose axis is time.
inline constexpr int kQsrSecondsUnits = 4;

// The reader-side records; the kit defines them.
struct Reader_File_Data;
struct Reader_Record_Data;

struct QSR_File_Data {
  uint32_t header_version = QSR_HEADER_VERSION;
  char error_message[100] = {};
  int32_t num_of_records = 0;
  int32_t num_of_gamma_dets = 0;
  int32_t num_of_neut_dets = 0;
  uint8_t gamma_det_flag[MAX_NUMBER_DETECTORS] = {};
  uint8_t neut_det_flag[MAX_NUMBER_DETECTORS] = {};
  char gamma_det_string[MAX_NUMBER_DETECTORS][30] = {};
  char neut_det_string[MAX_NUMBER_DETECTORS][30] = {};
  char instrument_serial[100] = {};
  char instrument_manufacturer[100] = {};
  char instrument_description[200] = {};
  char file_analysis_summary[5000] = {};
  char file_reader_string[100] = {};  // device-path tag such as "ORTEC/CHN/"
  char file_path[1001] = {};
  int64_t file_size = 0;
  int32_t reader_id = 0;
  int32_t dialog_centre_x = 0;
  int32_t dialog_centre_y = 0;
  void* plugin_module = nullptr;  // always null: every reader is built in
  uint32_t valid_marker = 0;
  Reader_File_Data* reader_file_data = nullptr;
};

struct QSR_Record_Data {
  char error_message[100] = {};
  int32_t number_of_channels = 0;
  double* channel_data = nullptr;  // channel 0 first; borrowed from the reader
  double live_time = 0.0;          // s; -1 when the file gives none
  double real_time = 0.0;
  double neutron_counts = 0.0;  // -1 when the file has none
  double neutron_count_time = 0.0;
  char record_analysis_results[500] = {};
  int32_t background_flag = 0;
  char record_description[500] = {};
  char alarm_text[100] = {};
  int32_t channel_units_code = 0;
  char channel_units_string[100] = {};
  int32_t energy_calib_type = 0;
  int32_t energy_units_code = 0;  // 1 keV, 2 MeV, 4 seconds
  char energy_units_string[100] = {};
  int32_t calib_num_of_coef = 0;
  double calib_coef[10] = {};         // offset, gain, x^2, x^3, x^4, then 0
  float* channel_energies = nullptr;  // for the energy-list kinds 4 and 5; borrowed from the reader
  int32_t deviation_count = 0;        // at most kQsrMaxDeviationPairs
  float deviation_energy[100] = {};
  float deviation_value[100] = {};
  int32_t calib_flag = 0;
  int32_t fwhm_flag = 0;
  int32_t fwhm_num_of_coef = 0;
  double fwhm_coef[10] = {};  // offset first
  int32_t start_year = 0;     // four digits
  int32_t start_month = 0;    // 1 to 12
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
  int32_t reader_id = 0;
  void* plugin_module = nullptr;
  uint32_t valid_marker = 0;
  Reader_Record_Data* reader_record_data = nullptr;
};
