// The background count rates the chart's sigmas are measured against: derived from the displayed
// samples or from sample 1, cleared, and kept in or taken from a detector background (*.sig) file.
// Rates are counts per second, element d of g_GammaBkgRate / g_NeutronBkgRate for detector d.
#pragma once

#include <string>
#include <string_view>

#include "stores/ReadResultStores.h"

// Detectors with a time series the background is derived from.
inline constexpr int kBackgroundGammaDetectors = 40;
inline constexpr int kBackgroundNeutronDetectors = 22;
// A *.sig file holds this many rate lines of each kind.
inline constexpr int kSigLinesPerKind = 32;
// Below this sum of rates the background counts as zero.
inline constexpr double kZeroBackground = 0.0001;

// True while the chart's gamma values are ratios of two energy windows: no background then.
bool EnergyRatioMode();

// Every detector's rate = its counts / its time over the displayed samples (from sample 2 for
// system types 7 and 9, whose sample 1 is the file's background); the range recorded is the
// displayed one.
void DeriveBackgroundFromShownSamples();
// Every detector's rate = its rate in the source sample (sample 1 unless a re-derivation keeps
// the source); sample 1 then counts as the file's background sample.
void DeriveBackgroundFromSampleOne();
// The sample a new chart takes a background from: the file's background sample, else sample 1
// on system types 7 and 9, else none (0).
int BackgroundSourceForNewChart();
// All rates 0; no sample is left out of sums any more.
void ClearBackgroundRates();
// The rates of gamma detectors 1 .. g_GammaDetectorCount plus neutron 1 .. g_NeutronDetectorCount.
double BackgroundRateTotal();

// The text of a *.sig file for the loaded system, lines ending CR LF.  At most 32 lines of each
// kind are written, so every file written loads back into the same entries.
std::string FormatSigFile(int systemType, int gammaCount, int neutronCount, const double* gammaRates,
                          const double* neutronRates, const std::string* gammaNames, const std::string* neutronNames);

enum class SigRead { Loaded, NotBackgroundFile, OtherSystemType };
// Reads a *.sig file's text for system type `systemType`.  Only when Loaded are rate elements
// 1 .. 32 of each kind written (from the 32 gamma and then 32 neutron lines; a line without a
// number, or one past the end of a short file, gives 0); elements above 32 are left alone.
SigRead ReadSigText(std::string_view text, int systemType, double* gammaRates, double* neutronRates);
