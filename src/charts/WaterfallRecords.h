// Records of the loaded file for the waterfall and its export, delivered in the read-result
// store like every other record read.
#pragma once

struct QSR_Record_Data;

namespace waterfall {

// Copies a record of the reader kit (channels, counts, times) into the read-result store; the
// displayed spectrum is not touched.  0 when the record holds no channels, else 1.
int KitRecordToReadResult(const QSR_Record_Data& record);

// Record n of a file the reader kit loaded, read into the read-result store; 0 when the kit
// cannot deliver it.
int ReadKitRecord(int record);

}  // namespace waterfall
