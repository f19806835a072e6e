// What the module's request handling and its four sub-readers share: the file of one request, the
// line and number readers, and the slot and result helpers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Files.h"
#include "stores/ModuleStores.h"

enum ModuleKind : int {
  kModuleKindNone = 0,
  kModuleKindGrAscii = 3,
  kModuleKindGrAsciiPlus = 4,
  kModuleKindGr135V1 = 6,
  kModuleKindAplLog = 7,
};

// The file one request works on, read through a window of its bytes so that line-by-line reads
// stay cheap.  Fields come only from bytes that were actually read.
class ModuleFile {
 public:
  bool Open(const std::string& path);
  int Error() const { return file_.Error(); }
  int64_t Length() const { return length_; }
  // Up to `bytes` bytes from `position`; fewer at the end of the file, none outside it.
  std::string ReadAt(int64_t position, size_t bytes);

 private:
  platform::File file_;
  int64_t length_ = 0;
  std::string window_;
  int64_t windowStart_ = 0;
};

// What a sub-reader works with in one request.
struct ModuleWork {
  ModuleFile& file;
  ModuleSlot& slot;
  bool showProgress = false;
  bool cut = false;  // the open kept fewer records than the file holds
};

// Reads the line that starts at `position` into g_ModuleLineBuffer (without its line end) and moves
// `position` just after the line end.  A line end is CR, LF, CR LF, LF CR or CR CR LF.  With a
// limit (1 .. 60000) the line is cut at `limit` bytes and the rest skipped to its end; without one
// (0) at most kModuleLineCapacity characters are kept and the rest skipped likewise.  False at the
// end of the file (the buffer emptied) or for a limit above 60000.
bool ReadModuleLine(ModuleFile& file, int64_t& position, int limit);

// Splits a line of numbers separated by blanks, TABs or commas into channels 0, 1, ... of
// g_ModuleCounts ("1.5E+3" is one number); returns the channel count.
int ParseNumberLine(std::string_view text);

// Empties the slot before an open fills it.
void ClearModuleSlot(ModuleSlot& slot);
// Prepares g_ModuleResult before a record of `slot` is read.
void InitRecordResult(const ModuleSlot& slot);
// Makes the four per-record detector tables hold at least `records` rows (zeros where new).
void SizeModuleDetectorTables(int records);
// The progress window's bar at `percent`, when the open was asked to show it.
void StepModuleProgress(const ModuleWork& work, int percent);

// The sub-readers: action 0 probes and opens (-1 when the file is not theirs), n reads record n.
// A result above 0 is success.
int ReadAplLogFile(ModuleWork& work, int action);
int ReadGr135BinaryV1(ModuleWork& work, int action);
int ReadGrAsciiPlus(ModuleWork& work, int action);
int ReadGrAscii(ModuleWork& work, int action);
