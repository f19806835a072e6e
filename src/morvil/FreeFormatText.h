// Pieces the plain-text formats of the conversion library share: a text file as lines, a
// free-format number stream over them, the refusal of a spectrum longer than the record, and
// the count form of the channel-per-line writers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "morvil/Spectrum.h"
#include "morvil/rtl/IniFile.h"

namespace morvil {


// Blank-separated numbers read across lines, as a free-format read does: line ends are blanks,
// and a token that does not convert is consumed all the same.
class NumberStream {
 public:
  NumberStream(const std::vector<std::string>& lines, size_t firstLine, std::string separators = " \t");
  // False at the end of the text.  Otherwise the token is consumed and `converted` tells whether
  // `value` holds it.
  bool Next(double& value, bool& converted);
  bool AtEnd();

 private:
  bool SkipSeparators();
  const std::vector<std::string>& lines_;
  size_t line_;
  size_t column_ = 0;
  std::string separators_;
};

// Marks the record unreadable because the file holds more channels than the record does.
void RefuseChannelCount(TSpectrum& s, int64_t channels);
// Stores `count` in channel `channel`; refuses the file (false) past the record's last channel.
bool PutCountOrRefuse(TSpectrum& s, int64_t channel, double count);

// A whole count as an integer, any other with three decimals, or with the digits it takes to read
// back as the same count where three decimals would not.
std::string CountValueText(double count);
bool IsWholeCount(double count);

// Where a writer's output replaces an existing file: the file it must never overwrite.
const std::string& WriterSource(const TSpectrum& s);

}  // namespace morvil
