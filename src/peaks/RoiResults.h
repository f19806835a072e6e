// The ROI results window's logic: the two tables it lists, its opening and Update, and the CSV
// and PRN exports of the fit results.  The Qt window (peaks/ui/CROI_ResultsDlg) only shows what
// these give and forwards its buttons here.
#pragma once

#include <string>
#include <vector>

#include "platform/HostServices.h"
#include "stores/PeakStores.h"

enum class ListAlign { Left, Right, Centre };
struct RoiListColumn {
  std::string heading;
  ListAlign align = ListAlign::Left;
  int width = 0;  // pixels before the layout scale
};
using RoiListRows = std::vector<std::vector<std::string>>;

// "Peak Fit Results": ten columns over the rows of g_RoiResultTable.  `batchRows` > 0 lists that
// many rows of a batch run, each file's rows under a "File:  %s" row (and a blank row between
// files); otherwise g_RoiResultRowCount rows.
std::vector<RoiListColumn> RoiResultsColumns(int batchRows);
RoiListRows RoiResultsListRows(int batchRows);
// "ROI Settings": one row of eight cells per ROI.
std::vector<RoiListColumn> RoiSettingsColumns();
RoiListRows RoiSettingsListRows();

// Menu "Display/Save All ROI Data": refuses with a warning box without ROIs, opens the window
// (PeaksUpcallTable().openRoiResults) unless it is open already.
void OnShowRoiResults();
// What the window does as it opens: returns the batch rows it shows (g_RoiResultStartRow when
// positive), disarms Update and, outside a batch view, fits every ROI.
int RoiResultsWindowOpened();
// Update: fits every ROI again and disarms Update.
void RoiResultsUpdate();

enum class RoiExport { Csv, Prn };
// The export texts with "\n" line ends.  Csv: `append` leaves out the two header lines and
// `labelColumn` writes the label column.  Prn: `append` starts with two blank lines.
std::string RoiResultsCsvText(int batchRows, bool append, bool labelColumn);
std::string RoiResultsPrnText(bool append);
// "Save Results to CSV/PRN File": asks for a path (the type's extension added when missing),
// asks whether to replace or append to an existing file (the box centred 100 pixels below
// `windowCentre`), fits every ROI outside a batch view and writes the file checked, then posts
// "INFO> Peak data saved to %s.".  Without ROIs it only warns and touches no file.
void OnSaveRoiResults(RoiExport kind, int batchRows, platform::Point windowCentre);
