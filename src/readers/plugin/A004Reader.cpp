// A004 text export: every line begins with the record code A004.  Line 2 holds the times and the
// channel count, line 3 the start date and time at fixed positions, line 4 the calibration; the
// counts follow a line that begins "A004USERDEFINED".
#include <string>

#include "load/ReadResult.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/plugin/BuiltInReaders.h"

namespace {

constexpr int kLongestLine = 300;
constexpr int kMostHeaderLines = 1000;
constexpr int kMostDataLines = 10000;
constexpr int kMostChannels = 65000;
constexpr int kCountsPerLine = 8;
constexpr const char* kMarker = "A004USERDEFINED";

// The next line; false at the end of the file or for an empty line.
bool NextLine(KitLineSource& lines, std::string& line) {
  char buffer[kLongestLine + 1];
  const int64_t length = lines.ReadLine(buffer, kLongestLine);
  if (length < 1) return false;
  line.assign(buffer, static_cast<size_t>(length));
  return true;
}

// The export writes its numbers in fixed fields, so a negative one runs straight on from the
// one before it ("A004-1.55656000E-02 8.00000000E-01-2.97939000E-08").  A sign that does not
// follow an exponent letter begins a number of its own.
int ParseFieldNumbers(double* values, const std::string& line, int maximum) {
  std::string spaced;
  spaced.reserve(line.size() + 8);
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if ((c == '-' || c == '+') && i > 0 && line[i - 1] != 'E' && line[i - 1] != 'e' && line[i - 1] != ' ') {
      spaced += ' ';
    }
    spaced += c;
  }
  return ParseNumbers(values, spaced, maximum);
}

bool IsDateLine(const std::string& line) {
  return line.size() > 18 && line[6] == '/' && line[9] == '/' && line[15] == ':' && line[18] == ':';
}

// Reads on to the marker line; false when a line is missing or empty, or after 1000 lines.
bool SkipToMarker(KitLineSource& lines) {
  std::string line;
  for (int i = 0; i < kMostHeaderLines; ++i) {
    if (!NextLine(lines, line)) return false;
    if (platform::StartsWith(line, kMarker)) return true;
  }
  return false;
}

int A004Reader_Read_Header(Reader_File_Data* file, Reader_IO_Table* table, int) {
  if (table->seek(table->context, 0) != 0) return -1;
  KitLineSource lines(table);
  std::string line;
  if (!NextLine(lines, line) || !platform::StartsWith(line, "A004")) return -1;
  if (!NextLine(lines, line) || !platform::StartsWith(line, "A004")) return -1;
  const size_t point = line.find('.');
  if (point == std::string::npos || line.find('.', point + 1) == std::string::npos) return -1;
  if (!NextLine(lines, line) || !platform::StartsWith(line, "A004") || !IsDateLine(line)) return -1;
  if (!SkipToMarker(lines)) {
    // The file opens as an A004 export: the user is told what it lacks rather than only that
    // nothing could read it.
    NoteReadDamage(std::string("The file begins as an IEC 1455 (A004) text export, but no line begins \"") + kMarker +
                   "\" within its first 1,000 lines: this reader takes the counts from the lines after that one.");
    return -1;
  }
  const int made = Alloc_File_Data(file, 1, 0, 0, 0, 100, 5, 0);
  if (made < 0) return made;
  file->num_of_records = 1;
  file->num_of_gamma_dets = 1;
  file->num_of_neut_dets = 0;
  file->gamma_det_flag[0] = 1;
  KitCopyText(file->file_reader_string, 200, "CANBERRA/TEXT/A004/");
  file->storage->reader_id = kA004ReaderId;
  file->storage->record_start[0] = 0;
  return 1;
}

int A004Reader_Read_Record(Reader_File_Data* file, Reader_IO_Table* table, Reader_Record_Data* record, int, int,
                           int, int) {
  if (table->seek(table->context, 0) != 0) return -1;
  KitLineSource lines(table);
  std::string line;
  if (!NextLine(lines, line)) return -1;
  double values[10] = {};
  NextLine(lines, line);
  if (ParseNumbers(values, line, 10) < 4) return -1;
  record->live_time = values[1];
  record->real_time = values[2];
  const double count = values[3];
  if (!(count >= 0) || count > kMostChannels) return -1;
  const int n = static_cast<int>(count);
  if (record->storage->channel_capacity < n + 100 && ResizeChannelArray(record, n + 100, 0) < 0) {
    KitCopyText(file->error_message, "Error allocating channel data memory");
    return -2;
  }
  record->number_of_channels = n;

  NextLine(lines, line);
  if (IsDateLine(line)) {
    record->start_day = platform::Atoi(line.substr(4));
    record->start_month = platform::Atoi(line.substr(7));
    record->start_year = platform::Atoi(line.substr(10)) + 2000;
    record->start_hour = platform::Atoi(line.substr(13));
    record->start_minute = platform::Atoi(line.substr(16));
    record->start_second = platform::Atof(line.substr(19));
  }
  std::fill(values, values + 10, 0.0);
  if (NextLine(lines, line)) ParseFieldNumbers(values, line, 10);
  for (int i = 0; i < 4; ++i) record->calib_coef[i] = values[i + 1];
  record->calib_num_of_coef = 4;
  record->energy_calib_type = kQsrPolynomialEnergies;
  record->energy_units_code = 1;
  KitCopyText(record->energy_units_string, "keV");
  record->channel_units_code = 1;
  KitCopyText(record->channel_units_string, "Counts");

  if (!SkipToMarker(lines)) {
    record->number_of_channels = 0;
    return -1;
  }
  int stored = 0;
  for (int i = 0; i < kMostDataLines && NextLine(lines, line) && line[0] == 'A'; ++i) {
    const int found = ParseNumbers(values, line, 2 + kCountsPerLine);
    for (int v = 2; v < found && stored < n; ++v) record->channel_data[stored++] = values[v];
  }
  return 0;
}

}  // namespace

int A004Reader_Load_File(Reader_File_Data* file, Reader_IO_Table* table, int flags) {
  return RunReaderLoad(file, table, flags, &A004Reader_Read_Header);
}

int A004Reader_Get_Record(Reader_File_Data* file, Reader_IO_Table* table, Reader_Record_Data* record, int number,
                          int a, int b, int c) {
  return RunReaderGet(file, table, record, number, a, b, c, &A004Reader_Read_Record);
}
