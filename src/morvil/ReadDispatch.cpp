#include "morvil/ReadDispatch.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "morvil/AccuspecDat.h"
#include "morvil/Aptec.h"
#include "morvil/BinaryFields.h"
#include "morvil/BtiText.h"
#include "morvil/CanberraCnf.h"
#include "morvil/CsvSpectra.h"
#include "morvil/DavidsonText.h"
#include "morvil/ExploraniumAscii.h"
#include "morvil/Gr135Dat.h"
#include "morvil/Gr460Binary.h"
#include "morvil/HandheldText.h"
#include "morvil/IaeaSpe.h"
#include "morvil/IdentiFinderSpc.h"
#include "morvil/KeywordText.h"
#include "morvil/Messages.h"
#include "morvil/MkcAspect.h"
#include "morvil/N42Xml.h"
#include "morvil/OrtecChn.h"
#include "morvil/OrtecSpc.h"
#include "morvil/OxfordSpm.h"
#include "morvil/PagerXText.h"
#include "morvil/Pdr78.h"
#include "morvil/Pfpa.h"
#include "morvil/QccAns.h"
#include "morvil/RangerTxt.h"
#include "morvil/TalmirAsc.h"
#include "morvil/TalmirPcc.h"
#include "morvil/TalmirPcf.h"
#include "morvil/TessanSp.h"
#include "morvil/ToolkitTka.h"
#include "morvil/TracsDat.h"
#include "morvil/TracsMps.h"
#include "morvil/TracsMpt.h"
#include "morvil/VendorXml.h"
#include "morvil/rtl/Rtl.h"
#include "platform/ByteFields.h"
#include "stores/MorvilStores.h"

