// The program's side of the conversion library: the binding, the job file, the answer and the
// SPE file the library writes.  The load conversion is the loader's last fallback for a file no
// reader claimed; it converts record 1 and leaves it for the loader to install.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// How the program reaches the library.  The real one is platform::DynamicLibrary over the file in
// the data folder; tests give in-process exports instead.
class MorvilBinding {
 public:
  virtual ~MorvilBinding() = default;
  virtual bool Load(const std::string& path) = 0;
  // nullptr when the export is missing or nothing is loaded.
  virtual void* Lookup(const char* name) = 0;
  virtual void Free() = 0;
  // Why the last Load refused the library (which file or folder, why, what to change); "" when it
  // gave no reason.
  virtual std::string Refusal() const { return std::string(); }
};

// Puts `binding` in use (nullptr: the real one) and returns the previous one.
std::unique_ptr<MorvilBinding> SetMorvilBinding(std::unique_ptr<MorvilBinding> binding);

// ---- The job file ----------------------------------------------------------------------------------

struct JobLine {
  std::string key;
  std::string value;
};

enum class JobWrite { Written, Refused, NotCreated };

bool HasLineBreak(std::string_view text);
// Writes "[section]" and one "key=value" line each, CR LF ended.  A key or value with a line break
// is refused before anything is written: it would put a key of its own into the job.
JobWrite WriteJobFile(const std::string& path, const std::string& section, const std::vector<JobLine>& lines);

// ---- The converted record --------------------------------------------------------------------------

inline constexpr int kConvertedChannelLimit = 32900;

struct ConvertedRecord {
  std::string description = "No Description Provided";
  double liveTime = 0.02;
  double realTime = 0.02;
  std::string date = "NA";
  std::string time = "NA";
  long first = 0;
  long last = 2;
  int count = 3;
  std::vector<double> counts = std::vector<double>(3, 0.0);  // channel k (from 0) at element k
  std::array<double, 5> coeffs{};                             // offset, gain, x^2, x^3, x^4
  double neutronCounts = -1.0;
  double neutronTime = 0.0;
  bool neutronsPresent = false;
  // What the file held besides: the keys "$MEAS_TIM:", "$DATA:" and "$ENER_FIT:", a "$DATA:"
  // range that gave channels (else the record has two empty ones), and the last "Parent file
  // type:" line, whole.
  bool timesFound = false;
  bool dataFound = false;
  bool fitFound = false;
  bool channelsRead = false;
  std::string parentType;
  // The range held more values than the record keeps: the caller says so in the Messages pane.
  bool truncated = false;
};

// The "$MORVIL:" block of the library's SPE file, each line looked for after the one before it.
struct ConvertedFacts {
  bool header = false;  // a line "$MORVIL:"
  bool recordCountFound = false;
  int recordCount = 0;  // the number after the first colon of "Number of spectral records..."
  bool timeFlagsFound = false;
  bool liveTimeRead = false;  // the "Live time read..." line holds YES after its first character
  bool realTimeRead = false;  // the line after it does
  bool parentTypeFound = false;
  std::string parentType;  // the whole "Parent file type:" line
};

enum class SpeParse { Parsed, CannotOpen, FirstChannelAboveOne };

struct SpeParseRules {
  bool loadConversion = true;  // else record navigation's rules
  bool libraryFile = false;    // the file is one of the program's library spectrum files
  // The second spectrum's: record navigation's caps, but any first channel is taken, and which
  // kind of file it came from is read from the file itself, not from the loaded file.
  bool secondSpectrum = false;
};

// Parses the library's SPE output in one pass.  `firstChannel` receives the first channel of
// "$DATA:" (for the navigation's refusal message), `facts` (when given) the "$MORVIL:" block.
// The library numbers the values it writes from 1; the record starts at channel 0 and keeps them
// all, except for the kinds whose value k the library took from the file's channel k.  The kind is the
// file's own parent type in a load conversion and for the second spectrum, the loaded file's in
// record navigation.  Every channel write stays inside the record.
SpeParse ParseConvertedSpe(const std::string& path, const SpeParseRules& rules, ConvertedRecord& record,
                           long& firstChannel, ConvertedFacts* facts = nullptr);

// ---- The load conversion ------------------------------------------------------------------------

enum class ConversionOutcome { Converted, Failed };

// Runs the load conversion for g_CurrentFilePath: one library call for record 1, whose answer and
// output give both the facts of the file and the record.  `refusal` is the loader's message for a
// file nothing can read.  On Converted `record` holds record 1; on Failed the load has ended
// (message unless quiet, display reset, g_Busy 0, a quiet load -1).
ConversionOutcome ConvertUnclaimedFile(const std::string& refusal, ConvertedRecord& record);

// Puts a converted record into record slot 1 as a reader's record goes there.
void StoreConvertedRecord(const ConvertedRecord& record);

// ---- A record of a converted file ---------------------------------------------------------------

enum class RecordConversion {
  Stored,             // slot 1 holds the record (a record the library could not read: empty)
  FailedSilently,     // the file is known to be unreadable; nothing was shown
  FailedWithMessage,  // a message said why; slot 1 is unchanged
};

// Converts record `record` of g_CurrentFilePath and stores it in slot 1.  Its messages show also
// in quiet loads; it leaves g_Busy as it found it.
RecordConversion ConvertRecordWithLibrary(int record);

// Unloads the library when it is loaded.  The conversions themselves keep it loaded from its first
// use on: loading and unloading it cost more than a whole conversion.
void FreeMorvilLibrary();

// Loads the library when it is not loaded (once per run; only this run's own copy), gives it this
// copy's work folder (MorvilWorkFolder) and returns its conversion export, nullptr when it has
// none.  The function returned runs the export with the work folder as the current folder (the
// library writes its output there) and puts the caller's folder back.  `libraryMissing` says that the library could not be
// loaded at all.  It stays loaded for the next conversion.
using MorvilConvertExport = void (*)();
MorvilConvertExport BindMorvilLibrary(bool& libraryMissing);

// The folder this running copy gives the library for its job file and outputs: a folder of its own
// under the data folder, named by the process, made 0700 and checked private (owned by the user,
// not a link, like the data folder) at its first use.  Two copies converting at once would
// otherwise read each other's job and spectra.  "" when it cannot be made (the job then cannot be
// written, and the conversion says so).
std::string MorvilWorkFolder();
// `name` in that folder ("" when there is none).
std::string MorvilWorkPath(const std::string& name);

// The progress position after `value` values of `count` read, with `records` records in the file.
int ConversionProgress(int value, int count, int records);

// The program's side of the library's message boxes: an information box with OK; 1 when it was
// closed with OK, else 0.  The executable exports it to the library as MorvilHostMessage.
int ShowLibraryMessage(const char* text, const char* caption);
