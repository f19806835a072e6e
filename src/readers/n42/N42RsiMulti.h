// The multi-sample Radiation Solutions reader (SpectrumReader::ReadN42RsiMulti): a record per
// DetectorData block, read as the sum of the selected gamma detectors' spectra re-binned onto the
// file's calibration, with the selected neutron detectors' counts.  The open keeps the detector
// lists, the calibration table and the file calibration in g_RsiMulti for the reads of that file.
#pragma once

#include "load/SpectrumReader.h"
#include "readers/n42/N42Rsi.h"

// Detectors of a kind that have count-rate series of their own.
inline constexpr int kRsiSeriesDetectors = 8;

int RsiMultiDetect(SpectrumReader& reader, ReaderFrame& frame);
int RsiMultiOpen(SpectrumReader& reader, ReaderFrame& frame);
// READER_READ, READER_READ_SECOND and READER_READ_FOR_SUM of the request's sample (`record` at
// `position`).
int RsiMultiRead(SpectrumReader& reader, ReaderFrame& frame, const ReaderRequest& request);
// READER_READ_FOR_CHART: the energy-window rates of the request's sample.
int RsiMultiChart(SpectrumReader& reader, ReaderFrame& frame, const ReaderRequest& request);