namespace morvil {

namespace {

constexpr size_t kSmallestFile = 512;
constexpr size_t kProbeBytes = 4096;

bool HasCnfBlocks(const std::string& bytes) {
  bool kinds[3] = {false, false, false};
  for (size_t at = 0; at + 1 < bytes.size(); at += 512) {
    if (bytes[at + 1] != 0x20) continue;
    if (bytes[at] == 1) kinds[0] = true;
    if (bytes[at] == 0) kinds[1] = true;
    if (bytes[at] == 5) kinds[2] = true;
  }
  return kinds[0] && kinds[1] && kinds[2];
}

bool Before(int a, int b) { return a > 0 && a < b; }

// The signature tests, one per row of the table below.
bool IsIaeaSpe(const FileProbe& p) { return p.text && p.Pos("$DATA:") > 0 && p.Pos("$MCA_166_ID:") == 0; }
bool IsMiniMca166(const FileProbe& p) { return p.Pos("$MCA_166_ID:") > 0; }
bool Tk3(const FileProbe& p) { return p.text && Before(p.Pos("INDEX"), p.Pos("COUNTS")) && p.Pos("COUNTS") < p.Pos("RESULTS"); }

const DispatchTables kTables{
    {
        {"ReadTracsMpt", [](const FileProbe& p) { return p.extension == ".MPT"; }, ReadTracsMpt, true},
        {"ReadTracsMps", [](const FileProbe& p) { return p.extension == ".MPS"; }, ReadTracsMps},
        {"ReadGr460Binary", [](const FileProbe& p) { return p.extension == ".SPC"; }, ReadGr460Binary},
        {"ReadIdentiFinderSpcText",
         [](const FileProbe& p) { return p.text && (p.Pos("SpectrumName :") > 0 || p.Pos("SpectrumText :") > 0); },
         ReadIdentiFinderSpcText},
        {"ReadGr135Dat", [](const FileProbe& p) { return !p.text && p.Pos("ZZZZ") > 0; }, ReadGr135Dat},
        {"ReadOrtecChn", [](const FileProbe& p) { return !p.text && p.w0 == -1; }, ReadOrtecChn},
        {"ReadOrtecSpc", [](const FileProbe& p) { return !p.text && p.w0 == 1 && (p.w1 == 1 || p.w1 == 5); }, ReadOrtecSpc},
        {"ReadN42File", [](const FileProbe& p) { return p.text && p.Pos("N42InstrumentData") > 0; }, ReadN42File},
        {"ReadExploraniumAscii", [](const FileProbe& p) { return p.text && p.Pos("Live time (s)") > 0; }, ReadExploraniumAscii},
        {"ReadIaeaSpe", IsIaeaSpe, ReadIaeaSpe},
        {"ReadTk3Text", Tk3, ReadTk3Text},
        {"ReadPalmCztText",
         [](const FileProbe& p) {
           return p.text && !Tk3(p) && Before(p.Pos("OFFSET"), p.Pos("SLOPE")) && p.Pos("SLOPE") < p.Pos("CURVATURE");
         },
         ReadPalmCztText},
        {"ReadPdr78",
         [](const FileProbe& p) { return Before(p.Pos("["), p.Pos("Neu:")) && p.Pos("Neu:") < p.Pos("DD"); }, ReadPdr78},
        {"ReadIcs4000Csv", [](const FileProbe& p) { return p.text && p.Pos("CZTCorrection:") > 0; }, ReadIcs4000Csv},
        {"ReadPagerXText",
         [](const FileProbe& p) {
           return p.text && (p.Pos("PAGER-X") > 0 || ((p.Pos("=20") > 0 || p.Pos("STE") > 0) &&
                                                      (p.Pos("SRC LT=") > 0 || p.Pos("BKG LT=") > 0)));
         },
         ReadPagerXText},
        {"ReadPolarisText", [](const FileProbe& p) { return p.text && p.Pos("WAVES") > 0 && p.Pos("BEGIN") > 0; }, ReadPolarisText},
        {"ReadAmptekMca", [](const FileProbe& p) { return p.text && p.Pos("<<PMCA SPECTRUM>>") > 0; }, ReadAmptekMca},
        {"ReadDavidsonText", [](const FileProbe& p) { return p.text && p.Pos("STABILIZER") > 0; }, ReadDavidsonText},
        {"ReadBertholdText", [](const FileProbe& p) { return p.text && p.Pos("Berthold") > 0; }, ReadBertholdText},
        {"ReadPfpaBinary",
         [](const FileProbe& p) {
           return !p.text && (p.d0 == 0xA5A5A5A5u || p.d0 == 0xA6A6A6A6u || p.d0 == 0xA7A7A7A7u);
         },
         ReadPfpaBinary},
        {"ReadAramXml", [](const FileProbe& p) { return p.text && p.Pos("monitor_type=\"ARAM\"") > 0; }, ReadAramXml},
        {"ReadAptecFile",
         [](const FileProbe& p) { return !p.text && (p.Pos("VERSION6.3") > 0 || p.Pos("VERSION4.3") > 0); }, ReadAptecFile},
        {"ReadNucSafeXml", [](const FileProbe& p) { return p.text && p.Pos("NucSafeDat") > 0; }, ReadNucSafeXml},
        {"ReadBtiText", [](const FileProbe& p) { return p.text && Before(p.Pos("BTI"), 30); }, ReadBtiText},
        {"ReadPhdText",
         [](const FileProbe& p) {
           return p.text && Before(p.Pos("BEGIN"), p.Pos("MSG_TYPE")) && p.Pos("MSG_TYPE") < p.Pos("MSG_ID") &&
                  p.Pos("MSG_ID") < p.Pos("DATA_TYPE");
         },
         ReadPhdText},
        {"ReadMiniradiacXml",
         [](const FileProbe& p) { return p.text && p.Pos("<miniradiac>") > 0 && p.Pos("<TOD>") > 0; }, ReadMiniradiacXml},
        {"ReadAtasText", [](const FileProbe& p) { return p.Pos("ATOMTEXSPECTRUM") > 0; }, ReadAtasText},
        {"ReadMiniMca166Spe", IsMiniMca166, ReadMiniMca166Spe},
        // Year 0 is an undated file's (the library writes one so).
        {"ReadAccuspecDat",
         [](const FileProbe& p) {
           return p.w24 == 1024 && ((p.w82 >= 1951 && p.w82 <= 2029) || (p.w82 == 0 && p.extension == ".DAT"));
         },
         ReadAccuspecDat},
        {"ReadTracsDat", [](const FileProbe& p) { return p.extension == ".DAT"; }, ReadPrecheckedTracsDat},
        {"ReadLsrmSpe", [](const FileProbe& p) { return p.Pos("SPECTR=") > 0; }, ReadLsrmSpe},
        {"ReadPgtAsc",
         [](const FileProbe& p) {
           return p.Pos("Channel     Contents") > 0 && p.Pos("A =") > 0 && p.Pos("B =") > 0 && p.Pos("C =") > 0;
         },
         ReadPgtAsc},
    },
    {
        {"ReadTalmirAsc", [](const FileProbe& p) { return p.text && p.extension == ".ASC"; }, ReadTalmirAsc},
        {"ReadToolkitTka", [](const FileProbe& p) { return p.text && p.extension == ".TKA"; }, ReadToolkitTka},
        {"ReadTessanSp", [](const FileProbe& p) { return p.text && p.extension == ".SP"; }, ReadTessanSp},
        {"ReadOxfordSpm", [](const FileProbe& p) { return !p.text && p.extension == ".SPM"; }, ReadOxfordSpm},
        {"ReadTalmirPcf", [](const FileProbe& p) { return !p.text && p.extension == ".PCF"; }, ReadTalmirPcf},
        {"ReadAccuspecDat", [](const FileProbe& p) { return !p.text && p.extension == ".DAT" && p.Pos("ZZZZ") == 0; },
         ReadAccuspecDat},
        {"ReadGr135Dat", [](const FileProbe& p) { return !p.text && p.extension == ".DAT" && p.Pos("ZZZZ") > 0; },
         ReadGr135Dat},
        {"ReadTalmirPcc", [](const FileProbe& p) { return !p.text && p.extension == ".PCC"; }, ReadTalmirPcc},
        {"ReadQccAns", [](const FileProbe& p) { return !p.text && p.extension == ".ANS"; }, ReadQccAns},
        {"ReadOrtecChn",
         [](const FileProbe& p) {
           return !p.text && (p.extension == ".CHN" || p.extension == ".SPC" || p.extension == ".AN1") && p.w0 == -1;
         },
         ReadOrtecChn},
        {"ReadOrtecSpc",
         [](const FileProbe& p) {
           return !p.text && (p.extension == ".CHN" || p.extension == ".SPC" || p.extension == ".AN1") && p.w0 == 1;
         },
         ReadOrtecSpc},
        {"ReadMkcAspect",
         [](const FileProbe& p) { return !p.text && p.extension == ".SPC" && p.w0 != -1 && p.w0 != 1; }, ReadMkcAspect},
    },
    {
        {"ReadTalmirAsc", [](const FileProbe& p) { return p.text; }, ReadTalmirAsc},
        {"ReadTk2Text", [](const FileProbe& p) { return p.text; }, ReadTk2Text},
        {"ReadRadSmartCsv", [](const FileProbe& p) { return p.text; }, ReadRadSmartCsv},
        {"ReadNanoSpecCsv", [](const FileProbe& p) { return p.text; }, ReadNanoSpecCsv},
        {"ReadYugoCsv", [](const FileProbe& p) { return p.text; }, ReadYugoCsv},
        {"ReadRangerTxt", [](const FileProbe& p) { return p.text; }, ReadRangerTxt},
        {"ReadUnknownText", [](const FileProbe& p) { return p.text; }, ReadUnknownText},
        {"ReadQccAns", [](const FileProbe& p) { return !p.text; }, ReadQccAns},
    },
};

// Runs `reader`; what it told the host's message function while reading the record it read is in
// that record's warning too.
void ReadTellingTheAnswer(TSpectrum& s, ReaderFunction reader) {
  std::vector<std::string> shown;
  KeepShownMessages(&shown);
  try {
    reader(s);
  } catch (...) {
    KeepShownMessages(nullptr);
    throw;
  }
  KeepShownMessages(nullptr);
  if (!s.ReadOk) return;
  for (const std::string& message : shown) AddWarning(s, message);
}

// Runs the rows whose test passed, in order, while nothing has read the file; the row that read
// it, or `read` when none of these did.
// Runs one row when its test passes and nothing has read the file yet; whether it read the file.
bool RunRow(TSpectrum& s, const ReaderRow& row, const FileProbe& probe, int asked) {
  // A count or calibration term no spectrum can hold refused the file: no other reader takes it.
  if (s.ReadOk || ReadRefused() || !row.reader || !row.test(probe)) return false;
  // Each reader starts from the record asked for: one that found the file no file of its own may
  // have limited the number to the records it counted.
  s.RecordNumber = asked;
  // A reader sets only the channels it reports: none may show an earlier reader's counts.
  std::fill(std::begin(s.Counts), std::end(s.Counts), 0.0f);
  ForgetKeptReadingUse();
  ReadTellingTheAnswer(s, row.reader);
  return s.ReadOk;
}

const ReaderRow* RunRows(TSpectrum& s, const std::vector<ReaderRow>& rows, const FileProbe& probe,
                         const ReaderRow* read, int asked) {
  for (const ReaderRow& row : rows) {
    if (RunRow(s, row, probe, asked)) read = &row;
  }
  return read;
}

// A private folder of the job's work folder holding the repaired copy of one input; removed,
// copy and all, when the read is over.
class RepairedCopy {
 public:
  ~RepairedCopy() {
    if (!path_.empty()) std::remove(path_.c_str());
    if (!folder_.empty()) rmdir(folder_.c_str());
  }
  // Writes `bytes` under the input's own name with its modification time; "" on failure.
  std::string Make(const std::string& input, const std::string& bytes) {
    std::string pattern = g_WorkFolder + "repair.XXXXXX";
    if (!mkdtemp(pattern.data())) return {};
    folder_ = pattern;
    path_ = folder_ + "/" + ExtractFileName(input);
    if (!WriteOwnFile(path_, bytes)) return {};
    SetFileDateTimeFrom(path_, input);
    made_ = path_;
    return path_;
  }
  // The copy made, "" when none was.
  const std::string& Path() const { return made_; }

