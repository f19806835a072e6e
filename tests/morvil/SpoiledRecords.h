// Five-record inputs of every layout the conversion library reads records of, each with its third
// record spoiled by one kind of bad token (in a binary layout, a float no count can be), and the
// readers left out of that table with the reason.  The built library runs the table (tests/morvil/library); the library's own tests check
// that every reader of its dispatch has its place here, so a new reader cannot go without one.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace spoiled {

enum class Spoil {
  kNone, kWord, kTrailingLetters, kEmptyCell, kNan, kInfinity, kPastBound, kBlankLine, kMissingLine,
  kBlankInside, kTabInside, kDecimalComma, kThousandsComma
};

struct Kind {
  Spoil spoil;
  const char* name;
  const char* token;  // what takes the count's place; nullptr for the kinds that change lines
};
inline const Kind kKinds[] = {
    {Spoil::kWord, "a word", "xyz"},     {Spoil::kTrailingLetters, "trailing letters", "12a"},
    {Spoil::kEmptyCell, "an empty cell", ""}, {Spoil::kNan, "NaN", "nan"},
    {Spoil::kInfinity, "an infinity", "inf"}, {Spoil::kPastBound, "a count past the bound", "1e31"},
    {Spoil::kBlankLine, "a blank line", nullptr}, {Spoil::kMissingLine, "a missing line", nullptr},
    // One token too many: a count written with a separator inside it.
    {Spoil::kBlankInside, "a blank inside a count", "1 5"}, {Spoil::kTabInside, "a tab inside a count", "1\t5"},
    {Spoil::kDecimalComma, "a decimal comma", "1,5"}, {Spoil::kThousandsComma, "a thousands comma", "1,234"},
};

// The markers a layout's text carries in its spoiled record: kCount around one count, kBreak at
// the start of a line of counts (a blank line goes there), kCut around a line of counts, or the rest
// of a row, that the record may lose.
inline constexpr char kCount = '\x01';
inline constexpr char kBreak = '\x02';
inline constexpr char kCut = '\x03';
// Around every count of every record: kEach, the record's number as one digit, the count, kEachEnd.
inline constexpr char kEach = '\x04';
inline constexpr char kEachEnd = '\x05';
inline constexpr int kRecords = 5;
inline constexpr int kSpoiled = 3;

struct Layout {
  const char* reader;  // the dispatch row's name
  const char* file;    // the input's name
  std::string (*text)();
  // A row of counts holds every record's cell: a blank line between rows is in every record, so it
  // ends record 1.
  bool rows = false;
  // The kinds the layout has no place for, with the reason.
  std::vector<std::pair<Spoil, const char*>> without;
  // A binary layout's bytes with `spoil` stored in its spoiled record, in place of `text`.
  std::string (*bytes)(Spoil) = nullptr;
};

// The count of channel k of record r.
inline std::string Count(int k, int r) { return std::to_string((k * 13 + r * 7) % 41); }

// Channel k's count of record r, marked as a count of its record, and where the spoiled record's
// channel 5 stands.
inline std::string Marked(int k, int r) {
  const std::string count = Count(k, r);
  return kEach + std::to_string(r) + (r == kSpoiled && k == 5 ? kCount + count + kCount : count) + kEachEnd;
}

// Before channel `k`'s line of the spoiled record: where a blank line may go, or the start of the
// line it may lose.
inline std::string LineStart(int k, int r) {
  if (r != kSpoiled) return {};
  return k == 9 ? std::string(1, kBreak) : k == 7 ? std::string(1, kCut) : std::string();
}
inline std::string LineEnd(int k, int r) { return r == kSpoiled && k == 7 ? std::string(1, kCut) : std::string(); }

// Rows of `channels` cells of every record, each row after its channel number when `numbered`.
inline std::string Rows(int channels, bool numbered) {
  std::string text;
  for (int k = 1; k <= channels; ++k) {
    if (k == 9) text += kBreak;
    text += numbered ? std::to_string(k) + "," : std::string();
    for (int r = 1; r <= kRecords; ++r) {
      // The row may lose the spoiled record's cell and those after it.
      if (k == 7 && r == kSpoiled) text += kCut;
      text += (r > 1 ? "," : "") + Marked(k, r);
    }
    if (k == 7) text += kCut;
    text += "\r\n";
  }
  return text;
}

