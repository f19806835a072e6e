// Moving a record that a reader read into the second spectrum, and the choice between the
// calibration its file gave and the primary's.
#pragma once

#include "load/SecondChainRow.h"

// Channels the second spectrum's copy-ins keep at most.
inline constexpr int kSecondChannelLimit = 32768;

// The full copy-in from the read result (its channel count is cut to 32768 in the read result too).
void CopyReadSpectrumToSecond();
// The copy-ins of the reader codes' own kinds (capped, plain, quadratic) after a read that
// returned `readResult`; a guarded kind copies nothing when it is 0 or less.
void CopyReadBySecondCode(const SecondCodeRow& row, int readResult);
struct SpectrumRecord;
// The copy-in from an answer of the multi-record module (its channel count is cut to 32768 and a
// full-scale calibration converted, both in the record).
void CopyRecordToSecond(SpectrumRecord& record);
struct QSR_Record_Data;
// Turns a record of the reader kit into the read result (calibration, counts, times, energy
// table, deviation pairs with their two end pairs); at most 98 of its pairs are taken.
void KitRecordToReadResult(const QSR_Record_Data& record);
// Keeps the calibration just copied in as the file's (for "Reset Using Calib. in File").
void SaveSecondFileCalibration();
// Decides whether the second spectrum is shown with its own calibration or the primary's;
// `changed` says whether the two can differ.
void ChooseSecondCalibration(int changed);
// The full-scale polynomial (a, b, c, d over u = (x + 0.5) / n) as offset, gain, x^2 and x^3 terms.
void FullScaleToPlain(double abcd[4], int channels);
