// Stores of the conversion library: its one spectrum record, the plausibility bounds, the work
// folder and the spline table.  Built into the library (morvil_core), not into the program.
// No logic: declarations only; the definitions and the reset table are in the source beside it.
// Rule: a store here that a reader or a load step writes is put back at each opening or kept with
// its reason in the one kept list (load/FileReadStores.h); scripts/check-read-reset enforces it.
#pragma once

#include <cstdint>
#include <string>

#include "morvil/Spectrum.h"

namespace morvil {
struct DispatchTables;
}

struct MorvilLimits {
  double DateMin = 0.0;
  double DateMax = 0.0;
  int ChannelCountMin = 128;
  int ChannelCountMax = 65536;
  double TimeMin = 0.01;
  double TimeMax = 1209600.0;
  double FirstEnergyMin = -800.0;
  double FirstEnergyMax = 800.0;
  double LastEnergyMin = 200.0;
  double LastEnergyMax = 37000.0;
};

// The record every job fills, reads from and writes out.
extern morvil::TSpectrum g_ConversionSpectrum;
// Plausibility bounds, set at the start of each job.
extern MorvilLimits g_Limits;
// The folder the caller named with SetSpecialPath (with its trailing separator), and whether it
// existed then.
extern std::string g_SpecialPath;
extern int g_SpecialPathSet;
// The folder of the job file and the work files of the current job; the last output type asked.
extern std::string g_WorkFolder;
extern std::string g_SaveAsFileType;
// The energy of the last entry of the last energy table read.
extern double g_TableMaxEnergy;
// The spline table of point and energy-table calibrations: channel, energy, second derivative;
// entry 1 is the first point.
extern double g_SplineChannels[morvil::kMaxSplinePoints + 1];
extern double g_SplineEnergies[morvil::kMaxSplinePoints + 1];
extern double g_SplineSecondDerivatives[morvil::kMaxSplinePoints + 1];
// Diagnostic mode: extra checks and boxes for the library's maintainer.
extern int g_DiagnosticMode;
// The reading dispatch's tables when not the built-in ones (tests script their own readers).
extern const morvil::DispatchTables* g_DispatchTables;
// Whether this load of the library has shown its about line yet.
extern int g_AboutShownThisLoad;
// The Huffman decoder's bit buffer (the source byte being read) and the index of its next bit,
// 0 being the most significant.
extern uint8_t g_HuffmanBitBuffer;
extern int g_HuffmanBitIndex;

void ResetMorvilStores();