// Record r's `channels` counts, `perLine` a line.
inline std::string CountLines(int r, int channels, int perLine, const char* separator, const char* end = "\r\n") {
  std::string text;
  for (int k = 1; k <= channels; k += perLine) {
    const int line = (k - 1) / perLine + 1;
    text += LineStart(line, r);
    for (int j = k; j < k + perLine && j <= channels; ++j) text += (j > k ? separator : "") + Marked(j, r);
    text += end + LineEnd(line, r);
  }
  return text;
}

inline std::string Exploranium() {
  std::string text;
  for (int r = 1; r <= kRecords; ++r) text += "Jan. 11 2006  12:34:5" + std::to_string(r) + " counts Live time (s) 100.5,";
  return text + "\r\n" + Rows(256, false);
}

inline std::string LabelledColumns() {
  std::string date = "Start Date:", time = "Start Time:", live = "Live Time:", real = "Real Time:", head = "Channel";
  for (int r = 1; r <= kRecords; ++r) {
    date += ",03/0" + std::to_string(r) + "/2008";
    time += ",10:20:30";
    live += ",100 s";
    real += ",120 s";
    head += ",Record " + std::to_string(r);
  }
  return "Detector Name:,NaI 3x3\r\nComments:,bench\r\nConversion Gain:,256\r\n" + date + "\r\n" + time + "\r\n" +
         live + "\r\n" + real + "\r\n" + head + "\r\n" + Rows(256, true);
}

inline std::string RadSmart() {
  std::string start = "Start", real = "Real Time (s)";
  for (int r = 1; r <= kRecords; ++r) {
    start += ",\"Tue Mar 0" + std::to_string(3 + r) + " 10:20:30 2008\"";
    real += ",120";
  }
  return "RadSmart export\r\nunit 7\r\n" + start + "\r\nsite\r\n" + real + "\r\n6\r\n7\r\n8\r\nChannel\r\n" +
         Rows(1024, true);
}

inline std::string Berthold() {
  std::string text = "Berthold LB-125 spectrum export\r\n";
  for (int r = 1; r <= kRecords; ++r) {
    text += "# 0" + std::to_string(r) + ".03.2008 10:20:30\r\nEnergy: 3000 keV\r\nReal Time: 120 s  Live Time: 100 s\r\n";
    text += CountLines(r, 256, 1, "", ",\r\n");
  }
  return text;
}

inline std::string Tk2() {
  std::string text;
  for (int r = 1; r <= kRecords; ++r) {
    text += "RUN NUMBER " + std::to_string(r) + "\r\nCOLLECT TIME 300\r\nOffset: 1.5  Slope: 2.9  Curvature: 1000\r\n";
    const std::string cut = r == kSpoiled ? std::string(1, kCut) : std::string();
    text += cut + "DATA DD.: " + CountLines(r, 256, 256, " ") + cut;
  }
  return text;
}

inline std::string Tk3() {
  std::string text = "TK-3 survey\r\nPEAK INDEX COUNTS\r\nRESULTS none\r\n";
  for (int r = 1; r <= kRecords; ++r) {
    text += "RUN = 1" + std::to_string(r) +
            " 03/04 23:00:00\r\nTEMPERATURE = 25\r\nREALTIME = 120\r\nDEADTIME = -20\r\nOFFSET: 1.5\r\nSLOPE: "
            "2.9\r\nCURVATURE: 0.0001\r\nINDEX ENERGY COUNTS\r\n";
    for (int k = 1; k <= 512; ++k) {
      text += LineStart(k, r) + std::to_string(k) + "\t" + std::to_string(k * 3) + ", " + Marked(k, r) + "\r\n" +
              LineEnd(k, r);
    }
    text += "RESULTS\r\n";
  }
  return text;
}

inline std::string IdentiFinder() {
  std::string text;
  for (int r = 1; r <= kRecords; ++r) {
    text += "<Record>\r\nSpectrumName : BENCH_" + std::to_string(r) +
            "\r\nXUnit        : keV\r\nLength       : 256\r\nComment      : bench\r\nRealtime     : "
            "120.000\r\nLivetime     : 100.000\r\nStarttime    : 04.03.2009 10:20:30\r\nCalibCoeff   : "
            "a=0.000000000E+000 b=1.000000000E-005 c=2.876045000E+000 d=-1.500000000E+000\r\nSpectrumText : 0\r\n";
    text += CountLines(r, 256, 8, ",") + "</Record>\r\n";
  }
  return text;
}

