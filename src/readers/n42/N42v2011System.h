// The reader of N42 2011 files from portal, mobile, transportable and network area monitoring
// systems (SpectrumReader::ReadN42v2011System).  One record is one foreground or background
// measurement; its spectrum sums the switched-on gamma detectors, each re-binned onto the file's
// default calibration, and its neutron value sums the switched-on neutron detectors' gross counts.
// The open (N42v2011SystemOpen.cpp) walks the whole file once: detectors, calibrations, record
// positions, the count-rate chart's per-record rates and the file's nuclide results, kept in
// g_N42SystemScan for the reads (N42v2011SystemRead.cpp).
#pragma once

#include "load/SpectrumReader.h"

// The notice and default of a file without a usable calibration.
inline constexpr const char* kN42SystemNoCalibration = "Automatically setting calibration range to 3000 keV.";
inline constexpr double kN42SystemFullScaleKev = 3000.0;
// The neutron alarm level every read reports (counts per second): none in practice.
inline constexpr double kN42SystemNeutronAlarmLevel = 1000000.0;
// Detectors with a count-rate series of their own.
inline constexpr int kN42SystemGammaSeries = 40;
inline constexpr int kN42SystemNeutronSeries = 22;

int N42v2011SystemDetect(SpectrumReader& reader, ReaderFrame& frame);
int N42v2011SystemOpen(SpectrumReader& reader, ReaderFrame& frame);
int N42v2011SystemRead(SpectrumReader& reader, ReaderFrame& frame, const ReaderRequest& request);
