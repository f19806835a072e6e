#include "morvil/Job.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>
#include <vector>

#include "morvil/BinaryFields.h"
#include "morvil/N42Xml.h"
#include "morvil/Messages.h"
#include "morvil/ReadDispatch.h"
#include "morvil/Settings.h"
#include "morvil/WriteDispatch.h"
#include "morvil/rtl/IniFile.h"
#include "morvil/rtl/Rtl.h"
#include "platform/FinalName.h"
#include "platform/Text.h"
#include "stores/MorvilStores.h"

namespace morvil {

namespace {

constexpr const char* kNone = "None";
constexpr const char* kNoErrorsFound = "No errors found";
constexpr const char* kNoOutsideConverter =
    ": a DNDO portal N42 file is converted by an outside converter program, which is not part of this build";

struct TypeKey {
  const char* shortKey;  // compared in upper case; nullptr when the format has none
  const char* longKey;   // compared exactly
  const char* caption;
};

constexpr TypeKey kTypeKeys[] = {
    {"CHN", "OrtecChn", "ORTEC CHN (*.chn)"},
    {"SPE", "IaeaSpe", kCaptionIaeaSpe},
    {"PCF", "TalmirPcf", "TALMIR PCF (*.pcf)"},
    {"N42", "N42Xml", "N42 XML (*.n42)"},
    {"GR130", "Gr130Dat", "GR-130 DAT (*.dat)"},
    {"GR135", "Gr135Dat", "GR-135 DAT (*.dat)"},
    {"TARGETSPC", "IdentiFinderSpc", "IdentiFinder SPC (*.spc)"},
    {nullptr, "TalmirAsc", "TALMIR ASC (*.asc)"},
    {nullptr, "ChnTabVal", "Channel-tab-value (*.txt)"},
    {nullptr, "ExcelCsv", "Excel CSV (*.csv)"},
    {nullptr, "MorvilXml", "Morvil XML (*.mvx)"},
    {nullptr, "DetectiveExSpc", "DetectiveEX SPC (*.spc)"},
    {nullptr, "TessanSp", "Tessan SP (*.sp)"},
    {nullptr, "AccuspecDat", "Accuspec DAT (*.dat)"},
};

bool IsCaption(const std::string& text) {
  for (const TypeKey& key : kTypeKeys) {
    if (text == key.caption) return true;
  }
  return false;
}

std::string ReadFlag(int flag) { return flag ? "Yes" : "No (a default value is provided instead)"; }

class Job {
 public:
  // The request is read from, and the answers written to, the job file open at `jobFile`: the one
  // the checks passed, not whatever its name names later.
  Job(const std::string& section, int jobFile) : section_(section), ini_(jobFile) {}

  // Every way the job ends, an exception included, leaves an answer section.
  void Run();

 private:
  void RunSteps();
  void Answer(const std::string& key, const std::string& value) {
    if (key == "ErrorMessage") stopMessage_ = value;
    ini_.WriteString(kAnswerSection, key, value);
  }
  std::string ChooseCaption();
  // Reads record `s.RecordNumber` and applies the output's channel rules; false when the job ends.
  // With `sameReader` only the reader of the last record read is asked.
  bool ReadRecord(bool sameReader = false);
  // Puts the warnings the writes of earlier records gave in front of the last record's.
  void CarryWarnings(const std::vector<std::string>& earlier);
  void WriteAnswers();