inline std::string N42() {
  std::string text = "<?xml version=\"1.0\"?>\r\n<N42InstrumentData>\r\n";
  for (int r = 1; r <= kRecords; ++r) {
    text += "<Measurement>\r\n<Spectrum Type=\"PHA\">\r\n<StartTime>2010-03-0" + std::to_string(r) +
            "T10:20:30</StartTime>\r\n<LiveTime>PT100S</LiveTime>\r\n<RealTime>PT120S</RealTime>\r\n"
            "<Calibration Type=\"Energy\"><Equation Model=\"Polynomial\"><Coefficients>1.5 3 0</Coefficients>"
            "</Equation></Calibration>\r\n<ChannelData>\r\n" +
            CountLines(r, 256, 16, " ") + "</ChannelData>\r\n</Spectrum>\r\n</Measurement>\r\n";
  }
  return text + "</N42InstrumentData>\r\n";
}

inline std::string Aram() {
  std::string text = "<?xml version=\"1.0\"?>\r\n<portal monitor_type=\"ARAM\">\r\n";
  for (int r = 1; r <= kRecords; ++r) {
    text += "<event version=\"2\" start_iso8601=\"2009-05-06T07:08:0" + std::to_string(r) +
            ".000Z\">\r\n<gamma>\r\n<sample><channels realtime=\"20000\" livetime=\"19500\">\r\n" +
            CountLines(r, 256, 16, " ") + "</channels></sample>\r\n</gamma>\r\n</event>\r\n";
  }
  return text + "</portal>\r\n";
}

inline std::string TalmirAsc() {
  std::string text = "256\r\n";
  for (int r = 1; r <= kRecords; ++r) {
    text += "!      Record #" + std::to_string(r) + "\r\nbench record " + std::to_string(r) +
            "\r\n\r\ndescription\r\nN\r\n12-Jan-2008 10:20:30\r\n100.5   120   256\r\n0 0 0 0 0 0 0 0 0 7\r\n" +
            CountLines(r, 256, 16, ", ");
  }
  return text;
}

inline std::string PagerX() {
  std::string text;
  for (int r = 1; r <= kRecords; ++r) {
    text += "0" + std::to_string(r) + "=STE 2006Jan15 12:34:56 SRC LT=300\r\n" + CountLines(r, 256, 16, ",");
  }
  return text;
}

inline std::string Ranger() {
  std::string text;
  for (int r = 1; r <= kRecords; ++r) {
    text += "FILE# " + std::to_string(r) +
            "\r\nCOLLECT TIME  300.0 PLEASE WAIT\r\nx\r\nOffset  -3.5  Slope  2.9  1/Curvature  0\r\nADC COUNTS =\r\n";
    for (int k = 1; k <= 256; ++k)
      text += LineStart(k, r) + std::to_string(k) + " " + Marked(k, r) + " 0\r\n" + LineEnd(k, r);
  }
  return text;
}

// The float a binary record stores in place of a count for `spoil`; the count itself for the
// others.
inline float StoredCount(int k, int r, Spoil spoil) {
  if (r != kSpoiled || k != 5) return static_cast<float>(std::stoi(Count(k, r)));
  switch (spoil) {
    case Spoil::kNan: return std::numeric_limits<float>::quiet_NaN();
    case Spoil::kInfinity: return std::numeric_limits<float>::infinity();
    case Spoil::kPastBound: return 1e31f;
    default: return static_cast<float>(std::stoi(Count(k, r)));
  }
}

template <class T>
void PutLe(std::string& bytes, size_t at, T value) {
  std::memcpy(bytes.data() + at, &value, sizeof value);
}

