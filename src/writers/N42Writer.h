// The N42 2011 writer: one step of building an N42.42-2011 XML file per call.
#pragma once

#include <string>
#include <string_view>

#include "writers/WriterOutput.h"

// Channel values in counted-zeroes form: a run of k zeros as "0 k ", whole values as integers,
// each item followed by a blank.
std::string N42CountedZeroes(const double* counts, int channels);
// The same values one per channel, zeros included, for spectra that hold values below 0.
std::string N42PlainValues(const double* counts, int channels);

// A start date as year-month-day ("%ld-%02ld-%02ld"); a text without two separators close
// together comes back unchanged.  Day-first where a date could be read either way.
std::string N42DateText(std::string_view date);

// The start as xs:dateTime ("2015-10-12T15:16:38", "...T12:50:00.0Z", "...T10:15:30-04:00"): the
// date as N42DateText rewrites it, the time in 24 hours with its zone, if any, right after it; a
// date without a readable time at midnight.  Empty when the date is not a real day (a file that
// has none says "NA"): the element is then left out rather than filled with text that is no date.
// xs:dateTime has no second 60: a start at a leap second (23:59:60) is written as the instant
// the clock reads next, 00:00:00 of the next day, with its fraction and zone.
std::string N42StartDateTime(std::string_view date, std::string_view time);
// The first channel of a table of channel boundaries (`count` entries) whose upper boundary lies
// below its lower one, or -1 when they never fall.  The readers refuse such a table and show the
// polynomial; what a save names for it.
int BoundariesFallAt(const float* boundaries, int count);
std::string TableFallsNotKept(int channel);

// True when the time text is a leap second (23:59:60, with or without a fraction).
bool StartAtLeapSecond(std::string_view time);
// What a save names for a start at a leap second.
inline constexpr const char* kLeapSecondNotKept = "the start's leap second (written as 00:00:00 of the next day)";

// Whether a record's description is one the file gave, not the placeholder a read puts in its place
// ("No Description Provided.", "None") or nothing.
bool HasDescription(std::string_view remark);

// The position of sample `sample` of the time series as the read result's position, which a
// measurement carries when its latitude is not 0.
void SetReadPositionOfSample(int sample);

// Probes an existing file before a measurement is added to it: the number of measurements in it
// (0 or more), with g_N42CloseTagPosition where its closing tag begins and g_N42FileCalibrations
// its energy calibrations; -1 when it cannot be opened, -2 when it is not an N42 2011 file, -3
// when its closing tag is missing or anything but white space follows it.
int ProbeN42v2012File(const std::string& path);
// The same probe of a file already open for reading, from its start.
int ProbeN42v2012File(platform::File& file);

// Mode 0 begins the file (instrument and detectors), 1 adds measurement `index` with its
// calibration, 2 closes the file, 4 probes it (ProbeN42v2012File).  With g_N42AppendInPlace mode 1
// writes in place of the closing tag found by the probe.  0 when written, -1 when the file could
// not be written (tried twice, 400 ms apart; the file then as it was); any other mode does nothing
// and gives 0.
int WriteN42v2012File(WriterRequest request);