  std::string section_;
  IniFile ini_;
  std::string pending_ = kNoErrorsFound;
  std::string caption_;
  std::string stopMessage_;  // the last "ErrorMessage" answered
  const ReaderRow* lastRow_ = nullptr;  // the reader of the last record read
  bool readWholeFile_ = false;  // the last read's reader gives the whole file's spectrum for any record
  TSpectrum& s_ = g_ConversionSpectrum;
};

std::string Job::ChooseCaption() {
  std::string type = g_SaveAsFileType;
  const std::string& output = s_.OutputPath;
  if (type == kNone && output != kNone) {
    const std::string ext = UpperCase(ExtractFileExt(output));
    const char* byExtension[][2] = {{".CHN", "CHN"}, {".SPE", "SPE"}, {".PCF", "PCF"},
                                    {".N42", "N42"}, {".DAT", "GR130"}, {".SPC", "TARGETSPC"}};
    type = kCaptionIaeaSpe;
    bool known = false;
    for (const auto& row : byExtension) {
      if (ext == row[0]) {
        type = CaptionForTypeKey(row[1]);
        known = true;
      }
    }
    if (!known) {
      pending_ = "SaveAsFileType was not given and SaveAsFileSpec file extension was neither PCF, SPE, nor CHN. "
                 "Defaulted to IaeaSpe";
      Answer("ErrorMessage", pending_);
    }
  } else if (type != kNone && output != kNone) {
    const std::string mapped = CaptionForTypeKey(type);
    if (!mapped.empty()) type = mapped;
  }
  if (type != kNone && !IsCaption(type)) {
    type = kCaptionIaeaSpe;
    pending_ = "SaveAsFileType was specified but not recognized. Defaulted to IaeaSpe.";
    Answer("ErrorMessage", pending_);
  }
  return type;
}

bool Job::ReadRecord(bool sameReader) {
  try {
    const ReaderRow* row = ReadRecordOfAnyFile(s_, lastRow_, sameReader);
    lastRow_ = row;
    readWholeFile_ = row && row->wholeFile;
  } catch (const std::exception&) {
    Answer("ErrorMessage", "Could not open file " + s_.InputPath);
    return false;
  }
  if (caption_ == "GR-130 DAT (*.dat)" && s_.ChannelCount == 1024) caption_ = "GR-135 DAT (*.dat)";
  if (caption_ == "GR-130 DAT (*.dat)" && s_.ChannelCount != 256) {
    Answer("ErrorMessage", "GR-130 must have 256 channels of data only.");
    return false;
  }
  if (caption_ == "IdentiFinder SPC (*.spc)" && s_.ChannelCount != 1024) {
    Answer("ErrorMessage", "IdentiFINDER spectra must have 1024 channels of data only.");
    return false;
  }
  // A record without a single channel holds no spectrum: an output written from it would pass for one.
  if (s_.ChannelCount < 1) s_.ReadOk = 0;
  if (!s_.ReadOk) {
    // A portal file the dispatch leaves to the outside converter is no damaged file: the answer says why.
    const std::string why = s_.AspHelperNeeded ? kNoOutsideConverter : s_.NotReadReason;
    Answer("ErrorMessage", "Could not read Record " + std::to_string(s_.RecordNumber) + " of " + s_.InputPath + why);
    Answer("Version", kVersion);
    return false;
  }
  return true;
}

void Job::Run() {
  try {
    RunSteps();
  } catch (const std::exception& e) {
    Answer("ErrorMessage", "The conversion of " + s_.InputPath + " stopped: " + e.what());
    Answer("Version", kVersion);
  }
}

void Job::RunSteps() {
  ini_.EraseSection(kAnswerSection);
  ini_.EraseSection("NonlinearCorrections");
  // Every job starts from a clean record: nothing of an earlier job's file (its texts, its date,
  // its counts) may reach this job's output.
  s_ = *std::make_unique<TSpectrum>();
  s_.InputPath = ini_.ReadString(section_, "OpenFileSpec", kNone);
  s_.OriginalInputPath.clear();
  if (s_.InputPath == kNone) {
    Answer("ErrorMessage", "Either MorvilDll.ini was not found or OpenFileSpec was not specified");
    return;
  }
  if (!FileExists(s_.InputPath)) {
    // Something at the name that is no file (a FIFO, a device, a folder) is named for what it is.
    struct stat st {};
    if (stat(s_.InputPath.c_str(), &st) == 0) {
      const int why = S_ISDIR(st.st_mode) ? EISDIR : platform::kErrorNotRegularFile;
      Answer("ErrorMessage", s_.InputPath + " cannot be read: " + platform::SystemErrorText(why));
    } else if (errno == ENOENT || errno == ENOTDIR) {
      Answer("ErrorMessage", s_.InputPath + " was not found");
    } else {
      // A name too long for the system, or a folder on the way that cannot be searched, is no
      // missing file: the answer says what it is.
      Answer("ErrorMessage", s_.InputPath + " cannot be read: " + platform::SystemErrorText(errno));
    }
    return;
  }
  const std::string record = TrimText(ini_.ReadString(section_, "RecordNumber", kNone));
  const bool all = UpperCase(record) == "ALL";
  const int requested = all ? 1 : StrToIntDef(record, 1);
  // Records count from 1: a lower number reads the first record, and the answers say so.
  s_.RecordNumber = std::max(requested, 1);
  s_.PcfSaveRecordNumber = ini_.ReadInteger(section_, "PcfRecordNumber", 0);
  const std::string tag = ini_.ReadString(section_, "PcfTagChar", "N");
  s_.PcfTagChar = tag.empty() ? 'N' : tag[0];
  s_.OutputPath = ini_.ReadString(section_, "SaveAsFileSpec", kNone);
  g_SaveAsFileType = ini_.ReadString(section_, "SaveAsFileType", kNone);
  caption_ = ChooseCaption();

  if (!all) {
    if (!ReadRecord()) return;
    if (requested < 1) {
      AddWarning(s_, "There is no record number " + std::to_string(requested) + ": record 1 was read instead.");
    }
    std::string output = s_.OutputPath;
    if (output == kNone) {
      output = ChangeFileExt(s_.InputPath, ".spe");
      caption_ = kCaptionIaeaSpe;
      MakeRecordOutputName(output, s_.RecordCount, s_.RecordNumber);
    }
    SaveSpectrumInFormat(caption_, output, s_, pending_);
  } else {
    const std::string requestedOutput = s_.OutputPath;
    std::vector<std::string> earlierWarnings;
    // The input is loaded once for all its records, and an N42, PCF or ASC output holding every
    // record is saved once, after the last (a PCF or ASC output once more after its first record).
    KeptInputFile keptInput;
    N42Collection collection;
    KeptOutputFile keptOutput;
    // Both kinds of output saved: the path one could not be saved at, or "".
    auto finish = [&] {
      const std::string n42 = collection.Finish();
      const std::string other = keptOutput.Finish();
      return n42.empty() ? other : n42;
    };
    // A reader whose spectrum is the whole file's, whichever record is asked for, reads it once.
    std::unique_ptr<TSpectrum> wholeFile;
    // Ends after the last record or a failed read; a reader that reports fewer records than it
    // reads (none at all) ends at the highest record number a job reads, a file of more records
    // after its last.
    for (int number = 1; number <= std::max(kMaxJobRecords, s_.RecordCount); ++number) {
      s_.RecordNumber = number;
      if (wholeFile) {
        s_ = *wholeFile;
        s_.RecordNumber = number;
      } else if (!ReadRecord(number > 1)) {
        const std::string unsaved = finish();
        if (!unsaved.empty()) Answer("ErrorMessage", stopMessage_ + ". " + kCouldNotSave + unsaved);
        return;
      } else if (readWholeFile_) {
        wholeFile = std::make_unique<TSpectrum>(s_);
      }
      std::string output = requestedOutput;
      std::string caption = caption_;
      if (output == kNone) {
        output = ChangeFileExt(s_.InputPath, ".spe");
        caption = kCaptionIaeaSpe;
      }
      // A one-record format would keep only the last record: each record gets its own file.
      if (!KeepsEveryRecord(caption)) MakeRecordOutputName(output, s_.RecordCount, number);
      const std::string before = s_.WarningPresent ? s_.WarningText : std::string();
      SaveSpectrumInFormat(caption, output, s_, pending_);
      if (number >= s_.RecordCount) break;
      // The next read starts a new record: what the write of this one warned of is kept.
      if (s_.WarningPresent && s_.WarningText.size() > before.size() && s_.WarningText.rfind(before, 0) == 0)
        earlierWarnings.push_back(TrimText(s_.WarningText.substr(before.size())));
    }
    const std::string unsaved = finish();
    if (!unsaved.empty()) pending_ = kCouldNotSave + unsaved;
    CarryWarnings(earlierWarnings);
  }
  if (!all && s_.RecordCount < requested) {
    // A failed save is the worse news: it stays in front of the record's.
    const std::string failedSave = pending_.rfind(kCouldNotSave, 0) == 0 ? pending_ + ". " : std::string();
    pending_ = failedSave + "Requested record number " + std::to_string(requested) +
               " exceeded the number of records " + std::to_string(s_.RecordCount) + ". Last record was read instead.";
    s_.RecordNumber = s_.RecordCount;
  }
  WriteAnswers();
}

void Job::CarryWarnings(const std::vector<std::string>& earlier) {
  if (earlier.empty()) return;
  constexpr size_t kMostCarried = 10;
  std::string text;
  for (size_t k = 0; k < earlier.size() && k < kMostCarried; ++k) text += (k ? " " : "") + earlier[k];
  if (earlier.size() > kMostCarried)
    text += " (and " + std::to_string(earlier.size() - kMostCarried) + " more warnings of earlier records)";
  s_.WarningText = s_.WarningPresent ? text + " " + s_.WarningText : text;
  s_.WarningPresent = 1;
}

void Job::WriteAnswers() {
  const std::string suffix = " read successfully from the original file";
  // One write of the job file for all answers: the caller reads them only once the job returns.
  ini_.WriteStrings(kAnswerSection,
                    {
                        {"ErrorMessage", pending_},
                        {"Parent file specification", s_.InputPath},
                        {"Successful read of spectrum", s_.ReadOk ? "Yes" : "No"},
                        {"Warning", s_.WarningPresent ? s_.WarningText : kNone},
                        {"Information", s_.InformationPresent ? s_.InformationText : kNone},
                        {"Neutrons", s_.NeutronsPresent ? WholeNumberText(s_.NeutronCounts) : "not available"},
                        {"Number of spectral records in the parent file", std::to_string(s_.RecordCount)},
                        {"Record number of this spectrum in the parent file", std::to_string(s_.RecordNumber)},
                        {"Date and time of acquisition" + suffix, ReadFlag(s_.DateTimeRead)},
                        {"Live time" + suffix, ReadFlag(s_.LiveTimeRead)},
                        {"True time" + suffix, ReadFlag(s_.TrueTimeRead)},
                        {"SerialNumber", s_.SerialNumberPresent ? s_.SerialNumber : "not available"},
                        {"TALMIR Tag character", std::string(1, s_.PcfTagChar)},
                        {"TALMIR PCF Record Number for Saving", std::to_string(s_.PcfSaveRecordNumber)},
                        {"Version", kVersion},
                        {"SaveAsFileSpec", s_.OutputPath},
                    });
}

}  // namespace

std::string CaptionForTypeKey(const std::string& key) {
  for (const TypeKey& row : kTypeKeys) {
    if ((row.shortKey && UpperCase(key) == row.shortKey) || key == row.longKey) return row.caption;
  }
  return {};
}

namespace {

// Why a folder given as the work folder is not used, or "" when it may be: the job would read its
// request from, and write its answers and scratch files into, a place another user controls.
std::string SpecialFolderRefusal(const std::string& folder) {
  std::string parentAtFault;
  const int fd = OpenPrivateFolder(folder, parentAtFault);
  if (fd < 0) return FolderRefusal(folder, parentAtFault);
  close(fd);
  return {};
}

// Opens the job file `path` (`shown` names it in messages) without following a link and without
// waiting: only a regular file of this user's is taken.  -1 with `why` set when there is one that
// is not; -1 with `why` empty when there is none.
int OpenJobFile(const std::string& path, const std::string& shown, int flags, std::string& why) {
  why.clear();
  int fd = platform::OpenRegularFile(path, flags);
  if (fd < 0 && (errno == EACCES || errno == EROFS) && (flags & O_ACCMODE) == O_RDWR) {
    fd = platform::OpenRegularFile(path, (flags & ~O_ACCMODE) | O_RDONLY);  // read; answers then fail
  }
  if (fd < 0) {
    if (errno != ENOENT) why = shown + " is not a regular file (" + platform::SystemErrorText(errno) + "); it was not read";
    return -1;
  }
  struct stat st {};
  if (fstat(fd, &st) == 0 && platform::OwnedByUser(st)) return fd;
  close(fd);
  why = shown + " belongs to another user; it was not read";
  return -1;
}


// Opens the job file of a refused folder for its answer, or -1: only where no one else can have put
// something in its place.  The folders above must keep their entries (the user's or the
// superuser's, none open to others' renames), the folder must be a real folder of the user's (not
// a link, whoever owns it) and is held, and the job file in it a regular file of the user's with no
// other name: in a folder others may write, another name of a file elsewhere could be put there.
int OpenRefusedJobFile(const std::string& folder) {
  std::string path = folder;
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  std::string parentAtFault;
  const int dir = platform::OpenKeptFolder(path, parentAtFault);
  if (dir < 0) return -1;
  const int fd = platform::OpenSoleOwnFileAt(dir, kJobFileName, O_RDWR);
  close(dir);
  return fd;
}

// Answers a job that was not run, in the job file when OpenRefusedJobFile finds one (through the
// descriptor that checked it: its old answers go, the others stay), else in a message.
void AnswerRefusal(const std::string& folder, const std::string& why) {
  const int fd = OpenRefusedJobFile(folder);
  std::string bytes;
  bool answered = false;
  if (fd >= 0 && platform::ReadOpenFile(fd, bytes)) {
    std::string kept;
    bool inAnswers = false;
    for (const std::string& line : SplitLines(bytes)) {
      const std::string trimmed = TrimText(line);
      if (!trimmed.empty() && trimmed.front() == '[' && trimmed.find(']') != std::string::npos) {
        inAnswers = platform::EqualsNoCase(TrimText(trimmed.substr(1, trimmed.find(']') - 1)), kAnswerSection);
      }
      if (!inAnswers) kept += line + "\r\n";
    }
    kept += std::string("[") + kAnswerSection + "]\r\nErrorMessage=" + OneLine(why) + "\r\nVersion=" + kVersion + "\r\n";
    answered = lseek(fd, 0, SEEK_SET) == 0 && WriteAllBytes(fd, kept) &&
               ftruncate(fd, static_cast<off_t>(kept.size())) == 0;
  }
  if (fd >= 0) close(fd);
  if (!answered) ShowMessage(why);
}

}  // namespace

int SetSpecialWorkFolder(const std::string& path) {
  g_SpecialPath = path;
  g_SpecialPathSet = DirectoryExists(path) ? 1 : 0;
  return g_SpecialPathSet && SpecialFolderRefusal(path).empty() ? 1 : 0;
}

void RunConversionJob(const std::string& section) {
  if (g_SpecialPathSet) {
    // A host may pass any folder: one another user controls, or could put in its place, is refused,
    // as ChooseWorkFolder refuses one.  The folder checked is held, and the job works in it alone.
    std::string parentAtFault;
    if (!HoldWorkFolder(g_SpecialPath, parentAtFault)) {
      AnswerRefusal(g_SpecialPath, FolderRefusal(g_SpecialPath, parentAtFault));
      return;
    }
  } else if (!ChooseWorkFolder()) {
    return;
  }
  std::string why;
  const std::string shown = WorkFolderName() + kJobFileName;
  int fd = OpenJobFile(g_WorkFolder + kJobFileName, shown, O_RDWR, why);
  if (fd < 0 && why.empty()) {
    // No request: the job answers so in a new job file of its own.
    fd = platform::OpenRegularFile(g_WorkFolder + kJobFileName, O_RDWR | O_CREAT | O_EXCL, 0666);
    if (fd < 0) why = shown + " cannot be made (" + platform::SystemErrorText(errno) + ")";
  }
  if (!why.empty()) {
    ShowMessage(why);
    return;
  }
  SetDefaultSettings();
  Job(section, fd).Run();
  close(fd);
}

}  // namespace morvil