// Records of 256 float counts, each after its 256-byte header (title, date, times, channel count),
// five blocks a record after the file's first block.
inline std::string TalmirPcf(Spoil spoil) {
  constexpr size_t kBlock = 256, kRecord = 5 * kBlock;
  std::string bytes(kBlock + kRecords * kRecord, '\0');
  PutLe<uint16_t>(bytes, 0, 5);
  for (int r = 1; r <= kRecords; ++r) {
    const size_t at = kBlock + (r - 1) * kRecord;
    bytes.replace(at, 180, std::string(180, ' '));
    bytes.replace(at, 7, "bench " + std::to_string(r));
    bytes.replace(at + 180, 23, "0" + std::to_string(r) + "-Jan-2010 10:00:00.00");
    PutLe(bytes, at + 204, 100.0f);
    PutLe(bytes, at + 208, 110.0f);
    PutLe<int32_t>(bytes, at + 252, 256);
    for (int k = 1; k <= 256; ++k) PutLe(bytes, at + kBlock + 4 * (k - 1), StoredCount(k, r, spoil));
  }
  return bytes;
}

// Records of 256 signed word counts and the float scale they are multiplied by, after a 32-byte
// header; record 3's scale takes the spoiled value.
inline std::string TalmirPcc(Spoil spoil) {
  constexpr size_t kHeader = 32, kRecord = 64 + 2 * 256;
  std::string bytes(kHeader + kRecords * kRecord, '\0');
  PutLe<uint16_t>(bytes, 0, kRecord / 32);
  bytes.replace(2, 3, "296");
  for (int r = 1; r <= kRecords; ++r) {
    const size_t at = kHeader + (r - 1) * kRecord;
    bytes.replace(at, 7, "bench " + std::to_string(r));
    PutLe(bytes, at + 16, 100.0f);
    PutLe(bytes, at + 20, 110.0f);
    PutLe<int16_t>(bytes, at + 24, 256);
    const int16_t date[] = {1, static_cast<int16_t>(r), 2010, 10, 20};
    for (int i = 0; i < 5; ++i) PutLe(bytes, at + 26 + 2 * i, date[i]);
    bytes[at + 42] = 30;
    // The scale is the record's float: a count is a word.
    PutLe(bytes, at + 44, r == kSpoiled && spoil != Spoil::kNone ? StoredCount(5, r, spoil) : 0.25f);
    for (int k = 1; k <= 256; ++k) PutLe<int16_t>(bytes, at + 64 + 2 * (k - 1), static_cast<int16_t>(std::stoi(Count(k, r))));
  }
  return bytes;
}

// Binary records hold no text: no word, letters, cell or line to spoil.
inline constexpr const char* kNoText = "binary records: no text token, cell or line";
inline const std::vector<std::pair<Spoil, const char*>> kBinaryWithout = {
    {Spoil::kWord, kNoText},       {Spoil::kTrailingLetters, kNoText}, {Spoil::kEmptyCell, kNoText},
    {Spoil::kBlankLine, kNoText}, {Spoil::kMissingLine, kNoText}, {Spoil::kBlankInside, kNoText},
    {Spoil::kTabInside, kNoText},  {Spoil::kDecimalComma, kNoText}, {Spoil::kThousandsComma, kNoText}};

// Where the layout announces no channel count, a record that lost a line is a shorter spectrum.
inline constexpr const char* kNoChannelCount = "the layout announces no channel count: a record without a line is a shorter spectrum";
// A count line's count is the text before its comma, and what follows the comma is no count: a
// count written with a comma inside it reads as its digits before the comma.
inline constexpr const char* kTextBeforeTheComma =
    "a count is the text before its line's comma: what follows the comma is no count";
// Blank-separated counts between tags: a blank line is white space, an emptied count no token.
inline constexpr const char* kXmlSpace = "counts between tags are separated by white space of any kind";

