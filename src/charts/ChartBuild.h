// What building the count-rate chart decides from the loaded file: the window title, the Y
// autoscale, the totals over the selected detectors, the read-out texts, the X caption, the GPS
// text and which menu items and controls the file allows.
#pragma once

#include <string>

#include "charts/ChartEngine.h"
#include "stores/ChartStores.h"

// "  Count Rate Chart:      Displayed Samples: 1 - 200", with the energy windows appended while
// energy discrimination is on.
std::string ChartWindowTitle();

// Y maximum and neutron factor for the samples under xmin .. xmax: the gamma axis 1.1 x the
// largest gamma total, the neutron curve peaking at a sixth of it, list-mode files 1.3 x the
// largest neutron total.  Nothing is drawn.
void AutoscaleChartY(double xmin, double xmax, const ChartLook& look);
// The gamma axis only; the neutron axis keeps its range.
void AutoscaleGammaY(double xmin, double xmax, const ChartLook& look);
// The neutron factor only, when the neutron axis is shown.
void AutoscaleNeutronY(double xmin, double xmax, const ChartLook& look);

// g_ChartGammaTotal (g_ChartNeutronTotal) of samples 0 .. N: the sum of the selected detectors'
// series (gamma 1 .. 40, neutron 1 .. 22).  Returns the largest total.
double SumChartTotals(SeriesKind kind);

// Read-out texts of a sample's totals.
std::string ChartNeutronReadout(double total, bool wfsForm, bool dailyLog);
// `threshold` is where the text gains a decimal (100 for the step buttons, 99 elsewhere).
std::string ChartGammaReadout(double rate, double threshold, bool energyWindowsOn);

// The X axis's caption for the loaded file.
std::string ChartXCaption();

// The GPS text of sample s for the chart's GPS box: the read result's GPS text for the portal
// system types (made from the sample's position first for the two mobile readers, so it changes
// g_ReadGpsText), the sample's position for the others that keep one; empty when the chart does
// not write one for this file.
std::string ChartGpsText(int sample);
// System types 26 and 102 and N42 2011 system files carry a position per sample: when sample s
// has a latitude, `text` becomes its "GPS Data" text; otherwise it is left as it was.
void ApplySampleGpsText(int sample, std::string& text);

// Which menu items (by command id) and controls the loaded file allows.
struct ChartMenuInput {
  int systemType = 0;
  bool countRateSeries = false;
  bool mpsFile = false;
  bool dailyLog = false;
  bool variantL = false;
  bool listMode = false;         // QMT or LMX list-mode file
  bool exportReaderFile = false; // QMT, LMX, RSV binary or FlexSpec Mobile file
  bool neutronListMode = false;
  int fileBackgroundSample = 0;
  bool energyWindows = false;    // the loaded file's samples can be re-read through energy windows
  bool icd1Ortec = false;        // loaded by the ICD1 ORTEC reader, which has no chart mode
};
struct ChartMenuState {
  bool exportDisplay = false;        // 32812
  bool energyDiscrimination = false; // 32864
  bool useSampleOne = false;         // 32855
  bool setBackground = false;        // 32856
  bool loadBackground = false;       // 32858
  bool detectorGraphicsEnabled = false, detectorGraphicsShown = false;  // 1202
  std::string detectorGraphicsCaption = "Detector Graphics <-----------";
  bool addToDisplayed = true, sumButton = true, sumLabel = true;       // 1027, 1023, 1026
  std::string sumCaption = "SUM";
};
ChartMenuState ChartMenuRules(const ChartMenuInput& in);