 private:
  std::string folder_;
  std::string path_;
  std::string made_;
};

// The diagnostic mode's look at what a converted spectrum holds.
void ReportProvenance(const TSpectrum& s) {
  if (!g_DiagnosticMode) return;
  const std::string message = ProvenanceCheck(s);
  if (!message.empty()) ShowMessage(message);
}

// The text repairs: "=0A=" removed, lone line ends made CR LF.  "" when nothing needs mending.
std::string RepairedText(const FileProbe& p, std::string_view loaded) {
  const bool encodedBreaks = p.Pos("=0A=") > 0;
  const bool loneLineEnds = (p.lineFeeds > 0) != (p.carriageReturns > 0);
  if (!encodedBreaks && !loneLineEnds) return {};
  std::string bytes(loaded);
  if (encodedBreaks) {
    std::string out;
    for (size_t at = 0; at < bytes.size();) {
      if (bytes.compare(at, 4, "=0A=") == 0) {
        at += 4;
      } else {
        out += bytes[at++];
      }
    }
    bytes.swap(out);
  }
  if (loneLineEnds) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (size_t at = 0; at < bytes.size(); ++at) {
      const char c = bytes[at];
      if (c == '\r' || c == '\n') {
        // A CR LF pair past the looked-at start of the file is one line end already, not two.
        if (c == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') ++at;
        out += "\r\n";
      } else {
        out += c;
      }
    }
    bytes.swap(out);
  }
  return bytes;
}

// What the rows test, from the file's bytes; `bytes` itself is not kept.
FileProbe ProbeBytes(std::string_view bytes, const std::string& path) {
  FileProbe p;
  const platform::ByteFields fields(bytes);
  fields.ReadLE(0, p.w0);
  fields.ReadLE(2, p.w1);
  fields.ReadLE(24, p.w24);
  fields.ReadLE(82, p.w82);
  fields.ReadLE(0, p.d0);
  p.extension = UpperCase(ExtractFileExt(TrimText(path)));
  int nonBlank = 0, printable = 0;
  const size_t n = std::min(bytes.size(), kProbeBytes);
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    const bool blank = c == '\t' || c == '\n' || c == '\r' || c == ' ';
    if (!blank) ++nonBlank;
    if (c >= '!' && c <= '~') ++printable;
    // A character of another script written as UTF-8 is text too: a few of them in a small text
    // file made it binary, and a binary reader took its bytes for a spectrum.
    const size_t more = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : 0;
    if (more > 0 && i + more < n &&
        std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(i) + 1, bytes.begin() + static_cast<std::ptrdiff_t>(i + more) + 1,
                    [](char b) { return (static_cast<unsigned char>(b) & 0xC0) == 0x80; })) {
      nonBlank += static_cast<int>(more);
      printable += static_cast<int>(more) + 1;
      i += more;
      continue;
    }
    if (c == '\n') ++p.lineFeeds;
    if (c == '\r') ++p.carriageReturns;
    if (blank || (c >= ' ' && c <= '~')) p.probeText += static_cast<char>(c);
  }
  // Only blanks and line ends is no text: there is nothing in it to read.
  p.text = nonBlank > 0 && static_cast<double>(printable) / nonBlank > 0.97;
  return p;
}

