// The second spectrum's use of the conversion library: asking it how many records a file no reader
// claims holds, converting one record into the SPE output file, and reading that file into the
// second spectrum.
#pragma once

#include <string>
#include <vector>

// What the second spectrum takes from the library's SPE output.
struct SecondRefData {
  double liveTime = 0.0;
  double realTime = 0.0;
  long first = 0;
  long last = 0;
  int channelCount = 2;
  bool loaded = false;  // a range of at least two channels
  // Channel c at element c: the file's own numbering, but from channel 0 for the kinds of file
  // whose first stored value is the detector's channel 0 (as the loaded spectrum).
  std::vector<double> counts;
  bool gr135 = false, gr130 = false, ortecChn = false, interceptor = false;
  std::string parentType;  // the last "Parent file type:" line, upper-cased
  bool neutronsGiven = false;
  double neutronCounts = 0.0;
  bool fitFound = false;
  double fit[5] = {};  // offset, gain, x^2, x^3, x^4
};

enum class RefDataParse { Parsed, CannotOpen, NoData };

// Parses the output file; every value lands inside the second spectrum's capacity.
RefDataParse ParseSecondRefData(const std::string& path, SecondRefData& data);

// The chain's last row: the library's record count for g_SecondReadPath, 0 when it has none (or
// the exchange failed; its own errors are shown).
int CountRecordsWithLibrary();

// What tells a file's content changed without reading it: its size when it opens for reading (-1
// when it does not) and its modification time.
std::string SecondFileStamp(const std::string& path);
// True when the conversion library refused `path` before and the file is as it was then.
bool RefusedBeforeAndUnchanged(const std::string& path);

// Converts record `record` of `path` and reads it into the second spectrum (times, counts,
// calibration, neutrons, device path).  False when the round trip failed; its message is shown.
bool ConvertSecondRecord(const std::string& path, const std::string& name, int record);
