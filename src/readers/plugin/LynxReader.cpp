// Lynx comma-separated export: label and value lines, an energy calibration line and a table of
// channel, energy and counts.  The table counts as one line of the twenty the reader looks at.
#include <string>

#include "platform/Numbers.h"
#include "readers/plugin/BuiltInReaders.h"

namespace {

constexpr int kLongestLine = 300;
constexpr int kProbeLines = 10;
constexpr int kRecordLines = 20;
// Must stay above kMostRows: ReadTable stops at 33000 rows and so cannot write past the array.
constexpr int kChannelRoom = 34000;
constexpr int kMostRows = 33000;
constexpr const char* kTableHead = "Channel, Energy (keV), Counts";

// The buffer has one byte more than kLongestLine for the terminator ReadLine adds. A longer line
// arrives in pieces of 300 characters, and the callers count each piece as a line. An empty line
// has length 0 and is not the end.
bool NextLine(KitLineSource& lines, std::string& line) {
  char buffer[kLongestLine + 1];
  const int64_t length = lines.ReadLine(buffer, kLongestLine);
  if (length < 0) return false;
  line.assign(buffer, static_cast<size_t>(length));
  return true;
}

bool Begins(const std::string& line, const char* text) { return FindText(line, text, 0) == 0; }

// "Live Time (s),12.5" gives 12.5; a line without a comma gives 0.0.
double AfterFirstComma(const std::string& line) {
  const size_t comma = line.find(',');
  return comma == std::string::npos ? 0.0 : platform::Atof(std::string_view(line).substr(comma + 1));
}

// Accepts a file whose first line begins with "Start Time," and whose next ten lines hold a
// "Spectrum" line and then the table heading. The search stops at the heading, so a "Spectrum"
// line after it does not count.
int LynxReader_Read_Header(Reader_File_Data* file, Reader_IO_Table* table, int) {
  if (table->seek(table->context, 0) != 0) return -1;
  KitLineSource lines(table);
  std::string line;
  if (!NextLine(lines, line) || !Begins(line, "Start Time,")) return -1;
  bool spectrum = false;
  bool head = false;
  for (int i = 0; i < kProbeLines && !head && NextLine(lines, line); ++i) {
    if (Begins(line, "Spectrum")) spectrum = true;
    if (Begins(line, kTableHead)) head = true;
  }
  if (!spectrum || !head) return -1;
  const int made = Alloc_File_Data(file, 1, 0, 0, 0, 500, 1, 0);
  if (made < 0) return made;
  file->num_of_records = 1;
  file->num_of_gamma_dets = 1;
  file->num_of_neut_dets = 0;
  file->gamma_det_flag[0] = 1;
  KitCopyText(file->file_reader_string, 200, "LYNX/TEXT/");
  file->storage->reader_id = kLynxReaderId;
  file->storage->record_start[0] = 0;
  return 1;
}

void ReadCalibration(const std::string& line, Reader_Record_Data* record) {
  record->energy_calib_type = kQsrPolynomialEnergies;
  record->energy_units_code = 1;
  record->calib_num_of_coef = 3;
  static constexpr struct {
    const char* label;
    int term;
  } kLabels[] = {{"Offset:", 0}, {"Slope:", 1}, {"Quadratic:", 2}};
  // The labels may stand in any order in the line, and one that is not found leaves its
  // coefficient as it was.
  for (const auto& l : kLabels) {
    const int at = FindText(line, l.label, 10);
    if (at >= 0) {
      record->calib_coef[l.term] = platform::Atof(std::string_view(line).substr(at + std::string_view(l.label).size()));
    }
  }
}

// Stores the text after the second comma, so "5,15.2,40" gives 40. Rows go into the array in file
// order; the channel number in the first column is not used. The first line with fewer than two
// commas ends the table and is used up.
int ReadTable(KitLineSource& lines, Reader_Record_Data* record) {
  std::string line;
  int rows = 0;
  while (rows < kMostRows && NextLine(lines, line)) {
    const size_t first = line.find(',');
    const size_t second = first == std::string::npos ? first : line.find(',', first + 1);
    if (second == std::string::npos) break;
    record->channel_data[rows++] = platform::Atof(std::string_view(line).substr(second + 1));
  }
  return rows;
}

// Once the array is allocated this returns 0, even for a file without a table, which gives zero
// channels.
int LynxReader_Read_Record(Reader_File_Data* file, Reader_IO_Table* table, Reader_Record_Data* record, int, int, int,
                           int) {
  if (ResizeChannelArray(record, kChannelRoom, 0) < 0) {
    KitCopyText(file->error_message, "Error allocating channel data memory");
    return -2;
  }
  int rows = 0;
  std::string line;
  if (table->seek(table->context, 0) == 0) {
    KitLineSource lines(table);
    // ReadTable takes its rows from the same `lines`, so after the table this loop goes on behind
    // the line that ended it.
    for (int i = 0; i < kRecordLines && NextLine(lines, line); ++i) {
      if (Begins(line, "Live Time (s),")) record->live_time = AfterFirstComma(line);
      else if (Begins(line, "Real Time (s),")) record->real_time = AfterFirstComma(line);
      else if (Begins(line, "Energy calibration,")) ReadCalibration(line, record);
      else if (Begins(line, kTableHead)) rows = ReadTable(lines, record);
    }
  }
  record->number_of_channels = rows;
  record->background_flag = 0;
  return 0;
}

}  // namespace

int LynxReader_Load_File(Reader_File_Data* file, Reader_IO_Table* table, int flags) {
  return RunReaderLoad(file, table, flags, &LynxReader_Read_Header);
}

int LynxReader_Get_Record(Reader_File_Data* file, Reader_IO_Table* table, Reader_Record_Data* record, int number,
                          int a, int b, int c) {
  return RunReaderGet(file, table, record, number, a, b, c, &LynxReader_Read_Record);
}
