// The reader of ICD1 HPRDS files of ORTEC instruments (SpectrumReader::ReadN42Icd1Ortec): N42
// documents whose ThisDataFormat says "ICD1/HPRDS" and whose Manufacturer begins "ORTEC".  A
// record is one Measurement: a gamma spectrum and optionally a neutron spectrum.  The energy
// calibrations stand once per file, each with an ID the gamma spectra name; an open keeps them in
// its mode's table (g_Icd1OrtecCalibTables) for the reads that follow.
//
// A file whose measurements are one-second spectra is a survey: detection marks it
// (g_OneSecondSurveyFound), the loader asks which spectra to keep (g_SurveyChoice: 1 the
// significant ones, 2 the one-second ones, 3 both), and the open counts only those.
#pragma once

#include <string>

#include "load/SpectrumReader.h"
#include "readers/common/N42TagScanner.h"

// The shared pieces of the open and the read.
namespace icd1ortec {

// 1 gamma, 2 neutron, 0 another spectrum.
int DetectorKind(const std::string& spectrumTag);
// A Coordinates start tag not marked bad: up to three numbers of its text into latitude,
// longitude and elevation; false (nothing written) with fewer than two.
bool ReadCoordinates(N42TagScanner& scan, double out[3], int& taken);
// The gamma channel list of the ChannelData tag the scanner stands on, when the next tag is
// exactly "<Data>": into g_ReadCounts from element 1; the channel count, -1 without "<Data>".
// `sum`, when given, gets the sum of the counts.
int ReadGammaChannels(N42TagScanner& scan, double* sum);

int Detect(SpectrumReader& reader, ReaderFrame& frame);
int Open(SpectrumReader& reader, ReaderFrame& frame, int mode);
int Read(SpectrumReader& reader, ReaderFrame& frame, const ReaderRequest& request);

}  // namespace icd1ortec
