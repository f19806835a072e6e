// The RPM portal reader: N42 files of SAIC and Nucsafe radiation portal monitors.  A file holds up
// to nine runs of the portal (and perhaps one hand-held identifier's measurement); the selected
// run is a series of samples, each a record whose channels are the portal's gross-count windows
// summed over the selected gamma detectors.  Record 1 is the run's background.
#pragma once

#include <cstdint>
#include <string>

#include "load/SpectrumReader.h"

namespace rpm {

inline constexpr int kRunLimit = 9;
inline constexpr int kGammaCap = 32;
inline constexpr int kNeutronCap = 22;
inline constexpr int kSeriesDetectors = 8;
inline constexpr int kSummedDetectors = 9;
inline constexpr int kWindowSums = 20;
inline constexpr int kSampleCap = 99000;
inline constexpr int kOccupiedCap = 9999;
inline constexpr size_t kGrossText = 60000;

enum class Dialect { None, Saic, Nucsafe };
// The dialect an identity text (InstrumentType then InstrumentID) names.
Dialect DialectOf(const std::string& identity);
inline int ChannelsOf(Dialect d) { return d == Dialect::Saic ? 9 : d == Dialect::Nucsafe ? 6 : 2; }
inline double SampleTimeOf(Dialect d) { return d == Dialect::Nucsafe ? 1.0 : 0.1; }

// The detector name of a DetectorMeasurement tag as written: up to the next double quote, or for a
// SAIC gamma detector up to the comma before its window.
std::string DetectorNameOf(const std::string& raw, bool saicGamma);
// Date and time texts of a StartTime element ("2011-03-04T05:06:07Z" gives 2011-03-04, "05:06:07 Z").
void SplitStartTime(const std::string& text, std::string& date, std::string& time);

// Moves to the selected run's first tag, finding this file's runs again when the ones held are not its own.
void SeekRunStart(SpectrumReader& reader, ReaderFrame& frame, const std::string& path);

int Detect(SpectrumReader& reader, ReaderFrame& frame, const std::string& path);
int Info(SpectrumReader& reader, ReaderFrame& frame, const std::string& path);
int Open(SpectrumReader& reader, ReaderFrame& frame, const std::string& path);
int ReadRecord(SpectrumReader& reader, ReaderFrame& frame, const std::string& path, int mode, int record);

}  // namespace rpm
