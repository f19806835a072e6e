// The request-and-answer record of the multi-record instrument module (GR-130 and GR-135 exports,
// APL log files).  A caller resets a local record, fills the request, hands it to the module and
// reads the answer back at once.  The second-spectrum capability owns this record and its reset;
// it is declared here because the primary loader, which sits below that capability, installs the
// module's answers.
//
// Texts are NUL-terminated bytes in fixed arrays.  Channel and detector indexes are 0-based.
// The pointers lead into the module's own buffers and stay valid until its next request.
#pragma once

#include <cstdint>

inline constexpr int kSpectrumRecordDetectors = 40;

// Answers of the module that callers test.
inline constexpr int kModuleNotRecognised = -1;
inline constexpr int kModuleFailed = -2;

struct SpectrumRecord {
  // Calibration forms: a plain polynomial in the channel number, or a polynomial in
  // u = (channel + 0.5) / N with N the channel count.
  static constexpr int kPlainForm = 1;
  static constexpr int kFullScaleForm = 2;

  // ---- Request ----
  int32_t Action = 0;  // -1 clear the slot, 0 open Path into the slot, n >= 1 read record n
  int32_t Slot = 0;    // 0 the primary file, 2 the second spectrum's file
  char Path[1000] = {};
  uint8_t RequestFlag = 0;        // 1 in every request; not interpreted by the module
  int32_t ProgressRequested = 0;  // 1: the module may step an existing progress window
  uint8_t GammaSelected[kSpectrumRecordDetectors] = {};
  uint8_t NeutronSelected[kSpectrumRecordDetectors] = {};

  // ---- Answer ----
  int32_t GammaDetectorCount = 0;
  int32_t NeutronDetectorCount = 0;
  char DevicePath[100] = {};  // "APL/LOG", "GR135/V1/CZT", "GR130/ASCII/", ...; at most 90 characters
  char GammaDetectorNames[kSpectrumRecordDetectors][40] = {};
  char NeutronDetectorNames[kSpectrumRecordDetectors][40] = {};
  uint8_t GammaDetectorOn[kSpectrumRecordDetectors] = {};
  uint8_t NeutronDetectorOn[kSpectrumRecordDetectors] = {};
  char FileText[1000] = {};
  uint8_t AplLogFile = 0;                     // 1 for an APL log file
  const double* GammaRecordCounts = nullptr;  // the module's per-record tables; no caller reads them
  const double* GammaRecordTimes = nullptr;
  const double* NeutronRecordCounts = nullptr;
  const double* NeutronRecordTimes = nullptr;
  int32_t ChannelCount = 0;  // at most 65536 from the module
  double* Counts = nullptr;  // channel c at element c
  char ErrorText[255] = {};
  char StartDate[20] = {};  // "NA" when the file gives none
  char StartTime[20] = {};
  uint8_t ChnMcaSegment[4] = {};
  double LiveTime = 0.0;  // s; 0.021 s or less counts as absent
  double RealTime = 0.0;
  double NeutronTime = 0.0;
  double NeutronCounts = 0.0;  // -1 = no neutron data
  char TextA[100] = {};
  char FileKindText[300] = {};  // the file kind's caption ("APL Log File", "GR-135 v1", ...)
  char Description[500] = {};
  char TextB[30] = {};
  char TextC[100] = {};
  char TextD[100] = {};
  char TextE[100] = {};
  char TextF[100] = {};
  char CodeText[10] = {};
  int32_t CalibForm = 0;
  double CalibCoeffs[6] = {};  // offset, gain, x^2, x^3, x^4, spare
  double SecondCalibCoeffs[6] = {};
  uint8_t ChannelEnergyTableOn = 0;
  float* ChannelEnergies = nullptr;  // channel c at element c
  int32_t DeviationPairCount = 0;
  double* DeviationEnergies = nullptr;  // pair k at element k
  double* Deviations = nullptr;

  // Puts the record into the state of an empty request (slot 0, no progress, nothing answered,
  // every detector selected, neutron counts -1).  The action, the path, the file text, the
  // MCA bytes, the three times, the code text and the pointers are left as they are.
  SpectrumRecord& Reset();
};
