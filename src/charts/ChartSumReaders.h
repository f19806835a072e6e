// Which summing read the chart's SUM uses for the loaded file, and the summing read of files the
// multi-record module opened.
#pragma once

#include "charts/ChartSum.h"

struct SpectrumRecord;

// The summing read of the loaded file's reader, chosen by the reader that loaded it and the
// system type, or an empty function for a file whose summing read is not available here.
SumSampleReader SumReaderForLoadedFile();

// The module's answer `result` for one record taken over into summing slot 1: its counts, times,
// neutron counts (-1 when it has none) and start date and time.  False, with the slot emptied,
// when the module failed or its counts do not fit.
bool TakeOverModuleRecord(const SpectrumRecord& record, int result);
// Record s read through the multi-record module into summing slot 1.
int ModuleSumRead(int sample);
