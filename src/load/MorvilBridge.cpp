#include "load/MorvilBridge.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "app/CProgressBarDlg.h"
#include "app/FileManager.h"
#include "app/ProgramInfo.h"
#include "app/ShellHelpers.h"
#include "app/TextLineReader.h"
#include "load/ConversionFolders.h"
#include "load/DetectiveReport.h"
#include "load/SpectrumReader.h"
#include "load/ReadResult.h"
#include "load/RecordInstall.h"
#include "load/SpectrumDefaults.h"
#include "platform/DynamicLibrary.h"
#include "platform/Files.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Text.h"

namespace {

// The folder the library's folders are checked up to: the cache root the data folder lies in (the
// folder holding the temporary folder), "" when it cannot be found.
std::string LibraryRoot() {
  const std::string temp = platform::TempPath();
  return temp.empty() ? std::string() : platform::FolderOf(std::string_view(temp).substr(0, temp.size() - 1));
}

// The library is opened once, checked as it is open, and loaded from that open file.
class LibraryBinding : public MorvilBinding {
 public:
  bool Load(const std::string& path) override { return library_.LoadPrivate(path, LibraryRoot()); }
  void* Lookup(const char* name) override { return library_.IsLoaded() ? library_.Symbol(name) : nullptr; }
  void Free() override { library_.Free(); }
  std::string Refusal() const override { return library_.LastError(); }

 private:
  platform::DynamicLibrary library_;
};

std::unique_ptr<MorvilBinding>& Binding() {
  static std::unique_ptr<MorvilBinding> binding = std::make_unique<LibraryBinding>();
  return binding;
}

using SetSpecialPathFn = int (*)(const char*);
using ReadAnyWriteSpeFn = void (*)();

constexpr int kAnswerLineLimit = 999;
constexpr int kAnswerHeadLines = 9;
constexpr int kSpecIdLimit = 199;
constexpr int kRangeLineLimit = 29;
constexpr int kValueLineLimit = 99;
constexpr int kMaxOutputCounter = 10;
constexpr int kRecordCountCap = 99999;
constexpr int kLoadCountCap = 32800;
constexpr int kProgressFollowsUpTo = 30;
constexpr const char* kLibraryFileMark = "Vantorel Library File: ";

bool Quiet() { return g_QuietLoad > 0; }

// The upper-cased line holds `word` after its first character.
bool HoldsAfterFirst(std::string_view line, std::string_view word) {
  return line.size() > 1 && platform::ToUpper(line.substr(1)).find(word) != std::string::npos;
}

std::string DataPath(const std::string& name) { return g_DataFolder + name; }
std::string WorkPath(const std::string& name) { return MorvilWorkPath(name); }

// The library may be loaded only from the copy this run's unpack kept or wrote, and only while
// no other user could have replaced it (checked here by name, then again by the binding on the
// very file it loads).
bool LibraryMayBeLoaded(const std::string& path) {
  const auto result = static_cast<FileManager::UnpackResult>(g_MorvilUnpackResult);
  if (g_MorvilUnpackResult < 0 ||
      (result != FileManager::UnpackResult::Kept && result != FileManager::UnpackResult::Written)) {
    return false;
  }
  std::string error;
  return platform::IsPrivateFile(path, error);
}

// The library's conversion export as found at the last bind.
ReadAnyWriteSpeFn& LibraryConversion() {
  static ReadAnyWriteSpeFn conversion = nullptr;
  return conversion;
}

// The library reads its job from the folder SetSpecialPath gave it but writes its output, a
// relative name, into the process's current folder.  Every caller reaches the export through this,
// so the output lands in this copy's work folder, where the callers read it, whatever folder the
// program was started from or a dialog moved it to.
void ConvertInWorkFolder() {
  if (LibraryConversion() == nullptr) return;
  platform::WorkingFolderScope folder(MorvilWorkFolder());
  LibraryConversion()();
}

// Loads the library on its first use and keeps it loaded (a failed load is not tried again), then
// gives it this copy's work folder.  Returns the conversion, run in that folder.
ReadAnyWriteSpeFn Bind(bool& libraryMissing) {
  libraryMissing = false;
  if (g_MorvilLoaded == 0) {
    g_MorvilLoaded = 1;
    const std::string path = DataPath(kMorvilLibraryFileName);
    if (!LibraryMayBeLoaded(path)) {
      Binding()->Free();
      libraryMissing = true;
      return nullptr;
    }
    if (!Binding()->Load(path)) {
      // Tried once a run, so told once: every conversion fails until the user changes what was
      // refused.
      const std::string refusal = Binding()->Refusal();
      if (!refusal.empty()) {
        platform::Host().MessageBox("Vantorel cannot load its conversion library " + path + "\n\n" + refusal +
                                        "\n\nFiles that need it cannot be opened until this is changed and "
                                        "Vantorel is started again.",
                                    "Conversion Library", platform::MB_OK | platform::MB_ICONWARNING);
      }
      Binding()->Free();
      libraryMissing = true;
      return nullptr;
    }
  }
  if (auto setPath = reinterpret_cast<SetSpecialPathFn>(Binding()->Lookup("SetSpecialPath"))) {
    char folder[1024] = {};
    const std::string work = MorvilWorkFolder();
    const size_t n = std::min(work.size(), sizeof folder - 1);
    std::memcpy(folder, work.data(), n);
    setPath(folder);
  }
  LibraryConversion() = reinterpret_cast<ReadAnyWriteSpeFn>(Binding()->Lookup("ReadAnyWriteSpe"));
  if (LibraryConversion() == nullptr) {
    if (Binding()->Lookup("SetSpecialPath") == nullptr) libraryMissing = true;
    return nullptr;
  }
  return &ConvertInWorkFolder;
}

}  // namespace

