// AN/PDR-78 SSCX: a 6-byte signature, then at 348 the 1024 counts of the one spectrum as signed
// 16-bit little-endian values.  The calibration is fixed at 3 keV per channel.
#include <string>

#include "readers/plugin/BuiltInReaders.h"

namespace {

constexpr unsigned char kSignature[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0x67, 0x00};
constexpr uint32_t kCountsAt = 348;
constexpr int kChannels = 1024;
constexpr double kKevPerChannel = 3.0;

int Pdr78Reader_Read_Header(Reader_File_Data* file, Reader_IO_Table* table, int) {
  unsigned char start[6] = {};
  if (!ReadBytesAt(table, 0, start, sizeof start) || std::string_view(reinterpret_cast<char*>(start), 6) !=
                                                          std::string_view(reinterpret_cast<const char*>(kSignature), 6)) {
    return -1;
  }
  if (CompareNoCase(GetFileExtension(table->file_name(table->context)), "SSCX", 4) != 0) return -1;
  const int made = Alloc_File_Data(file, 1, 0, 0, 0, 100, 1, 0);
  if (made < 0) return made;
  file->num_of_records = 1;
  file->num_of_gamma_dets = 1;
  file->num_of_neut_dets = 0;
  file->gamma_det_flag[0] = 1;
  KitCopyText(file->file_reader_string, 200, "PDR78/SSCX/");
  KitCopyText(file->instrument_description, 200, "AN/PDR-78");
  file->storage->reader_id = kPdr78ReaderId;
  return 1;
}

int Pdr78Reader_Read_Record(Reader_File_Data* file, Reader_IO_Table* table, Reader_Record_Data* record, int, int,
                            int, int) {
  // A file too short to reach the counts has none: reading on from wherever the file stands would
  // turn its signature into counts.
  if (table->seek(table->context, kCountsAt) != 0) {
    KitCopyText(file->error_message, "Error reading channel data in SSCX file");
    return -2;
  }
  record->number_of_channels = kChannels;
  for (int i = 0; i < kChannels; ++i) {
    unsigned char bytes[2] = {};
    if (table->read(table->context, bytes, 2) <= 0) break;
    record->channel_data[i] = static_cast<int16_t>(bytes[0] | (bytes[1] << 8));
  }
  record->energy_calib_type = kQsrPolynomialEnergies;
  record->energy_units_code = 1;
  record->calib_num_of_coef = 3;
  record->calib_coef[0] = 0.0;
  record->calib_coef[1] = kKevPerChannel;
  record->calib_coef[2] = 0.0;
  return 0;
}

}  // namespace

int Pdr78Reader_Load_File(Reader_File_Data* file, Reader_IO_Table* table, int flags) {
  return RunReaderLoad(file, table, flags, &Pdr78Reader_Read_Header);
}

int Pdr78Reader_Get_Record(Reader_File_Data* file, Reader_IO_Table* table, Reader_Record_Data* record, int number,
                           int a, int b, int c) {
  return RunReaderGet(file, table, record, number, a, b, c, &Pdr78Reader_Read_Record);
}