// How many bytes of 0 or 0xFF end a text file, as a pre-allocated or interrupted copy leaves them;
// 0 when the rest is not text.  A text holds no NUL and (as UTF-8) no 0xFF, so they are no part of
// it; a binary file's last counts may well be 0, and its bytes are left whole.
size_t PaddingAfterText(std::string_view bytes, const std::string& path) {
  size_t end = bytes.size();
  while (end > 0 && (bytes[end - 1] == '\0' || static_cast<unsigned char>(bytes[end - 1]) == 0xFF)) --end;
  if (end == bytes.size() || end == 0) return 0;
  const std::string_view content = bytes.substr(0, end);
  if (content.find('\0') != std::string_view::npos || !ProbeBytes(content, path).text) return 0;
  return bytes.size() - end;
}

// The text of a file saved with a byte order mark, as UTF-8 without it: a UTF-8 mark left out, a
// UTF-16 text (either byte order) recoded.  "" when the file starts with no mark, or what follows
// the mark is no text: the readers would take the mark for part of the first line, and the NULs of
// UTF-16 for a binary file.
std::string TextWithoutByteOrderMark(std::string_view bytes, const std::string& path) {
  const auto starts = [&bytes](const char* mark) { return bytes.size() >= 2 && bytes.compare(0, std::strlen(mark), mark) == 0; };
  std::string text;
  if (starts("\xEF\xBB\xBF")) {
    text = bytes.substr(3);
  } else if ((starts("\xFF\xFE") || starts("\xFE\xFF")) && bytes.size() % 2 == 0) {
    const bool little = bytes[0] == '\xFF';
    const auto unit = [&bytes, little](size_t at) {
      const auto b = [&bytes](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])); };
      return little ? b(at) | b(at + 1) << 8 : b(at) << 8 | b(at + 1);
    };
    text.reserve(bytes.size() / 2);
    for (size_t at = 2; at < bytes.size(); at += 2) {
      uint32_t c = unit(at);
      if (c >= 0xD800 && c <= 0xDBFF && at + 3 < bytes.size() && unit(at + 2) >= 0xDC00 && unit(at + 2) <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (unit(at + 2) - 0xDC00);
        at += 2;
      } else if (c == 0 || (c >= 0xD800 && c <= 0xDFFF)) {
        return {};  // a NUL or half a pair: no UTF-16 text
      }
      if (c < 0x80) {
        text += static_cast<char>(c);
      } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | c >> 6);
        text += static_cast<char>(0x80 | (c & 0x3F));
      } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | c >> 12);
        text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
      } else {
        text += static_cast<char>(0xF0 | c >> 18);
        text += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
  } else {
    return {};
  }
  if (text.empty() || text.find('\0') != std::string::npos || !ProbeBytes(text, path).text) return {};
  return text;
}

}  // namespace