std::string MorvilWorkFolder() {
  // Kept for the data folder and the process it was made for (a test moves the data folder; a
  // forked copy is another running copy).
  static std::string madeFor, folder;
  static long madeBy = 0;
  const long process = static_cast<long>(getpid());
  if (madeFor == g_DataFolder && madeBy == process && !g_DataFolder.empty()) return folder;
  madeFor = g_DataFolder;
  madeBy = process;
  folder.clear();
  if (g_DataFolder.empty()) return folder;
  const std::string wanted = g_DataFolder + platform::FormatPrintf("Conversion-%ld/", process);
  // What a copy gone before left under its id (this one's included) is no work of this copy's.
  RemoveStaleConversionFolders(g_DataFolder);
  RemoveConversionFolder(g_DataFolder, process);
  std::string error;
  if (platform::PreparePrivateFolder(wanted, error)) folder = wanted;
  return folder;
}

std::string MorvilWorkPath(const std::string& name) {
  const std::string folder = MorvilWorkFolder();
  return folder.empty() ? std::string() : folder + name;
}

namespace {

JobWrite WriteRecordJob(int record) {
  return WriteJobFile(WorkPath(kMorvilJobFileName), "ReadAnyWriteSpe",
                      {{"OpenFileSpec", g_CurrentFilePath},
                       {"RecordNumber", std::to_string(record)},
                       {"SaveAsFileSpec", g_MorvilOutputPath},
                       {"SaveAsFileType", "IaeaSpe"}});
}

// Tries the job up to `attempts` times, `waitMs` apart; a refused job is not retried.
JobWrite WriteJobWithRetries(int record, int attempts, int waitMs) {
  JobWrite result = WriteRecordJob(record);
  for (int i = 1; i < attempts && result == JobWrite::NotCreated; ++i) {
    WaitTicks(waitMs);
    result = WriteRecordJob(record);
  }
  return result;
}

bool IsFailedPath() { return g_MorvilFailedPath == g_CurrentFilePath; }

void AdvanceOutputName() {
  if (g_MorvilOutputCounter < kMaxOutputCounter) ++g_MorvilOutputCounter;
  g_MorvilOutputPath = platform::FormatPrintf("RefData%d.spe", g_MorvilOutputCounter);
}

// An answer line reporting that the record could not be read.
bool IsRecordError(const char* line) {
  return platform::StartsWithNoCase(line, "ErrorMessage") && std::strstr(line, "No errors found") == nullptr;
}

// The answer's "Warning=" line: what the library found damaged or assumed in the record it
// converted ("The file ends early: ..."), without the key and a leading "Warning:" of its own;
// "" when the line says "None" or there is none.
std::string AnswerWarning(std::string_view line) {
  constexpr std::string_view kKey = "Warning=";
  if (line.size() < kKey.size() || !platform::EqualsNoCase(line.substr(0, kKey.size()), kKey)) return {};
  std::string text = platform::Trimmed(line.substr(kKey.size()));
  if (platform::EqualsNoCase(text, "None")) return {};
  if (text.size() > 7 && platform::EqualsNoCase(std::string_view(text).substr(0, 7), "Warning") &&
      (text[7] == ':' || text[7] == '.')) {
    text = platform::Trimmed(std::string_view(text).substr(8));
  }
  return text;
}

// Whether the answer reports that the record could not be read; its warning, if any, is noted as
// damage of the record.
bool AnswerReportsRecordError(platform::File& file) {
  BufferedLineSource lines(file);
  char line[kAnswerLineLimit + 1];
  bool error = false;
  while (lines.ReadLine(line, kAnswerLineLimit) == 1) {
    error = error || IsRecordError(line);
    if (std::string warning = AnswerWarning(line); !warning.empty()) NoteReadDamage(std::move(warning));
  }
  return error;
}

bool IsLibrarySpectrumFile() {
  platform::File file;
  if (!OpenForLoad(file, g_CurrentFilePath)) return false;
  BufferedLineSource lines(file);
  char line[101];
  return lines.ReadLine(line, 100) == 1 && lines.ReadLine(line, 100) == 1 &&
         std::strncmp(line, kLibraryFileMark, std::strlen(kLibraryFileMark)) == 0;
}

// One load conversion: every exit deletes the job it wrote.
class LoadConversion {
 public:
  explicit LoadConversion(const std::string& refusal) : refusal_(refusal) {}
  ConversionOutcome Run(ConvertedRecord& record);

