// The N42 2011 writer: one step of building an N42.42-2011 XML file per call.
#pragma once

#include <string>
#include <string_view>

#include "writers/WriterOutput.h"

// Channel values in counted-zeroes form: a run of k zeros as "0 k ", whole values as integers,
// each item followed by a blank.
std::string N42CountedZeroes(const double* counts, int channels);

// A start date as year-month-day ("%ld-%02ld-%02ld"); a text without two separators close
// together comes back unchanged.  Day-first where a date could be read either way.
std::string N42DateText(std::string_view date);

// '&', '<', '>' and '"' as XML entities.
std::string N42Escaped(std::string_view text);

// Mode 0 begins the file (instrument and detectors), 1 adds measurement `index` with its
// calibration, 2 closes the file.  0 when written, -1 when the file could not be written (tried
// twice, 400 ms apart; the file then as it was); any other mode does nothing and gives 0.
int WriteN42v2012File(WriterRequest request);