inline const std::vector<Layout>& Layouts() {
  static const std::vector<Layout> layouts = {
      {"ReadExploraniumAscii", "survey.txt", Exploranium, true, {}},
      {"ReadYugoCsv", "columns.csv", LabelledColumns, true, {}},
      {"ReadRadSmartCsv", "radsmart.csv", RadSmart, true, {}},
      {"ReadBertholdText", "berthold.txt", Berthold, false,
       {{Spoil::kMissingLine, kNoChannelCount}, {Spoil::kDecimalComma, kTextBeforeTheComma},
        {Spoil::kThousandsComma, kTextBeforeTheComma}}},
      {"ReadTk2Text", "tk2.txt", Tk2, false, {{Spoil::kBlankLine, "a record's counts are one line"}}},
      {"ReadTk3Text", "tk3.txt", Tk3, false, {}},
      {"ReadIdentiFinderSpcText", "identifinder.spc", IdentiFinder, false, {}},
      {"ReadN42File", "records.n42", N42, false,
       {{Spoil::kEmptyCell, kXmlSpace}, {Spoil::kBlankLine, kXmlSpace}, {Spoil::kMissingLine, kNoChannelCount},
        {Spoil::kBlankInside, kXmlSpace}, {Spoil::kTabInside, kXmlSpace}}},
      {"ReadAramXml", "portal.xml", Aram, false,
       {{Spoil::kEmptyCell, kXmlSpace}, {Spoil::kBlankLine, kXmlSpace}, {Spoil::kMissingLine, kNoChannelCount},
        {Spoil::kBlankInside, kXmlSpace}, {Spoil::kTabInside, kXmlSpace}}},
      {"ReadTalmirAsc", "records.asc", TalmirAsc, false, {}},
      {"ReadPagerXText", "pagerx.txt", PagerX, false, {{Spoil::kMissingLine, kNoChannelCount}}},
      {"ReadRangerTxt", "ranger.txt", Ranger, false, {}},
      {"ReadTalmirPcf", "records.pcf", nullptr, false, kBinaryWithout, TalmirPcf},
      {"ReadTalmirPcc", "records.pcc", nullptr, false, kBinaryWithout, TalmirPcc},
  };
  return layouts;
}

// The table's layout of `reader`.
inline const Layout& LayoutOf(const std::string& reader) {
  for (const Layout& layout : Layouts()) {
    if (reader == layout.reader) return layout;
  }
  throw std::out_of_range(reader + " has no layout in the table");
}

// The readers of the dispatch not in the table, and why.
inline const std::vector<std::pair<const char*, const char*>>& LeftOut() {
  static const char* const kOneRecord = "one record a file";
  static const char* const kWords =
      "binary records of integer words: no token to spoil, and no NaN, infinity or count past the bound to store";
  static const std::vector<std::pair<const char*, const char*>> readers = {
      {"ReadTracsMpt", kWords},         {"ReadTracsMps", kWords},          {"ReadGr460Binary", kWords},
      {"ReadGr135Dat", kWords},         {"ReadPfpaBinary", kWords},
      {"ReadPolarisText", "at most two spectra, the halves of one list: a bad value ends record 1"},
      {"ReadPalmCztText", "a record's counts run to the end of the file: only the last record reads"},
      {"ReadOrtecChn", kOneRecord},     {"ReadOrtecSpc", kOneRecord},      {"ReadIaeaSpe", kOneRecord},
      {"ReadPdr78", kOneRecord},        {"ReadIcs4000Csv", kOneRecord},    {"ReadAmptekMca", kOneRecord},
      {"ReadDavidsonText", kOneRecord}, {"ReadAptecFile", kOneRecord},     {"ReadNucSafeXml", kOneRecord},
      {"ReadBtiText", kOneRecord},      {"ReadPhdText", kOneRecord},       {"ReadMiniradiacXml", kOneRecord},
      {"ReadAtasText", kOneRecord},     {"ReadMiniMca166Spe", kOneRecord}, {"ReadAccuspecDat", kOneRecord},
      {"ReadTracsDat", kOneRecord},     {"ReadLsrmSpe", kOneRecord},       {"ReadPgtAsc", kOneRecord},
      {"ReadToolkitTka", kOneRecord},   {"ReadTessanSp", kOneRecord},      {"ReadOxfordSpm", kOneRecord},
      {"ReadQccAns", kOneRecord},       {"ReadMkcAspect", kOneRecord},     {"ReadNanoSpecCsv", kOneRecord},
      {"ReadUnknownText", kOneRecord},
  };
  return readers;
}

// The record that `spoil` ends: in a layout of rows, a row that holds a cell too many or too few, or
// a blank line between rows, is every record's damage, and ends record 1.
inline int EndedRecord(const Layout& layout, Spoil spoil) {
  const bool rowDamage = spoil == Spoil::kBlankLine || spoil == Spoil::kMissingLine || spoil == Spoil::kTabInside ||
                         spoil == Spoil::kDecimalComma || spoil == Spoil::kThousandsComma;
  return layout.rows && rowDamage ? 1 : kSpoiled;
}

