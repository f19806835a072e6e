// Readers of comma-separated spectrum exports: RadSMART and Yugo/Cadillac files (one column per
// record), ICS 4000 and NanoSpec files (one spectrum).
#pragma once

#include <string>
#include <string_view>

#include "morvil/LineText.h"
#include "morvil/Spectrum.h"

namespace morvil {

void ReadRadSmartCsv(TSpectrum& s);
void ReadIcs4000Csv(TSpectrum& s);
void ReadNanoSpecCsv(TSpectrum& s);
void ReadYugoCsv(TSpectrum& s);

inline constexpr const char* kCsvStringNotFound = "StringNotFound";

// Field `field` (0 first, trimmed) of the first line holding `label`, commas and tabs separating
// fields and a run of them counting as one; kCsvStringNotFound when no line holds the label, ""
// when the line has fewer fields.
std::string FindCsvField(std::string_view label, int field, const LineText& text);
// The number of fields after the first in line 30, counted the same way (0 for a shorter file).
int CountCsvRecords(const LineText& text);

}  // namespace morvil
