// The identiFINDER SPC writer: the read result as the hand-held identifier's keyword text file.
#pragma once

#include <string>
#include <string_view>

// One channel value as the file writes it: whole numbers as integers, others with three
// significant decimals at most ("12.346", "123.46", "1234.6").
std::string SpcCountText(double value);
// What a save names for the values SpcCountText rounds: the decimals it keeps by the value's size.
inline constexpr const char* kSpcRoundedCounts =
    "channel values' digits beyond three decimals below 100, two below 1000 and one from 1000 on (written rounded)";

// The stop time of a measurement that started at `date` (day.month.year, four-digit year)
// `hour`:`minute`:`second` and lasted `seconds`: the date advanced by the days carried.
struct SpcClock {
  int year = 0, month = 0, day = 0;
  long hour = 0, minute = 0, second = 0;
};
SpcClock SpcStopClock(const SpcClock& start, long seconds);

// The file's text from the read result; changes the read result as the save does (times below
// 0.031 s become 0).
std::string BuildIdentifinderSpcText(std::string_view spectrumName);

// Writes the read result at `path` under the name `spectrumName`.  1 when written; 0 when the file
// could not be written, the old file then being as it was.  No retry.
int WriteIdentifinderSpcFile(std::string path, std::string spectrumName);
