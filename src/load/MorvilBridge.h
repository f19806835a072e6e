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
};

enum class SpeParse { Parsed, CannotOpen, FirstChannelAboveOne };

struct SpeParseRules {
  bool loadConversion = true;  // else record navigation's rules
  bool libraryFile = false;    // the file is one of the program's library spectrum files
};

// Parses the library's SPE output.  `firstChannel` receives the first channel of "$DATA:" (for the
// navigation's refusal message).  Every channel write stays inside the record.
SpeParse ParseConvertedSpe(const std::string& path, const SpeParseRules& rules, ConvertedRecord& record,
                           long& firstChannel);

// ---- The load conversion ------------------------------------------------------------------------

enum class ConversionOutcome { Converted, Failed };

// Runs the load conversion for g_CurrentFilePath; `refusal` is the loader's message for a file
// nothing can read.  On Converted `record` holds record 1 and the
// library stays loaded for the caller to free; on Failed the load has ended (message unless quiet,
// display reset, g_Busy 0, a quiet load -1).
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
// in quiet loads; it frees the library after the call and leaves g_Busy as it found it.
RecordConversion ConvertRecordWithLibrary(int record);

// Frees the library when it is loaded.
void FreeMorvilLibrary();

// Loads the library when it is not loaded (once per run; only this run's own copy), gives it the
// data folder and returns its conversion export, nullptr when it has none.  `libraryMissing` says
// that the library could not be loaded at all.
using MorvilConvertExport = void (*)();
MorvilConvertExport BindMorvilLibrary(bool& libraryMissing);

// The progress position after `value` values of `count` read, with `records` records in the file.
int ConversionProgress(int value, int count, int records);

// The program's side of the library's message boxes: an information box with OK; 1 when it was
// closed with OK, else 0.  The executable exports it to the library as MorvilHostMessage.
int ShowLibraryMessage(const char* text, const char* caption);