// The layout's text with `spoil` applied to its spoiled record (kNone: the good file).
inline std::string Spoilt(const std::string& marked, Spoil spoil) {
  std::string text;
  for (size_t at = 0; at < marked.size(); ++at) {
    const char c = marked[at];
    if (c == kCount) {
      const size_t end = marked.find(kCount, at + 1);
      const Kind* kind = nullptr;
      for (const Kind& k : kKinds) kind = k.spoil == spoil && k.token ? &k : kind;
      text += kind ? std::string(kind->token) : marked.substr(at + 1, end - at - 1);
      at = end;
    } else if (c == kEach) {
      ++at;  // the record's number
    } else if (c == kEachEnd) {
    } else if (c == kBreak) {
      if (spoil == Spoil::kBlankLine) text += "\r\n";
    } else if (c == kCut) {
      const size_t end = marked.find(kCut, at + 1);
      if (spoil != Spoil::kMissingLine) text += Spoilt(marked.substr(at + 1, end - at - 1), spoil);
      at = end;
    } else {
      text += c;
    }
  }
  return text;
}

// A count of the good file: where its text lies, its record and channel (from 1).
struct CountSpan {
  size_t at, size;
  int record, channel;
};
struct SpannedText {
  std::string text;
  std::vector<CountSpan> counts;
};

// The layout's good file and where each of its counts lies.
inline SpannedText Spanned(const std::string& marked) {
  SpannedText out;
  int channels[10] = {};
  for (size_t at = 0; at < marked.size(); ++at) {
    const char c = marked[at];
    if (c == kEach) {
      const int record = marked[++at] - '0';
      out.counts.push_back({out.text.size(), 0, record, ++channels[record]});
    } else if (c == kEachEnd) {
      out.counts.back().size = out.text.size() - out.counts.back().at;
    } else if (c != kCount && c != kBreak && c != kCut) {
      out.text += c;
    }
  }
  return out;
}

// The readers the damage property draws damaged files for (tests/morvil/library), and those it
// leaves out, with the reason.
inline const std::set<std::string>& DamageSourceReaders() {
  static const std::set<std::string> readers = [] {
    std::set<std::string> r = {"ReadIaeaSpe", "ReadUnknownText", "ReadTessanSp", "ReadAmptekMca",   "ReadToolkitTka",
                               "ReadPgtAsc",  "ReadPhdText",     "ReadAtasText", "ReadDavidsonText",
                               "ReadPolarisText", "ReadPalmCztText", "ReadBtiText", "ReadMiniradiacXml", "ReadNucSafeXml",
                               "ReadMiniMca166Spe", "ReadTracsDat", "ReadIcs4000Csv", "ReadNanoSpecCsv"};
    for (const Layout& layout : Layouts()) {
      if (layout.text) r.insert(layout.reader);
    }
    return r;
  }();
  return readers;
}
inline const std::vector<std::pair<const char*, const char*>>& DamageLeftOut() {
  static const char* const kBinary =
      "a binary layout: the damages drawn are of text (its stored values are in the spoiled-record table)";
  static const char* const kBinaryCounts =
      "its counts are 32-bit words after a text header: a damage of them is a binary one, not a text's";
  static const std::vector<std::pair<const char*, const char*>> readers = {
      {"ReadTalmirPcf", kBinary},     {"ReadTalmirPcc", kBinary},     {"ReadTracsMpt", kBinary},
      {"ReadTracsMps", kBinary},      {"ReadGr460Binary", kBinary},   {"ReadGr135Dat", kBinary},
      {"ReadPfpaBinary", kBinary},    {"ReadOrtecChn", kBinary},      {"ReadOrtecSpc", kBinary},
      {"ReadAptecFile", kBinary},     {"ReadAccuspecDat", kBinary},   {"ReadOxfordSpm", kBinary},
      {"ReadQccAns", kBinary},        {"ReadMkcAspect", kBinary},     {"ReadPdr78", kBinary},
      {"ReadLsrmSpe", kBinaryCounts},
  };
  return readers;
}

// The layout's input with `spoil` applied to its spoiled record (kNone: the good file).
inline std::string Input(const Layout& layout, Spoil spoil) {
  return layout.bytes ? layout.bytes(spoil) : Spoilt(layout.text(), spoil);
}

}  // namespace spoiled
