// The readers of Radiation Solutions N42 files: the single-measurement reader
// (SpectrumReader::ReadN42Rsi, a record per ChannelData) and the multi-sample reader
// (SpectrumReader::ReadN42RsiMulti, a record per DetectorData).  Both see the same document: an
// XML declaration, the root "<N42InstrumentData ", the maker's InstrumentInformation with
// "Radiation Solutions Inc." as Manufacturer, energy calibrations named by an ID that each
// Spectrum's CalibrationIDs attribute refers to, and DetectorMeasurement blocks of gamma and
// neutron detectors.  What both take from that document is here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "load/SpectrumReader.h"
#include "readers/common/N42TagScanner.h"
#include "stores/ReadResultStores.h"

namespace rsi {

// A record position of the single-measurement reader: its gamma detector tag's file position plus
// this step for each spectrum of that detector before it.
inline constexpr int64_t kSpectrumStep = 100000000;
// Spectra of one detector measurement a position can name (the step taken 0 .. 10 times).
inline constexpr int kSpectraPerDetector = 11;

// Detection up to the maker: an XML declaration, the second tag the root "<N42InstrumentData ",
// and within the next 10 tags an InstrumentInformation block whose Manufacturer text holds
// "Radiation Solutions Inc.".  The scanner stands after the Manufacturer tag when it answers true.
bool MakerFound(SpectrumReader& reader, ReaderFrame& frame, N42TagScanner& scan);

// Up to three values (latitude, longitude, elevation) of a Coordinates text; the count.
int CoordinateValues(std::string_view text, double out[3]);
// Up to five values (offset, gain, quadratic, cubic, quartic) of a Coefficients text into coeffs
// (memory order x^4 .. offset); the others keep their value.
void CoefficientValues(std::string_view text, double coeffs[5]);
// The entry of `id` in `table`, or null.
const RsiCalibEntry* FindCalibration(const std::vector<RsiCalibEntry>& table, std::string_view id);

// The text between the first double quote (at position 1 or later) at or after `from` and the
// next one; false when either quote is missing.
bool QuotedAfter(std::string_view tag, int from, std::string& value);

}  // namespace rsi

// The single-measurement reader's modes (N42RsiSingle.cpp).
int RsiDetect(SpectrumReader& reader, ReaderFrame& frame);
int RsiOpen(SpectrumReader& reader, ReaderFrame& frame, int mode);
int RsiRead(SpectrumReader& reader, ReaderFrame& frame, int mode, int64_t position);
