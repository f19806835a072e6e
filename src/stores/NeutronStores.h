// Stores of the neutron counter readers (readers/neutron/): what an open leaves for the reads of
// the same file.
// No logic: declarations only; the definitions and the reset table are in the source beside it.
// Rule: a store here that a reader or a load step writes is put back at each opening or kept with
// its reason in the one kept list (load/FileReadStores.h); scripts/check-read-reset enforces it.
#pragma once

#include <cstdint>
#include <string>

// Events in which list-mode channel k (1 .. 32) fired; elements 0, 33 and 34 stay 0.
inline constexpr int kNeutronChannelCountElements = 35;
extern uint32_t g_NeutronChannelCounts[kNeutronChannelCountElements];
// The gate width of the histogram just read: microseconds, except LMX, which gives its width in
// clock ticks here and in microseconds in g_NeutronBinWidthUs.
extern int g_NeutronGateWidthUs;
extern double g_NeutronBinWidthUs;
// Of the histogram just read: [0] mean of n squared, [1] mean of n, [2] Feynman Y.
extern double g_FeynmanMoments[3];
// 1 once an open saw hits of neutron detector 2.
extern int g_NeutronSecondDetectorSeen;

// What the last LMX open met: the End-of-Data flag, events with an inactive channel set, the last
// flag code it did not know (4444: none), and the inactive channels (the complement of the
// file's active-channel word).
extern int g_ListModeEndFlagSeen;
extern int g_ListModeMaskedEvents;
extern int g_ListModeUnknownFlag;
extern uint32_t g_ListModeChannelMask;

inline constexpr int kLmxGateWidths = 6;
inline constexpr int kLmxHistogramBins = 3000;
// The LMX open's results, read by every READER_READ of the same file.
struct LmxFileState {
  double tickNs = 100.0;
  int64_t gateTicks[kLmxGateWidths] = {};
  uint64_t histograms[kLmxGateWidths][kLmxHistogramBins] = {};
  int channelCount = 0;
  double realTime = 0.0;  // s
  double gateTime = 0.0;  // s spent inside gate periods
  std::string date;
  std::string time;
  std::string description;
};
extern LmxFileState g_LmxFile;

// 1 when the last QMT probe found the file's "EPAR3132" message: every record then has even parity.
extern int g_QmtParityOn;
inline constexpr int kQmtHistograms = 7;  // row 0 unused; rows 1 .. 6 the gate widths or resolutions
inline constexpr int kQmtHistogramBins = 3001;
// The QMT open's results, read by every READER_READ of the same file.
struct QmtFileState {
  double histograms[kQmtHistograms][kQmtHistogramBins] = {};
  int channelCount = 10;
  double realTime = 0.02;  // s
};
extern QmtFileState g_QmtFile;
// What the last Qelt probe found: 1 a raw "DAT" event file, 2 an "NU1" file with its text header.
extern int g_QeltFileKind;
inline constexpr int kQeltHistograms = 13;  // row 0 unused; row r the gate width of 2^(r-1) us
inline constexpr int kQeltHistogramBins = 2001;
// The Qelt open's results, read by every READER_READ of the same file.
struct QeltFileState {
  double histograms[kQeltHistograms][kQeltHistogramBins] = {};
  int channelCount = 10;
  double realTime = 0.02;  // s
};
extern QeltFileState g_QeltFile;
// What the 2A log open found for every READER_READ of the same file (the sections themselves are
// read from the file again): the channel count, the run time (s), the "Sum counts =" total and
// the start date and time of line 1.
struct TwoALogState {
  int channelCount = 10;
  double runTime = 0.0;
  int64_t totalCount = 0;
  std::string date = "NA", time = "NA";
};
extern TwoALogState g_TwoALogFile;
inline constexpr int kFissionMeterBins = 1000;
// The Fission Meter open's summed histogram and what its one READER_READ shows with it.
struct FissionMeterState {
  double histogram[kFissionMeterBins] = {};
  int channelCount = 3;
  int gateWidthUs = 511;
  double realTime = 0.02;  // s
  std::string date, time;
};
extern FissionMeterState g_FissionMeterFile;

// Puts every store of this header back to its start value.
void ResetNeutronStores();
