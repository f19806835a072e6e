// The IAEA SPE writer: one record layout, written from the read result (batch runs) or from the
// displayed spectrum (the interactive save), each source with its own number formats.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "writers/WriterOutput.h"

// The longest description line its reader takes back, in characters.
inline constexpr size_t kSpeDescriptionLength = 255;

// Everything one SPE record holds, already taken out of its source.
struct SpeRecord {
  // Number formats and rules: the interactive source writes the calibration "%.3f %.6f ..." with
  // five terms for a quartic form and its neutrons as "%f  (total)"; the batch source writes
  // "%.4f %.5f ..." with five terms when the cubic or quartic term is non-zero and "%.4f  (total)".
  bool interactive = false;
  std::string title;
  double liveTime = 0.0;
  double realTime = 0.0;
  std::string date;  // "mm/dd/yyyy" (SpeDateText)
  std::string time;
  std::vector<double> counts;            // channel c at element c
  std::array<double, 5> calibration{};   // offset, gain, x^2, x^3, x^4
  bool fiveTerms = false;
  std::array<double, 3> shape{};         // c0, c1, c2
  std::vector<std::array<double, 2>> deviationPairs;  // energy, deviation; written when present
  bool deviationPairsOn = false;
  std::vector<double> channelEnergies;   // empty: none
  bool boundaryEnergies = false;
  int icdType = 0;
  bool neutrons = false;                 // write "$NEUTRONS:"
  double neutronCounts = 0.0;
  double neutronTime = 0.0;
  double latitude = 0.0, longitude = 0.0, elevation = 0.0;
  struct Label {
    double position = 0.0;  // channel
    std::string text;
  };
  std::vector<Label> labels;  // in the order written
};

struct PeakLabel;

// A date text of any form as "$DATE_MEA:" writes it, month/day/year with a four-digit year;
// "00/00/2000" when the text cannot be read.
std::string SpeDateText(std::string_view date);

// The start time as the file writes it: the clock as `time` has it, then its zone whole ("Z",
// "-05:00"): the one the reader kept for this start, or the text's own when it is whole.  A zone
// known only cut ("+05") or marked is left out.  `date` is the start date as the record has it.
std::string SpeTimeText(std::string_view date, std::string_view time);

// The record's text, lines ending CR LF, from "$SPEC_ID:" to "$ENDRECORD:".
std::string FormatSpeRecord(const SpeRecord& record);

// The read result as the batch source gives it: times below 0.031 s become 0 and the formatted
// date is stored back, in the read result itself.  The position is that of sample
// g_CurrentRecord in the time series.
SpeRecord SpeRecordFromReadResult();

// Writes the read result as one SPE record: mode 0 creates or replaces the file, 1 appends the
// record.  0 when written; -1 when the file could not be written (tried twice, 400 ms apart), the
// file then being as it was.
int WriteIaeaSpeFile(WriterRequest request);

// The order in which peak labels are written: strongest peak first by the displayed spectrum's
// count at each label's channel (channel c at element c of `counts`), descriptive labels (long
// texts, X-ray, Compton, scatter and escape notes, texts with a comma after the first character)
// weighing 1.0, ties to the lowest label number.  Every label's number appears once.
std::vector<int> PeakLabelWriteOrder(const PeakLabel* labels, int count, const double* counts, int channels);

// The displayed spectrum as the interactive save gives it: the displayed record's description,
// times, date and time boxes, calibration and neutrons, written as they stand; the formatted date
// is stored back into the read result's start date.  Peak labels are included, strongest first,
// when they are shown and `withLabels` is set.
SpeRecord SpeRecordFromDisplay(bool withLabels);

// The interactive save of the displayed spectrum as one SPE record: a replace or (append) a record
// added to the file.  When peak labels are shown it first asks whether to save them too.  An
// append that fails is tried once more after 400 ms; a failure shows the system's error text
// under "Error 710: Could Not Save Data" and gives false, the file then as it was.
bool SaveDisplayedSpeFile(const std::string& path, bool append);
