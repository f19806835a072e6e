// The chart's "Sigma Calculations" menu: set the background from the displayed samples or from
// sample 1, load it from or save it to a detector background (*.sig) file, clear it; and the
// re-derivation the chart's title rebuild runs when the energy windows change.
#pragma once

class OpenChartWindow;

// The open chart window the commands caption and grey (ChartsUpcalls::chartWindow, which the
// window sets while it is open), or null: without one only the stores change.
OpenChartWindow* ChartCommandWindow();

void OnSetBackgroundFromSamples();  // 32856
void OnUseSample1AsBackground();    // 32855
void OnLoadDetectorBackground();    // 32858
void OnSaveDetectorBackground();    // 32857
void OnClearAllSigmas();            // 32859
// Runs the background command `id`; false for any other id.
bool RunChartBackgroundCommand(int id);

// After the energy windows changed: the background derived again the way it was first derived
// (from its samples), or cleared when it came from a file.  Only while gamma sigmas are in force.
void RederiveBackgroundForEnergyWindows();