 private:
  ConversionOutcome Fail(const std::string& text, const char* caption = "",
                         unsigned icon = platform::MB_OK) {
    CloseProgressWindow();
    if (jobWritten_) platform::DeleteFile(WorkPath(kMorvilJobFileName));
    if (g_QuietLoad == 0) platform::Host().MessageBox(text, caption, icon);
    if (!Quiet()) {
      ResetSpectrumDefaults();
      ForgetShownFile();
    }
    g_Busy = 0;
    if (g_QuietLoad > 0) g_QuietLoad = -1;
    return ConversionOutcome::Failed;
  }
  // The loader's refusal, with why the program's own readers that knew the file's kind declined it.
  ConversionOutcome Refuse() {
    std::string text = refusal_;
    for (const std::string& reason : declined_) text += "\n\n" + reason;
    return Fail(text, "File Load Error", platform::MB_OK | platform::MB_ICONEXCLAMATION);
  }
  // Reads the answer once: false when it says the library cannot read the file.
  bool ReadAnswer(platform::File& answer);
  // Takes the facts of the file into the stores; false (with factError_) when one is missing.
  bool TakeFacts(const ConvertedFacts& facts);

  const std::string& refusal_;
  std::vector<std::string> declined_;
  bool jobWritten_ = false;
  bool recordError_ = false;
  std::string factError_;
};

bool LoadConversion::ReadAnswer(platform::File& answer) {
  BufferedLineSource lines(answer);
  char line[kAnswerLineLimit + 1];
  bool section = false;
  for (int i = 0; lines.ReadLine(line, kAnswerLineLimit) == 1; ++i) {
    recordError_ = recordError_ || IsRecordError(line);
    if (std::string warning = AnswerWarning(line); !warning.empty()) NoteReadDamage(std::move(warning));
    if (i >= kAnswerHeadLines) {
      // The record count, known here before the output is read, lets the progress bar follow
      // the values as it would for a file of that many records.
      if (platform::StartsWithNoCase(line, "Number of spectral records")) {
        const char* equals = std::strchr(line, '=');
        const int records = equals != nullptr ? platform::Atoi(equals + 1) : 0;
        if (records > 0) g_RecordCount = std::min(records, kRecordCountCap);
      }
      continue;
    }
    if (platform::StartsWithNoCase(line, "[MORVIL]")) section = true;
    if (platform::EqualsNoCase(std::string_view(line).substr(0, 20), std::string_view("ErrorMessage=Could not").substr(0, 20))) {
      return false;
    }
  }
  return section;
}

bool LoadConversion::TakeFacts(const ConvertedFacts& facts) {
  if (!facts.header) return factError_ = "Error 105: $MORVIL: Header not found in MORVIL_OUT file:", false;
  if (!facts.recordCountFound) return factError_ = "ERROR 106: Number of spectral records not found in Morvil output", false;
  if (facts.recordCount < 1) return factError_ = "ERROR 106a: Number of total spectral = 0", false;
  g_RecordCount = std::min(facts.recordCount, kRecordCountCap);
  if (!facts.timeFlagsFound) return factError_ = "ERROR 187: Time flags not found in Morvil output", false;
  g_FileLiveTimeRead = facts.liveTimeRead ? 1 : 0;
  g_FileRealTimeRead = facts.realTimeRead ? 1 : 0;
  if (!facts.parentTypeFound) return factError_ = "ERROR 107: Parent file type not found in Morvil output", false;
  // The line reader has already dropped the line end, which is all that is left out of the kind.
  CopyBounded(g_FileInstrumentInfo, facts.parentType);

  const std::string upper = platform::ToUpper(facts.parentType);
  if (upper.find("GR-135") != std::string::npos) g_ConvertedTypeFlags.gr135 = 1;
  if (upper.find("ORTEC CHN") != std::string::npos) g_ConvertedTypeFlags.ortecChn = 1;
  if (upper.find("INTERCEPTOR") != std::string::npos) g_ConvertedTypeFlags.interceptor = 1;
  if (upper.find("GR-130") != std::string::npos) {
    g_ConvertedTypeFlags.gr130 = 1;
    g_FileDevicePath = "GR130/NAI/";
  }
  g_ConvertedFromXml = HoldsAfterFirst(g_FileInstrumentInfo, "XML") ? 1 : 0;
  return true;
}

ConversionOutcome LoadConversion::Run(ConvertedRecord& record) {
  g_Busy = 0;
  g_FileDevicePath.clear();
  g_ProgressShowRecordText = 0;
  // What the program's own readers said as they declined the file is the refusal's reason; the
  // conversion's own notes start afresh.
  declined_ = ReadDamageNotes();
  ClearReadDamageNotes();
  // A name with a line break would put keys of its own into the job.
  if (HasLineBreak(g_CurrentFilePath)) return Refuse();

  bool libraryMissing = false;
  ReadAnyWriteSpeFn run = Bind(libraryMissing);
  if (libraryMissing) return Fail("Error 101: Internal Morvil Error.");
  if (run == nullptr) return Fail("ERROR 102: Internal Morvil Error");

  g_RecordCount = 1;
  const JobWrite written = WriteJobWithRetries(1, 2, 500);
  if (written == JobWrite::Refused) return Refuse();
  if (written == JobWrite::NotCreated) {
    return Fail(std::string("Sorry.  It appears that the MorvilDLL.dll has locked up.\r\rIf this continues, try "
                            "rebooting your computer.\r\rIf it does, please report it to ") +
                    kSupportEmail,
                "Error 100:", platform::MB_OK | platform::MB_ICONWARNING);
  }
  jobWritten_ = true;
  if (!Quiet() && g_ProgressDialog == nullptr) {
    g_ProgressDialog = new CProgressBarDlg();
    g_ProgressDialog->SetCaption("Unknown File type ... ");
  }

  // One call converts record 1; its answer and its output give the facts of the file as well.
  if (IsFailedPath()) return Refuse();
  run();
  {
    platform::File answer;
    if (!answer.OpenRegular(WorkPath(kMorvilJobFileName))) return Fail("Error 103: Could Not Open MorvilDll.ini for reading");
    if (!ReadAnswer(answer)) {
      g_MorvilFailedPath = g_CurrentFilePath;
      return Refuse();
    }
  }
  const std::string output = WorkPath(g_MorvilOutputPath);
  SpeParseRules rules;
  rules.loadConversion = true;
  rules.libraryFile = IsLibrarySpectrumFile();
  ConvertedFacts facts;
  ConvertedRecord parsed;
  long firstChannel = 0;
  const SpeParse parse = ParseConvertedSpe(output, rules, parsed, firstChannel, &facts);
  // The answer's record count only paced the progress bar while the output was read: until the
  // output's own facts are taken, a failed load leaves the count of one record.
  g_RecordCount = 1;
  if (parse == SpeParse::CannotOpen) return Fail("Error 104: Could Not Open Morvil Data Output File.");
  // Read: the next conversion then writes a new file instead of replacing this one, which some
  // file systems write out to disk at once and then free the old blocks while the caller waits.
  platform::DeleteFile(output);
  if (!TakeFacts(facts)) return Fail(factError_);
  if (!Quiet()) PostMessageLine("CLEAR");
  PostReadDamageNotes();
  g_DisplaySlotCount = 1;

  if (recordError_) {
    // The default record passes for a spectrum later on: a batch must not take it as read.
    if (Quiet()) return Fail("");
    platform::Host().MessageBox(platform::FormatPrintf("Morvil error reading spectrum #%ld", 1L), "", platform::MB_OK);
    AdvanceOutputName();
    record = ConvertedRecord{};
    record.coeffs[1] = 1500.0;
  } else {
    record = std::move(parsed);
    if (record.truncated) {
      if (!Quiet()) platform::Host().MessageBeep(0);
      PostMessageLine("WARNING> Truncating data to 32k");
    }
  }
  CloseProgressWindow();
  platform::DeleteFile(WorkPath(kMorvilJobFileName));
  return ConversionOutcome::Converted;
}

// "a b c": the numbers after single spaces, up to `max` of them.
int ReadSpacedNumbers(std::string_view text, double* values, int max) {
  int n = 0;
  size_t at = 0;
  while (n < max && at < text.size()) {
    const std::string_view rest = text.substr(at);
    const size_t digits = rest.find_first_of("+-.0123456789");
    if (digits != 0) break;
    values[n++] = platform::Atof(rest);
    const size_t space = rest.find(' ');
    if (space == std::string_view::npos) break;
    at += space + 1;
  }
  return n;
}

// Where a kind of file puts the values of the library's range.
enum class Numbering {
  AsWritten,        // channel k holds the library's value k
  FromChannelZero,  // "1 N" is channels 0 to N - 1
  FromChannelOne,   // channel k holds value k, and the record keeps channels 0 to the range's end
  AlwaysShifted,    // GR-130, GR-135, Interceptor: every range starts at 0, one channel shorter
};

// The library writes "$DATA: 1 N" with the calibration of the file.  Most of its readers store the
// file's first value (the file's channel 0, where the calibration counts from) as value 1: a record
// of N channels from channel 0 keeps all N values, each at the energy the file gives it.  The
// ORTEC, Aptec, ANS and AN/PDR-78 readers store the file's channel k as value k, so the values keep
// those numbers, channel 0 empty.  The ORTEC and AN/PDR-78 readers leave value N at 0; the Aptec,
// QCC and ANS files number their channels 1 to N, so value N is a real count: those records hold
// channels 0 to N, one more than the file's count, rather than lose their last channel.
Numbering KindNumbering(std::string_view parentType) {
  static constexpr std::string_view kKindsNumberedAsTheFile[] = {"ORTEC", "AN/PDR-78"};
  static constexpr std::string_view kKindsNumberedFromOne[] = {"APTEC", "PGT AVALON ANS", "SAM-935 QCC"};
  static constexpr std::string_view kKindsAlwaysShifted[] = {"GR-130", "GR-135", "INTERCEPTOR"};
  if (parentType.empty()) return Numbering::AsWritten;
  const std::string kind = platform::ToUpper(parentType);
  const auto holdsAny = [&kind](const auto& kinds) {
    return std::any_of(std::begin(kinds), std::end(kinds), [&](std::string_view k) { return kind.find(k) != std::string::npos; });
  };
  if (holdsAny(kKindsAlwaysShifted)) return Numbering::AlwaysShifted;
  if (holdsAny(kKindsNumberedFromOne)) return Numbering::FromChannelOne;
  return holdsAny(kKindsNumberedAsTheFile) ? Numbering::AsWritten : Numbering::FromChannelZero;
}

// The kind of the loaded file, as its load conversion noted it.
Numbering LoadedFileNumbering() {
  const ConvertedTypeFlags& flags = g_ConvertedTypeFlags;
  if (flags.gr130 == 1 || flags.gr135 == 1 || flags.interceptor == 1) return Numbering::AlwaysShifted;
  return KindNumbering(g_FileInstrumentInfo);
}

// Where the values of a range "$DATA: first last" go: `count` values from channel `first` on;
// none when the range gives no channels.
struct DataRange {
  long first = 0;
  long last = 1;
  long count = 0;
  bool truncated = false;
};

DataRange PlaceRange(long first, long last, const SpeParseRules& rules, Numbering numbering) {
  DataRange range;
  if (numbering == Numbering::AlwaysShifted || (numbering == Numbering::FromChannelZero && first == 1)) {
    first = 0;
    --last;
  }
  long count = last + 1 - first;
  last = std::min<long>(last, kConvertedChannelLimit);
  const long countCap = rules.loadConversion ? kLoadCountCap : kConvertedChannelLimit;
  if (count > countCap) {
    count = countCap;
    range.truncated = true;
  }
  if (rules.loadConversion && rules.libraryFile) first = 0;
  // A range that starts before channel 0 or after its own end gives no channels.
  if (first < 0 || first > last || count < 2 || (!rules.loadConversion && first >= last)) return range;
  range.first = first;
  range.last = last;
  // Every value lands inside the record, whatever the range claims.
  range.count = std::min<long>(count, kConvertedChannelLimit + 1 - first);
  return range;
}

// Follows the "$MORVIL:" block through the lines of the file: each fact is looked for after the
// one before it.
class FactsFinder {
 public:
  explicit FactsFinder(ConvertedFacts& facts) : facts_(facts) {}
  void See(const char* line) {
    switch (step_) {
      case Step::Header:
        if (!platform::StartsWithNoCase(line, "$MORVIL:")) return;
        facts_.header = true;
        step_ = Step::RecordCount;
        return;
      case Step::RecordCount: {
        if (!platform::StartsWithNoCase(line, "Number of spectral records")) return;
        const char* colon = std::strchr(line, ':');
        facts_.recordCountFound = true;
        facts_.recordCount = colon != nullptr ? platform::Atoi(colon + 1) : 0;
        step_ = Step::LiveTime;
        return;
      }
      case Step::LiveTime:
        if (!platform::StartsWithNoCase(line, "Live time read")) return;
        facts_.timeFlagsFound = true;
        facts_.liveTimeRead = HoldsAfterFirst(line, "YES");
        step_ = Step::RealTime;
        return;
      case Step::RealTime:
        facts_.realTimeRead = HoldsAfterFirst(line, "YES");
        step_ = Step::ParentType;
        return;
      case Step::ParentType:
        if (!platform::StartsWithNoCase(line, "Parent file type:")) return;
        facts_.parentTypeFound = true;
        facts_.parentType = line;
        step_ = Step::Done;
        return;
      case Step::Done: return;
    }
  }

