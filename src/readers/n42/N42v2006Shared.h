// Pieces the open scan and the record read of the N42 2006 reader share.
#pragma once

#include <string>

#include "readers/common/N42TagScanner.h"

inline constexpr const char* kDolphinPath = "XMLGENERIC/NUCSAFE/DOLPHIN/";
inline constexpr const char* kIdentifyPath = "XMLGENERIC/NUCSAFE/IDENTIFY/";

// Splits a trimmed text at its first two blanks into up to three parts (the rest of the text
// goes to the last part).
void SplitAtBlanks(const std::string& text, std::string parts[3]);

// The channel data of the ChannelData start tag the scanner stands on, into counts[0 ..
// capacity - 1]; the channel count.  An empty element closed at once gives 3 zero channels; an
// empty one followed by another tag takes the numbers after that tag.  Every channel below the
// count is written; `dirty` is how many leading channels beyond it must read 0 as well (they may
// hold values from before); it becomes what this list may have written, so that many lists in
// one record do not clear the whole capacity each time.  A list that does not fit, or a count
// beyond the channels the display keeps, notes the cut in the read status.
int ReadChannelData(N42TagScanner& scan, double* counts, int capacity, int& dirty);

// A spectrum tag that never starts a record: a SpectrumID attribute, the word SPECTRUM in quotes,
// raw-spectrum marks, neutron and GM-tube spectra, numbered samples of a named detector.
bool IsGenericNonRecordSpectrum(const std::string& up);

// The analysis results after an RPM8 record: when the next tag opens AnalysisResults, the nuclide
// names up to its end join `list` (emptied first).
void ReadSaicAnalysisResults(N42TagScanner& scan, std::string& list);
