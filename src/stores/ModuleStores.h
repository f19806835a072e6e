// Stores of the multi-record instrument module (GR-130/GR-135 exports, GR-135 version-1 files, APL
// logs) and of the GR-135 DAT reader.
// No logic: declarations only; the definitions and the reset table are in the source beside it.
// Rule: a store here that a reader or a load step writes is put back at each opening or kept with
// its reason in the one kept list (load/FileReadStores.h); scripts/check-read-reset enforces it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/BoundedTable.h"

inline constexpr int kModuleSlotCount = 3;
inline constexpr int kModuleDetectors = 40;
inline constexpr int kModuleCalibrationEntries = 3;
// Records of one slot, and the position table beside them: entry r is record r (from 1), and
// the text exports keep the first channel line's offset in entry count + 1.
inline constexpr int kModuleRecordCapacity = 150000;
inline constexpr int kModulePositionElements = kModuleRecordCapacity + 2;
// Channels a record may bring (the record's answer keeps at most 65536 of them).
inline constexpr int kModuleCountsElements = 66000;
inline constexpr int kModuleDeviationElements = 20;
// The per-record detector tables: one row of kModuleDetectors values per record.
inline constexpr int kModuleDetectorTableElements = kModuleRecordCapacity * kModuleDetectors;
// The longest record line the module keeps (longer lines are cut there).
inline constexpr int kModuleLineCapacity = 100000;

struct ModuleCalibrationEntry {
  int form = 0;
  std::string name;
  double coeffs[6] = {};  // offset, gain, x^2, x^3, x^4, spare
};

// One memory slot: what an open found out about its file.
struct ModuleSlot {
  bool loaded = false;
  int kind = 0;  // 3 GR ASCII, 4 GR ASCII PLUS, 6 GR-135 version 1, 7 APL log; 0 none
  int records = 0;
  std::string path;
  std::string devicePath;
  std::string fileKindText;
  int gammaDetectors = 0;
  int neutronDetectors = 0;
  std::string gammaNames[kModuleDetectors];
  std::string neutronNames[kModuleDetectors];
  uint8_t gammaOn[kModuleDetectors] = {};
  uint8_t neutronOn[kModuleDetectors] = {};
  int calibrations = 0;
  ModuleCalibrationEntry calibration[kModuleCalibrationEntries];
  bool aplLog = false;
  int lineLimit = 0;  // the text exports' channel lines are read with this length limit
  BoundedTable<int64_t, kModulePositionElements> positions;
};
extern ModuleSlot g_ModuleSlots[kModuleSlotCount];

// What one request read, before it goes into the caller's record.
struct ModuleResult {
  int channels = 0;
  std::string devicePath;
  std::string fileKindText;
  std::string startDate = "NA";
  std::string startTime = "NA";
  double liveTime = 0.0;
  double realTime = 0.0;
  double neutronTime = 0.0;
  double neutronCounts = -1.0;
  int calibForm = 1;
  double coeffs[6] = {};
};
extern ModuleResult g_ModuleResult;

// The module's buffers, shared by every slot: each request overwrites them, and the pointers of
// its answer lead into them until the next request.
extern double g_ModuleCounts[kModuleCountsElements];
extern BoundedTable<double, kModuleDetectorTableElements> g_ModuleGammaRecordCounts;
extern BoundedTable<double, kModuleDetectorTableElements> g_ModuleGammaRecordTimes;
extern BoundedTable<double, kModuleDetectorTableElements> g_ModuleNeutronRecordCounts;
extern BoundedTable<double, kModuleDetectorTableElements> g_ModuleNeutronRecordTimes;
extern double g_ModuleDeviationEnergies[kModuleDeviationElements];
extern double g_ModuleDeviations[kModuleDeviationElements];
extern float g_ModuleChannelEnergies[kModuleCountsElements];
// The line the module read last (at most kModuleLineCapacity characters).
extern std::string g_ModuleLineBuffer;

// Where the GR-135 DAT probe found its "ZZZZ135" marker, for the information request that
// follows; every probe sets it again.
extern int64_t g_Gr135DatMarkerOffset;

void ResetModuleStores();
