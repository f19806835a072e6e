// The TALMIR PCF writer: the read result as one spectrum of a PCF file, in a new file or added to
// an existing one.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "writers/WriterOutput.h"

// The longest title a save writes into the 60-byte title field.
inline constexpr size_t kPcfTitleLength = 59;

// What a save names when `PcfMovesTime`.
inline constexpr const char* kPcfTimesNotKept =
    "live and real times to the millisecond (its 4-byte numbers hold seven digits)";
// True when the file's 4-byte number moves a time of `seconds` by a millisecond or more.
bool PcfMovesTime(double seconds);

// The channel values of the read result the file's 4-byte numbers do not hold exactly, which it
// keeps rounded (whole counts to 16,777,216 and fractions such as 0.5 it holds), and what a save
// names for them: "every digit of N channel value(s) (written rounded ...)".
long PcfRoundedValues();
std::string PcfRoundedValuesNotKept(long values);
// True when the file's 4-byte number rounds the read result's neutron count, and what a save names.
bool PcfRoundsNeutrons();
// True when the read result's neutron count is above 0 and the file's 0.2001 or less, which the
// file holds as 0; what a save names for it.
bool PcfZeroesNeutrons();
inline constexpr const char* kPcfSmallNeutronsNotKept = "neutron counts of 0.2001 or less (written as 0)";
inline constexpr const char* kPcfNeutronsNotKept =
    "every digit of the neutron count (written rounded to its 4-byte number's seven digits)";

// 256-byte records per spectrum for n channels: one header and the data, at least 2.
int PcfRecordsPerSpectrum(int channels);

// The full-scale coefficients c0..c3 of E(x), x = k / n the lower edge of channel k as a fraction
// of the n channels, from offset a, gain b, quadratic q and cubic d per channel.
std::array<double, 4> PcfFullScaleCoefficients(double a, double b, double q, double d, int channels);
// The four calibration fields as the file holds them: the full-scale form, which every reader
// takes, wherever this program's reader takes it back as that form (`PcfTermsAreFullRange`);
// else (a low range over few channels) the per-channel form (a, b, q, d), which this program
// reads back as written and other readers as the whole range.
std::array<double, 4> PcfCalibrationFields(double a, double b, double q, double d, int channels);
// What a write of the read result's calibration over `channels` channels names when it holds the
// per-channel form; empty when it holds the full-scale form.
std::string PcfCalibrationNotKept(int channels);

// The start date as the file holds it: year-month-day where the text is a real day.
std::string PcfStartDate();
// The digits of the start's fraction of a second that the 23-character date-and-time field keeps
// when it cuts some that are not 0; -1 when it cuts none.  What a save names for them.
int PcfStartFractionDigitsKept();
std::string PcfStartFractionNotKept(int digits);

// What `WritePcfFile` answers when it adds nothing because the spectrum's deviation pairs are not
// the file's: the layout holds one list for all the spectra of a file.
inline constexpr int kPcfOtherPairs = -1;

// Mode 1 creates or replaces the file with this one spectrum; mode 0 adds it to an existing PCF
// file.  1 when written; 11 when added but cut to the file's narrower spectra (outside batch runs);
// kPcfOtherPairs when not added for its deviation pairs; 0 when nothing was written: the file could
// not be written, is not a PCF file to add to, or the mode is another.  A failed or refused write
// leaves the file as it was.
int WritePcfFile(WriterRequest request);
