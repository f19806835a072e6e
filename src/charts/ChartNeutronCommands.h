// The chart's commands for neutron list-mode files: "Re-Analyze" (the SUM button of such files),
// which has the file's reader analyse it again over the detectors now selected, and the export of
// the displayed samples that the LMX and QMT readers write themselves.
#pragma once

#include <string>

// Re-reads the loaded Fission Meter, LMX, QMT or Qelt file and shows the current record again;
// a refusal or failed open leaves the displayed spectrum as it was, with a message.
void OnReAnalyze();

// The displayed samples of the loaded LMX or QMT file written to `target` by its reader:
// `diagnostics` asks the LMX reader for its ASCII text instead of a list-mode file.
void ExportListModeSamples(const std::string& target, bool diagnostics);