 private:
  enum class Step { Header, RecordCount, LiveTime, RealTime, ParentType, Done };
  ConvertedFacts& facts_;
  Step step_ = Step::Header;
};

}  // namespace

std::unique_ptr<MorvilBinding> SetMorvilBinding(std::unique_ptr<MorvilBinding> binding) {
  if (!binding) binding = std::make_unique<LibraryBinding>();
  return std::exchange(Binding(), std::move(binding));
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

JobWrite WriteJobFile(const std::string& path, const std::string& section, const std::vector<JobLine>& lines) {
  if (HasLineBreak(section)) return JobWrite::Refused;
  std::string text = "[" + section + "]\r\n";
  for (const JobLine& line : lines) {
    if (HasLineBreak(line.key) || HasLineBreak(line.value)) return JobWrite::Refused;
    text += line.key + "=" + line.value + "\r\n";
  }
  platform::File file;
  if (!file.Open(path, "wb")) return JobWrite::NotCreated;
  const bool written = file.Write(text.data(), text.size()) == text.size();
  return file.Close() && written ? JobWrite::Written : JobWrite::NotCreated;
}

int ConversionProgress(int value, int count, int records) {
  if (records > kProgressFollowsUpTo || count <= 0 || records <= 0) return 50;
  return static_cast<int>(static_cast<double>(value) * 100.0 / (static_cast<double>(count) * records));
}

namespace {

// One pass over the output.  The values of "$DATA:" are read before the parent type that follows
// them says where they go: they are kept as read and placed at the end.  `knownKind` is the kind
// when it is known before; otherwise the pass reads as many values as the range gives for the kind
// assumed, which is as many as for the other one for every range the library writes ("1 N").
// `rereadWithKind` is set when the values must be read again with that kind.
SpeParse ParsePass(platform::File& file, const SpeParseRules& rules, std::optional<Numbering> knownKind,
                   ConvertedRecord& record, long& firstChannel, ConvertedFacts& facts,
                   std::optional<Numbering>& rereadWithKind) {
  record = ConvertedRecord{};
  facts = ConvertedFacts{};
  firstChannel = 0;
  const int timeLineLimit = rules.loadConversion ? 39 : 29;
  // A load conversion falls back on the kind the loader already knows when the file names none.
  const Numbering fallbackKind = rules.secondSpectrum ? Numbering::AsWritten : LoadedFileNumbering();
  if (!rules.secondSpectrum && !rules.loadConversion) knownKind = fallbackKind;
  const Numbering assumedKind = knownKind.value_or(fallbackKind);
  FactsFinder finder(facts);
  // One pass over the answer, served from large blocks: a 16,384-channel record is as many lines.
  BufferedLineSource lines(file);
  char line[kAnswerLineLimit + 1];
  auto next = [&](int limit) {
    if (lines.ReadLine(line, limit) != 1) return false;
    finder.See(line);
    return true;
  };
  bool rangeRead = false;
  long rangeFirst = 0, rangeLast = 0;
  std::vector<double> values;
  while (next(kAnswerLineLimit)) {
    if (platform::StartsWithNoCase(line, "$SPEC_ID:")) {
      if (next(kSpecIdLimit)) record.description = line;
    } else if (platform::StartsWithNoCase(line, "$MEAS_TIM:")) {
      if (!next(timeLineLimit)) continue;
      record.timesFound = true;
      record.liveTime = platform::Atof(line);
      const char* space = std::strchr(line, ' ');
      record.realTime = space != nullptr ? platform::Atof(space + 1) : 0.0;
    } else if (platform::StartsWithNoCase(line, "$DATE_MEA:")) {
      if (!next(timeLineLimit) || std::strlen(line) <= 12) continue;
      const std::string_view value = line;
      const size_t space = value.find(' ');
      if (space == std::string_view::npos) continue;
      record.date = std::string(value.substr(0, space));
      std::string time(value.substr(space + 1, 11));
      if (time.size() >= 10 && (time[9] == 'm' || time[9] == 'M')) time.resize(10);
      record.time = time;
    } else if (platform::StartsWithNoCase(line, "$ENER_FIT:")) {
      if (!next(kValueLineLimit)) continue;
      record.fitFound = true;
      record.coeffs = {};
      ReadSpacedNumbers(line, record.coeffs.data(), 5);
    } else if (platform::StartsWithNoCase(line, "Neutrons")) {
      const char* colon = std::strchr(line, ':');
      const std::string_view after = colon != nullptr ? std::string_view(colon + 1) : std::string_view();
      if (platform::EqualsNoCase(after.substr(0, 3), " NO")) continue;
      record.neutronCounts = platform::Atof(after);
      record.neutronTime = record.realTime > 0.02 ? record.realTime : record.liveTime > 0.02 ? record.liveTime : 0.0;
      record.neutronsPresent = true;
    } else if (platform::StartsWithNoCase(line, "Parent file type:")) {
      record.parentType = line;
    } else if (platform::StartsWithNoCase(line, "$DATA:")) {
      record.dataFound = true;
      if (!next(kRangeLineLimit)) continue;
      rangeFirst = platform::Atol(line);
      const char* space = std::strchr(line, ' ');
      rangeLast = space != nullptr ? platform::Atol(space + 1) : 0;
      firstChannel = rangeFirst;
      if (!rules.loadConversion && !rules.secondSpectrum && rangeFirst > 1) return SpeParse::FirstChannelAboveOne;
      rangeRead = true;
      const DataRange range = PlaceRange(rangeFirst, rangeLast, rules, assumedKind);
      record.truncated = record.truncated || range.truncated;
      values.clear();
      values.reserve(static_cast<size_t>(range.count));
      CProgressBarDlg* progress = rules.loadConversion ? g_ProgressDialog : nullptr;
      for (long k = 0; k < range.count && next(kValueLineLimit); ++k) {
        values.push_back(platform::Atof(line));
        if (progress != nullptr) progress->SetProgress(ConversionProgress(static_cast<int>(k + 1), static_cast<int>(range.count), g_RecordCount));
      }
    }
  }
  if (rangeRead) {
    const std::string& named = facts.parentTypeFound ? facts.parentType : record.parentType;
    const Numbering kind = knownKind.has_value() ? *knownKind : named.empty() ? fallbackKind : KindNumbering(named);
    const DataRange range = PlaceRange(rangeFirst, rangeLast, rules, kind);
    // A range the library does not write, in a file whose kind shifts it, takes another number of
    // lines: read it again knowing the kind.
    if (range.count != PlaceRange(rangeFirst, rangeLast, rules, assumedKind).count) {
      rereadWithKind = kind;
      return SpeParse::Parsed;
    }
    record.first = range.first;
    record.last = range.last;
    const long channels = kind == Numbering::FromChannelOne ? range.first + range.count : range.count;
    record.count = static_cast<int>(std::max<long>(channels, 2));
    record.counts.assign(static_cast<size_t>(std::max(range.first + range.count, range.last + 1)), 0.0);
    std::copy(values.begin(), values.end(), record.counts.begin() + range.first);
    record.channelsRead = range.count >= 2 && !(rules.loadConversion && range.first >= range.last);
    if (!record.channelsRead) {
      record.first = 0;
      record.last = 1;
      record.count = 2;
      record.counts.assign(2, 0.0);
    }
  }
  record.counts.resize(static_cast<size_t>(std::max(record.count, 2)), 0.0);
  return SpeParse::Parsed;
}

}  // namespace

SpeParse ParseConvertedSpe(const std::string& path, const SpeParseRules& rules, ConvertedRecord& record,
                           long& firstChannel, ConvertedFacts* facts) {
  record = ConvertedRecord{};
  firstChannel = 0;
  ConvertedFacts found;
  platform::File file;
  if (!file.OpenRegular(path)) return SpeParse::CannotOpen;
  std::optional<Numbering> rereadWithKind;
  SpeParse result = ParsePass(file, rules, std::nullopt, record, firstChannel, found, rereadWithKind);
  if (rereadWithKind.has_value() && file.Seek(0)) {
    std::optional<Numbering> again;
    result = ParsePass(file, rules, rereadWithKind, record, firstChannel, found, again);
  }
  if (facts != nullptr) *facts = std::move(found);
  return result;
}

void StoreConvertedRecord(const ConvertedRecord& record) {
  // The alarm level the loader set for the file (a Detective's report) stays in force.
  const double alarmLevel = g_NeutronAlarmLevel;
  ResetReadResult();
  g_ReadNeutronAlarmLevel = alarmLevel;
  const int channels = std::min<int>({record.count, kMaxDisplayedChannels, static_cast<int>(record.counts.size())});
  for (int k = 0; k < channels; ++k) g_ReadCounts[k + 1] = record.counts[static_cast<size_t>(k)];
  g_ReadChannelCount = channels;
  g_ReadLiveTime = record.liveTime;
  g_ReadRealTime = record.realTime;
  g_ReadStartDate = record.date;
  g_ReadStartTime = record.time;
  g_ReadRemark = record.description;
  for (int i = 0; i < 5; ++i) g_ReadCalibCoeffs[4 - i] = record.coeffs[static_cast<size_t>(i)];
  g_ReadNeutronCounts = record.neutronsPresent ? record.neutronCounts : -1.0;
  g_ReadNeutronTime = record.neutronTime;
  g_FileNeutronCounts = record.neutronCounts;
  g_FileNeutronTime = record.neutronTime;
  g_NeutronDataPresent = record.neutronsPresent ? 1 : 0;
  // The library said which times the file itself held; the install would judge by the values.
  const int liveTimeRead = g_FileLiveTimeRead;
  const int realTimeRead = g_FileRealTimeRead;
  AcceptReadResult(1);
  g_FileLiveTimeRead = liveTimeRead;
  g_FileRealTimeRead = realTimeRead;
}

RecordConversion ConvertRecordWithLibrary(int record) {
  auto fail = [](const std::string& text) {
    platform::Host().MessageBox(text, "", platform::MB_OK);
    return RecordConversion::FailedWithMessage;
  };
  if (HasLineBreak(g_CurrentFilePath)) return RecordConversion::FailedSilently;
  bool libraryMissing = false;
  ReadAnyWriteSpeFn run = Bind(libraryMissing);
  if (libraryMissing) return fail("Error 101G: Internal Morvil Error.");
  if (run == nullptr) return fail("ERROR 102G: Internal Morvil Error.");
  if (WriteJobWithRetries(record, 2, 500) != JobWrite::Written) return fail("Error 108GG: Could Not Create MorvilDll.ini");
  const std::string job = WorkPath(kMorvilJobFileName);
  if (IsFailedPath()) {
    platform::DeleteFile(job);
    return RecordConversion::FailedSilently;
  }
  const bool ownProgress = g_ConvertedFromXml == 1 && g_ProgressDialog == nullptr && !Quiet();
  if (ownProgress) g_ProgressDialog = new CProgressBarDlg();
  run();
  // Every way out from here closes the window it opened and removes the job.
  auto finish = [&](RecordConversion result) {
    if (ownProgress) CloseProgressWindow();
    platform::DeleteFile(job);
    return result;
  };

  platform::File answer;
  if (!answer.OpenRegular(job)) {
    WaitTicks(500);
    if (!answer.OpenRegular(job)) return finish(fail("Error 108G: Could Not Read MorvilDll.ini"));
  }
  const bool recordError = AnswerReportsRecordError(answer);
  answer.Close();
  ConvertedRecord converted;
  if (recordError) {
    g_MorvilFailedPath = g_CurrentFilePath;
    platform::Host().MessageBox(platform::FormatPrintf("Error reading spectrum #%ld", static_cast<long>(record)), "",
                                platform::MB_OK);
    AdvanceOutputName();
  } else {
    SpeParseRules rules;
    rules.loadConversion = false;
    long first = 0;
    const std::string output = WorkPath(g_MorvilOutputPath);
    const SpeParse parsed = ParseConvertedSpe(output, rules, converted, first);
    if (parsed == SpeParse::CannotOpen) return finish(fail("Error 109G: Could Not Open Morvil output file!"));
    // Read: the next conversion writes a new file instead of replacing this one.
    platform::DeleteFile(output);
    if (parsed == SpeParse::FirstChannelAboveOne) {
      return finish(fail(platform::FormatPrintf("ERROR 110G: First channel is: %ld", first)));
    }
    if (converted.truncated) PostMessageLine("WARNING> Truncating data to 32k");
    if (platform::ToUpper(g_FileInstrumentInfo).find("PFPA") != std::string::npos) {
      converted.coeffs[0] = -13.5;
      converted.coeffs[1] = 3.03;
    }
  }
  // Labelled as the opening labels record 1: stepping to a record, or back to record 1, shows its
  // description in the form the opening showed.
  bool labelled = false;
  converted.description = DescribeConvertedRecord(converted.description, "", labelled);
  StoreConvertedRecord(converted);
  return finish(RecordConversion::Stored);
}

ConversionOutcome ConvertUnclaimedFile(const std::string& refusal, ConvertedRecord& record) {
  return LoadConversion(refusal).Run(record);
}

MorvilConvertExport BindMorvilLibrary(bool& libraryMissing) { return Bind(libraryMissing); }

void FreeMorvilLibrary() {
  if (g_MorvilLoaded == 0) return;
  LibraryConversion() = nullptr;
  Binding()->Free();
  g_MorvilLoaded = 0;
}

int ShowLibraryMessage(const char* text, const char* caption) {
  const int answer = platform::Host().MessageBox(text != nullptr ? text : "", caption != nullptr ? caption : "",
                                                 platform::MB_OK | platform::MB_ICONINFORMATION);
  return answer == platform::IDOK ? 1 : 0;
}
