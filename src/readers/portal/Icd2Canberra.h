// The Canberra ICD2 portal reader: N42 files a portal monitor of that maker writes per occupancy,
// a background measurement followed by samples of one spectrum per gamma detector and one count
// list per neutron detector.  Record 1 is the background, records 2 on the samples as the first
// gamma detector's Item spectra mark them; each record is read as the selected gamma detectors
// re-binned onto one energy scale and summed, and the reads install slot 1 themselves.
//
// Detectors are counted from 1 as the detector tables hold them.
#pragma once

#include "load/SpectrumReader.h"

namespace icd2c {

inline constexpr int kGammaDetectorLimit = 16;
inline constexpr int kNeutronDetectorLimit = 12;
inline constexpr int kRecordLimit = 99999;
inline constexpr int kStageChannels = 8192;   // both sides of the re-binning stage
inline constexpr double kDefaultGain = 0.3665;  // keV per channel without a calibration in the file

// READER_DETECT, READER_INFO and READER_OPEN (Icd2CanberraOpen.cpp).
int Detect(SpectrumReader& reader, ReaderFrame& frame);
int Info(SpectrumReader& reader, ReaderFrame& frame);
int Open(SpectrumReader& reader, ReaderFrame& frame);
// The record reads of modes 3, 4 and 6 (Icd2CanberraRead.cpp).
int ReadRecord(SpectrumReader& reader, ReaderFrame& frame, int mode, int record);

// An offset-first coefficient list into the stage's order (x^4, x^3, x^2, gain, offset): offset,
// gain and x^2 only, an x^2 of exactly 0.001 taken as none.
void TakeCoefficients(std::string_view text, double out[5]);

}  // namespace icd2c
