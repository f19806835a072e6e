// ORTEC CHN: a 32-byte header, one 32-bit count per channel, then a 512-byte trailer whose tag
// (-101 old, -102 new) says how many calibration terms it holds.  All numbers little-endian.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/plugin/BuiltInReaders.h"

namespace {

// These two offsets count from the start of the file.
constexpr uint32_t kChannelCountAt = 30;
constexpr uint32_t kChannelsAt = 32;
// The 32 header bytes and the 512 trailer bytes; four bytes for each channel come on top.
constexpr int64_t kHeaderAndTrailer = 544;
// One length byte and 63 characters fill the 64 bytes between the two description offsets (320 -
// 256).
constexpr int kLongestDescription = 63;
constexpr int16_t kOldTrailer = -101;
constexpr int16_t kNewTrailer = -102;
// From here on the offsets count from the trailer's tag, not from the start of the file.
constexpr uint32_t kDetectorDescriptionAt = 256;
constexpr uint32_t kSampleDescriptionAt = 320;
constexpr uint32_t kUnitsAt = 28;
// Channel reads that may break off: fewer than this many counts is a damaged file.
constexpr int kFewestChannelsRead = 11;

// Counts take four bytes each, so 1024 channels put the trailer at 4 * 1024 + 32 = 4128.
uint32_t TrailerAt(uint16_t channels) { return 4u * channels + kChannelsAt; }

bool IsTrailerTag(int16_t tag) { return tag == kOldTrailer || tag == kNewTrailer; }

// Tries 128, 256 and so on up to 32768, the largest power of two a uint16_t can hold. `p` is 32
// bits wide so that doubling 32768 gives 65536 and ends the loop instead of wrapping to zero.
bool IsPowerOfTwoCount(uint16_t n) {
  for (uint32_t p = 128; p <= 32768; p *= 2) {
    if (n == p) return true;
  }
  return false;
}

// The two sample-description forms a certain portable HPGe system writes.
bool IsPortableHpgeDescription(const std::string& sample) {
  // The first form is a description filled to its full 63 characters with the letter S.
  if (sample.size() == kLongestDescription && sample.find_first_not_of('S') == std::string::npos) return true;
  if (!platform::StartsWith(sample, "HPGe Detector")) return false;
  // The two marks may come in either order, but both must be there.
  const size_t rate = sample.find("; Count Rate =");
  const size_t dart = sample.find("; digiDART");
  return rate != std::string::npos && rate > 0 && dart != std::string::npos && dart > 0;
}

// Splits the 8 bytes at 16 into two day digits, three month letters, two year digits and a century
// mark. A failed read or a day starting "00" returns early and leaves the date fields as they
// were.
void ReadStartDate(Reader_IO_Table* table, Reader_Record_Data* record) {
  char date[8] = {};
  if (!ReadBytesAt(table, 16, date, sizeof date)) return;
  if (date[0] == '0' && date[1] == '0') return;
  // The cast makes bytes from 0x80 up negative on platforms where char is unsigned too, so they
  // fail this test everywhere.
  auto printable = [](char c) { return static_cast<signed char>(c) >= ' '; };
  if (printable(date[0]) && printable(date[1])) record->start_day = platform::Atoi(std::string(date, 2));
  record->start_month = KitMonthFromLetters(std::string(date + 2, 3));
  // The byte after the year names its century: "1" (or "*", which other writers put) the 2000s,
  // "0" the 1900s.  Writers put a zero byte (or nothing) for the years 70 to 99 of the 1900s, and
  // real files of the 2000s carry one too: there 70 to 99 are the 1900s, the rest the 2000s.
  const char mark = date[7];
  // With a zero byte as mark, "98" gives 1998 because '9' lies between '7' and '9', while "05"
  // gives 2005. Century and digits are joined as text before the conversion.
  const bool nineteen = mark == '0' ? true : mark == '1' || mark == '*' ? false : date[5] >= '7' && date[5] <= '9';
  const std::string century = nineteen ? "19" : "20";
  record->start_year = platform::Atoi(century + std::string(date + 5, 2));
}

// Hours and minutes are four digits at 24, while the seconds sit apart at 6. A first byte below
// '0', such as a space or a zero byte, means there is no time, and then the seconds are not read
// either.
void ReadStartTime(Reader_IO_Table* table, Reader_Record_Data* record) {
  char time[4] = {};
  char seconds[2] = {};
  if (!ReadBytesAt(table, 24, time, sizeof time) || time[0] < '0') return;
  record->start_hour = platform::Atoi(std::string(time, 2));
  record->start_minute = platform::Atoi(std::string(time + 2, 2));
  if (ReadBytesAt(table, 6, seconds, sizeof seconds)) record->start_second = platform::Atoi(std::string(seconds, 2));
}

// The units test: a later match overrides an earlier one.
void ReadUnits(Reader_IO_Table* table, uint32_t position, Reader_Record_Data* record) {
  char units[4] = {};
  if (!ReadBytesAt(table, position, units, sizeof units)) return;
  // Only the first three of the four bytes are compared, so the fourth may hold anything.
  const std::string_view three(units, 3);
  if (three == "Sec") record->energy_units_code = 4;
  else if (three == "keV") record->energy_units_code = 1;
  else if (three == "MeV") record->energy_units_code = 2;
  else return;
  // Reached only on a match; otherwise the units set earlier, keV by default, stay in force.
  KitCopyText(record->energy_units_string, std::string(three).c_str());
}

// Reads `count` float terms from `position`; false when the last one cannot be read.
bool ReadTerms(Reader_IO_Table* table, uint32_t position, int count, double* terms) {
  bool last = false;
  for (int i = 0; i < count; ++i) {
    float value = 0.0f;
    // Overwritten on each pass, so the read at the highest offset decides: a file that ends
    // anywhere within the terms fails there.
    last = ReadLeAt(table, position + 4u * static_cast<uint32_t>(i), value);
    terms[i] = value;
  }
  return last;
}

// Decides whether this is a CHN file, then allocates and fills the file structure. The tests
// before the allocation return -1, which lets BuiltIn_Load_File go on to the next reader.
int ChnReader_Read_Header(Reader_File_Data* file, Reader_IO_Table* table, int) {
  int16_t type = 0;
  if (!ReadLeAt(table, 0, type) || type != -1) return -1;
  const std::string extension = GetFileExtension(table->file_name(table->context));
  const bool namedChn = CompareNoCase(extension, "CHN", 3) == 0;
  // Another extension of three characters rules the file out. With an extension of any other
  // length the contents decide, and then the channel count must also be a power of two.
  if (!namedChn && extension.size() == 3) return -1;
  uint16_t n = 0;
  if (!ReadLeAt(table, kChannelCountAt, n) || n <= 1) return -1;
  // The smallest file accepted for 1024 channels has 4 * 1024 + 544 = 4640 bytes.
  if (table->size(table->context) < 4 * static_cast<int64_t>(n) + kHeaderAndTrailer) return -1;
  if (!namedChn && !IsPowerOfTwoCount(n)) return -1;
  const uint32_t trailer = TrailerAt(n);
  int16_t tag = 0;
  if (!ReadLeAt(table, trailer, tag) || !IsTrailerTag(tag)) return -1;

  const int made = Alloc_File_Data(file, 1, 0, 0, 0, 500, 5, 0);
  if (made < 0) return made;
  file->num_of_records = 1;
  file->num_of_gamma_dets = 1;
  file->num_of_neut_dets = 0;
  file->gamma_det_flag[0] = 1;
  // Needed here only to choose the reader string; ChnReader_Read_Record reads the text again for
  // the record.
  const std::string sample = ReadCountedText(table, trailer + kSampleDescriptionAt, kLongestDescription);
  const std::string detector = ReadCountedText(table, trailer + kDetectorDescriptionAt, kLongestDescription);
  KitCopyText(file->instrument_description, 200, detector.c_str());
  const std::string path = IsPortableHpgeDescription(sample) ? "ORTEC/CHN/GBOX/HPGE/" : "ORTEC/CHN/";
  KitCopyText(file->file_reader_string, 200, path.c_str());
  file->storage->reader_id = kChnReaderId;
  file->storage->record_start[0] = 0;
  return 1;
}

int ChnReader_Read_Record(Reader_File_Data* file, Reader_IO_Table* table, Reader_Record_Data* record, int, int read,
                          int, int) {
  // QSR_Get_Record passes 1 here by way of BuiltIn_Get_Record. Any other value leaves the record
  // untouched and still reports success.
  if (read != 1) return 0;
  record->energy_units_code = 1;
  KitCopyText(record->energy_units_string, "keV");
  record->channel_units_code = 0;
  KitCopyText(record->channel_units_string, "Counts");
  ReadStartDate(table, record);
  ReadStartTime(table, record);
  uint32_t real = 0, live = 0;
  // Both times are stored in fiftieths of a second, so 3000 becomes 60.0.
  if (ReadLeAt(table, 12, live)) record->live_time = live / 50.0;
  if (ReadLeAt(table, 8, real)) record->real_time = real / 50.0;

  uint16_t n = 0;
  if (!ReadLeAt(table, kChannelCountAt, n)) {
    KitCopyText(file->error_message, "Error reading channel data in CHN file");
    return -2;
  }
  // Asks for 100 channels more than the file has; an array that is already that large is kept.
  if (record->storage->channel_capacity < n + 100 && ResizeChannelArray(record, n + 100, 0) < 0) {
    KitCopyText(file->error_message, "Error allocating channel data memory");
    return -2;
  }
  record->number_of_channels = n;
  std::string words(4 * static_cast<size_t>(n), '\0');
  const int64_t got = table->seek(table->context, kChannelsAt) == 0
                          ? table->read(table->context, words.data(), static_cast<int64_t>(words.size()))
                          : 0;
  // Rounding up counts a channel that was cut off: 10 bytes give (10 + 3) / 4 = 3 channels, and
  // the missing bytes of the third are the zeros `words` was filled with. A failed read counts as
  // no channels.
  const int channelsRead = static_cast<int>((std::max<int64_t>(got, 0) + 3) / 4);
  // From 11 channels on, a short read is accepted: number_of_channels stays at `n`, and only the
  // channels that were read are written below.
  if (channelsRead < n && channelsRead < kFewestChannelsRead) {
    KitCopyText(file->error_message, "Error reading channel data in CHN file");
    return -2;
  }
  const platform::ByteFields fields(words);
  for (int i = 0; i < channelsRead; ++i) {
    uint32_t count = 0;
    fields.ReadLE(4 * i, count);
    record->channel_data[i] = count;
  }

  const uint32_t trailer = TrailerAt(n);
  int16_t tag = 0;
  // A missing or unknown tag is no error at this point: the counts stand, and the calibration
  // terms are stored as zeros.
  if (!ReadLeAt(table, trailer, tag) || !IsTrailerTag(tag)) tag = 0;
  if (tag != 0) {
    const std::string sample = ReadCountedText(table, trailer + kSampleDescriptionAt, kLongestDescription);
    const int length = static_cast<int>(sample.size());
    // Uses >= because the terminator needs a byte as well.
    if (length >= record->storage->description_capacity && ReallocRecordDescription(record, length + 2) < 0) {
      KitCopyText(record->error_message, "Error changing record_description size.");
      return -2;
    }
    KitCopyText(record->record_description, record->storage->description_capacity, sample.c_str());
  }
  double energy[3] = {};
  double fwhm[3] = {};
  if (tag == kOldTrailer) {
    // The old trailer has two terms, so the third stays zero. A slope outside 0 to 1000 drops all
    // the terms, not just the slope.
    if (!ReadTerms(table, trailer + 4, 2, energy) || energy[1] < 0 || energy[1] > 1000) std::fill_n(energy, 3, 0.0);
    if (!ReadTerms(table, trailer + 16, 2, fwhm) || fwhm[1] > 1000) std::fill_n(fwhm, 3, 0.0);
    // Old files may keep their units just before the trailer, inside the last two channels.
    ReadUnits(table, 4u * n + 26, record);
    // Read second, so that units in the trailer itself win over those found six bytes before it.
    ReadUnits(table, trailer + kUnitsAt, record);
  } else if (tag == kNewTrailer) {
    if (!ReadTerms(table, trailer + 4, 3, energy) || energy[1] < 0 || energy[1] > 1000) std::fill_n(energy, 3, 0.0);
    if (!ReadTerms(table, trailer + 16, 3, fwhm) || fwhm[1] > 100) std::fill_n(fwhm, 3, 0.0);
    ReadUnits(table, trailer + kUnitsAt, record);
  }
  // Turns MeV into keV: a slope of 0.0005 becomes 0.5. Seconds (code 4) are left alone, because
  // BuiltIn_Get_Record looks for that code afterwards.
  if (record->energy_units_code == 2) {
    for (int i = 0; i < 3; ++i) {
      energy[i] *= 1000.0;
      fwhm[i] *= 1000.0;
    }
    record->energy_units_code = 1;
    KitCopyText(record->energy_units_string, "keV");
  }
  // Five places are written although three are declared as used, so places 3 and 4 hold zeros.
  for (int i = 0; i < 5; ++i) {
    record->calib_coef[i] = i < 3 ? energy[i] : 0.0;
    record->fwhm_coef[i] = i < 3 ? fwhm[i] : 0.0;
  }
  record->calib_num_of_coef = 3;
  record->fwhm_num_of_coef = 3;
  record->energy_calib_type = kQsrPolynomialEnergies;
  record->calib_flag = 1;
  record->fwhm_flag = 1;
  return 0;
}

}  // namespace

int ChnReader_Load_File(Reader_File_Data* file, Reader_IO_Table* table, int flags) {
  return RunReaderLoad(file, table, flags, &ChnReader_Read_Header);
}

int ChnReader_Get_Record(Reader_File_Data* file, Reader_IO_Table* table, Reader_Record_Data* record, int number,
                         int a, int b, int c) {
  return RunReaderGet(file, table, record, number, a, b, c, &ChnReader_Read_Record);
}
