/*
 * Returns a request record to its empty state field by field, so that answers left from an earlier
 * request are not mistaken for the next one's.
 */
#include "load/SpectrumRecord.h"

#include <initializer_list>

SpectrumRecord& SpectrumRecord::Reset() {
  Slot = 0;
  ProgressRequested = 0;
  RequestFlag = 1;
  ChannelCount = 0;
  ChannelEnergyTableOn = 0;
  DeviationPairCount = 0;
  CalibForm = kPlainForm;
  for (int k = 0; k < 6; ++k) CalibCoeffs[k] = SecondCalibCoeffs[k] = 0.0;
  GammaDetectorCount = NeutronDetectorCount = 0;
  NeutronCounts = -1.0;
  AplLogFile = 0;
  for (char* text : {ErrorText, StartDate, StartTime, DevicePath, TextA, FileKindText, Description, TextB,
                     TextC, TextD, TextE, TextF}) {
    // Only the first byte is cleared, which ends the string; older characters stay behind it.
    text[0] = '\0';
  }
  for (int d = 0; d < kSpectrumRecordDetectors; ++d) {
    GammaSelected[d] = NeutronSelected[d] = 1;
    GammaDetectorNames[d][0] = NeutronDetectorNames[d][0] = '\0';
    GammaDetectorOn[d] = NeutronDetectorOn[d] = 0;
  }
  return *this;
}