int FileProbe::Pos(const char* sub) const { return morvil::Pos(sub, probeText); }

FileProbe ProbeFile(std::string bytes, const std::string& path) {
  FileProbe p = ProbeBytes(bytes, path);
  p.bytes = std::move(bytes);
  return p;
}

const DispatchTables& BuiltInTables() { return kTables; }

void ReadAnySpectrumFile(TSpectrum& s) { ReadRecordOfAnyFile(s); }

const ReaderRow* ReadRecordOfAnyFile(TSpectrum& s, const ReaderRow* likely, bool onlyLikely) {
  return ReadAnySpectrumFile(s, g_DispatchTables ? *g_DispatchTables : kTables, likely, onlyLikely);
}

const ReaderRow* ReadAnySpectrumFile(TSpectrum& s, const DispatchTables& tables, const ReaderRow* likely,
                                     bool onlyLikely) {
  s.ReadOk = 0;
  ClearReadRefused();
  const int asked = s.RecordNumber;
  const std::string userPath = s.InputPath;
  // A job reading every record of a long file loads it once.
  const std::shared_ptr<const std::string> loaded = LoadSharedInput(userPath);
  // The blocks and the padding are looked for once for a file a job keeps: each look runs through
  // all of it.
  static std::weak_ptr<const std::string> looked;
  static bool cnfBlocks = false;
  static size_t padding = 0;
  static std::string unmarked;
  if (looked.lock() != loaded) {
    cnfBlocks = HasCnfBlocks(*loaded);
    padding = PaddingAfterText(*loaded, userPath);
    unmarked = TextWithoutByteOrderMark(std::string_view(*loaded).substr(0, loaded->size() - padding), userPath);
    looked = loaded;
  }
  // What the readers are given: the file without the padding after the end of its text, and as
  // UTF-8 without a byte order mark.
  const std::string_view bytes =
      unmarked.empty() ? std::string_view(*loaded).substr(0, loaded->size() - padding) : std::string_view(unmarked);
  // A text file may be smaller: the library's own ASC and Tessan SP files of 125 channels of small
  // counts are.
  if (bytes.size() < kSmallestFile && !ProbeBytes(bytes, userPath).text) return nullptr;
  if (cnfBlocks) {
    std::fill(std::begin(s.Counts), std::end(s.Counts), 0.0f);
    ReadTellingTheAnswer(s, ReadCanberraCnf);
    if (s.ReadOk) {
      ReportProvenance(s);
      return nullptr;
    }
  }
  FileProbe probe = ProbeBytes(bytes, userPath);

  // A job reading every record of a text file keeps its repaired copy, file and all, for them all.
  std::shared_ptr<RepairedCopy> copy;
  constexpr const char* kRepair = "repair";
  if (probe.text) {
    copy = std::static_pointer_cast<RepairedCopy>(KeptReading(loaded, kRepair));
    if (!copy) {
      copy = std::make_shared<RepairedCopy>();
      std::string repaired = RepairedText(probe, bytes);
      if (repaired.empty() && (padding > 0 || !unmarked.empty())) repaired = std::string(bytes);
      if (!repaired.empty()) copy->Make(userPath, repaired);
      KeepReading(loaded, kRepair, copy);
    }
    if (!copy->Path().empty()) s.InputPath = copy->Path();
  }
  s.Sam940Source = probe.text && probe.Pos("SAM940") > 0;
  s.AspHelperNeeded = probe.text && probe.Pos("N42InstrumentData") > 0 && probe.Pos("DNDORadiationMeasurement") > 0 &&
                      userPath.find("SumSpectraAtSea") == std::string::npos;
  // An N42 2011 document is of a layout no reader here reads: a last-try reader would take the
  // numbers of its markup for counts.
  s.NotReadReason = probe.text && probe.Pos("<RadInstrumentData") > 0
                        ? ": it is an N42 2011 document (RadInstrumentData), a layout the conversion library does not read"
                        : "";
  const std::string keepOriginal = s.OriginalInputPath;
  s.OriginalInputPath = userPath;
  // The outside converter of these files cannot run here: they are left to the program.
  const ReaderRow* read = nullptr;
  if (!s.AspHelperNeeded && s.NotReadReason.empty()) {
    // The next record of a file a job reads record after record: the readers that could not read
    // the last one are not asked again first, each of them a pass through the whole file.
    if (likely && RunRow(s, *likely, probe, asked)) read = likely;
    // A record the file's own reader cannot read is a bad record of that file: another reader
    // taking the file would give some other spectrum as this record.
    if (!(likely && onlyLikely)) {
      read = RunRows(s, tables.signatures, probe, read, asked);
      read = RunRows(s, tables.fallbacks, probe, read, asked);
      read = RunRows(s, tables.lastTries, probe, read, asked);
    }
  }
  if (ReadRefused()) {
    s.ReadOk = 0;
    read = nullptr;
  }
  // A text that stops right after a digit, with no line end, may have been cut inside its last
  // number: read as it stands, that count (or term) would be short without a word.  Its last
  // record says so.
  if (read && probe.text && s.ReadOk && s.RecordNumber >= s.RecordCount && !bytes.empty() && bytes.back() >= '0' &&
      bytes.back() <= '9')
    AddWarning(s, "The file ends early, or its last line end was left out: it stops right after a number, which "
                  "may have been cut short.");
  if (read && padding > 0)
    AddWarning(s, "The file holds " + std::to_string(padding) +
                      " bytes of padding (NUL or 0xFF) after the end of its text, as an unfinished copy leaves: "
                      "they were left out.");
  if (read) {
    // The readers that tried the file before its own did are not asked again in this job: what they
    // kept of it goes, the repaired copy the file's own reader reads stays.
    if (probe.text) KeptReading(loaded, kRepair);
    DropUnusedKeptReadings();
  }
  s.InputPath = userPath;
  s.OriginalInputPath = keepOriginal;
  s.InputFileName = ExtractFileName(userPath);

  if (s.RecordCount == 0) {
    s.InformationText = "No spectrum data records were found in this file";
    s.InformationPresent = 1;
  }
  if (!s.ReadOk) {
    s.ErrorFlag = 1;
    s.ErrorMessage = "The file format could not be automatically determined";
  }
  ReportProvenance(s);
  return s.ReadOk ? read : nullptr;
}

std::string ProvenanceCheck(const TSpectrum& s) {
  if (s.ChannelCount != 4096) return {};
  const float* p = kProvenancePattern;
  for (int first = kProvenanceWindowFirst; first < kProvenanceWindowFirst + kProvenanceWindowLength; ++first) {
    const float* c = s.Counts + first;
    if (first + 3 > kMaxChannels || c[0] != p[0] || c[3] != p[3]) continue;
    if (c[1] == p[1] && c[2] == p[2]) return "This likely Cernfp.cnf file was converted by Morvil and not by Kto";
    if (c[1] == p[2] && c[2] == p[1])
      return "This likely Cernfp.cnf file was either not converted with Morvil or it was converted by Kto";
  }
  return {};
}

}  // namespace morvil
