// The writing dispatch: linearises non-polynomial energy scales, then hands the record to the
// writer of the chosen format caption.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "morvil/Spectrum.h"
#include "morvil/rtl/Rtl.h"

namespace morvil {

inline constexpr const char* kCaptionIaeaSpe = "IAEA SPE (*.spe)";
inline constexpr const char* kCouldNotSave = "Could not save to file ";

// The answer of a save at `path` that failed for `why` (the failure's text): "Could not save to file
// P: why", or "Could not save to file P" alone when `why` is empty or already says that.
std::string CouldNotSaveText(const std::string& path, const std::string& why);

// A value a writer's layout cannot hold: the save fails and its message names the value.
class UnwritableValue : public SaveRefused {
 public:
  using SaveRefused::SaveRefused;
};

// `value` rounded to a whole number (halves to even) for a writer's integer field; UnwritableValue,
// naming `what` and the value, when no 64-bit integer holds it.
int64_t WholeValueForFile(double value, const std::string& what);
// `value` rounded to a whole number in decimal, however large (an answer is text).
std::string WholeNumberText(double value);

// Writes `s` as `caption` at `path` (its extension replaced by the format's).  A failure, or a
// caption no writer handles, replaces `pendingError` with CouldNotSaveText: the path and why.  Calibration terms the format cannot hold are
// warned of in the record.
void SaveSpectrumInFormat(const std::string& caption, const std::string& path, TSpectrum& s,
                          std::string& pendingError);
void RebinToLinear(TSpectrum& s, int channels, double maxEnergy);
// "a.spe", record 7 of several -> "a-007.spe"; unchanged for a one-record file.
void MakeRecordOutputName(std::string& path, int recordCount, int recordNumber);
// Runs one writer; MorvilError when it raised one or reported a problem in the record's error
// fields.
void RunWriter(void (*writer)(TSpectrum&), TSpectrum& s);
// Whether the format of `caption` keeps every record of a file in one output file.
bool KeepsEveryRecord(const std::string& caption);
// The captions of every format the library writes, in the dispatch's order.
std::vector<std::string> WriterCaptions();

}  // namespace morvil
