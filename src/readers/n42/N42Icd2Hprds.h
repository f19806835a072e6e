// The reader of ICD2 HPRDS files (SpectrumReader::ReadN42Icd2Hprds): N42 files of hand-held
// radiation detection systems whose ThisDataFormat says "ICD2/HPRDS".  A record is one gamma
// spectrum; the neutron spectrum after it gives the record's neutron counts.
//
// What an open gathers for the reads is kept per slot (g_Icd2HprdsSlots: 1 primary, 2 second
// spectrum, each with the path it scanned), so opening a second spectrum never changes what the
// primary file's records read; a read takes the slot whose open scanned its path.
#pragma once

#include "load/SpectrumReader.h"

int Icd2HprdsDetect(SpectrumReader& reader, ReaderFrame& frame);
int Icd2HprdsInfo(SpectrumReader& reader, ReaderFrame& frame);
int Icd2HprdsOpen(SpectrumReader& reader, ReaderFrame& frame, const ShortReaderRequest& request);
int Icd2HprdsRead(SpectrumReader& reader, ReaderFrame& frame, const ShortReaderRequest& request);
