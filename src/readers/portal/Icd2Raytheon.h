// The reader of Raytheon ICD2 portal files (SpectrumReader::ReadN42Icd2Raytheon): one file per
// occupancy, each summed spectrum block giving two records, its background (stored at the negated
// block position) and its foreground.  The reads keep the last record's calibration and channel
// count per slot (g_Icd2RaytheonSlots: 1 primary, 2 second spectrum), cleared by the slot's open,
// for the records that give none.
#pragma once

#include "load/SpectrumReader.h"

inline constexpr const char* kIcd2RaytheonDevicePath = "RAYTHEON/ICD2/NAI/";

int Icd2RaytheonDetect(SpectrumReader& reader, ReaderFrame& frame);
int Icd2RaytheonOpen(SpectrumReader& reader, ReaderFrame& frame, const ReaderRequest& request);
int Icd2RaytheonRead(SpectrumReader& reader, ReaderFrame& frame, const ReaderRequest& request);
