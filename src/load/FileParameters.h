// The "Loaded File Parameters" window and the file data window below it: what they show, when
// they open and close, and the web-map address of "Display Location".  The windows themselves
// are Qt (load/ui); they attach through FileInfoWindows, so every rule here runs without them.
#pragma once
#include "stores/LoadStores.h"

#include <optional>
#include <string>

// ---- State of the two windows ----------------------------------------------------------------------

// ---- Values the portal readers leave (each reader fills its own) --------------------------------

// ---- Texts of the parameters window ------------------------------------------------------------------

struct FileParamTexts {
  std::string description, instrument, latitude, longitude, elevation;
  std::string channels, totalCounts, gammaRate, liveTime, clockTime, neutrons;
  bool displayLocationEnabled = false;
};

// Live or clock time: "NA" below 0.03 s, "%.2f" above 10, "%.4f" otherwise.
std::string TimeText(double seconds);
// Gamma rate: "%.0f cps" above 100000, "%.1f cps" otherwise.
std::string GammaRateText(double cps);
// Neutron total or rate of counts in `seconds`; `rateKnown` when the file's system, ICD type or
// neutron flag says a rate may be shown.  "NA" for counts below 0 or no neutron data.
std::string NeutronText(bool present, double counts, double seconds, bool rateKnown);
// A GPS coordinate: "NA" for 0, "%.6f", and for system type 26 (DD.MMmmmm packed) the degrees,
// a blank and the minutes.
std::string CoordinateText(double value, int systemType);
std::string ElevationText(double metres);

// Fills every text from the record on display (g_DisplaySlot, GPS of g_CurrentRecord).
// Sets g_SpectrumLoaded from the channel count, as the refresh always has.
FileParamTexts CurrentFileParamTexts();

// The record's description as the box is given it: all of it, bytes and line ends as stored.
std::string ShownDescription(const char* stored);
// The box's description after the user edited it, its lines ended by LF: its line breaks become
// CR LF when the text the box was given (`shown`) used CR LF, and it is stored into the displayed
// slot when it then differs from `shown` (at most the slot's capacity less one).  Gives the
// description the box now stands for: the stored text, or `shown` when nothing was stored.
std::string StoreEditedDescription(const std::string& shown, const std::string& edited);

// ---- Display Location -----------------------------------------------------------------------------

// A coordinate as the user typed it, trimmed, without quote characters, with ".0" when it has
// no '.'.
std::string CleanCoordinate(const std::string& typed);
// The degrees-and-minutes reading of a cleaned coordinate without blanks ("4530.5" gives
// "45 30.5", "-12015.25" gives "-120 15.25"); nothing when it is not in that form.
std::optional<std::string> DegreesMinutesForm(const std::string& cleaned);
// The two texts the map is asked for, from the two boxes.
struct MapPosition {
  std::string latitude, longitude;
};
MapPosition MapQueryPosition(const std::string& latitudeBox, const std::string& longitudeBox);
// The https address of the web map at that position, both texts percent-encoded.
inline constexpr const char* kMapServiceBase = "https://maps.google.com/maps";
std::string MapAddress(const MapPosition& position);

// ---- The data window ------------------------------------------------------------------------------

struct SampleTexts {
  std::string sample, state, speed, background;
};
// The state and speed texts of one sample code of `reader`.
struct SampleCodeTexts {
  std::string state, speed;
};
SampleCodeTexts SampleCodeMeaning(SampleCodeReader reader, int code, const std::string& speedText);
// Every passage text of sample n (1-based), from the stores the readers fill.
SampleTexts CurrentSampleTexts(int n);
// "NA" when the occupancy number is 0.
std::string OccupancyText(int occupancy);

// Left edge of a window of `width` placed at `x`, pulled left to end at the screen's right edge.
int PlaceWithinScreen(int x, int width, int screenWidth);

// ---- The windows, as the rules drive them -------------------------------------------------------------

class FileInfoWindows {
 public:
  virtual ~FileInfoWindows() = default;
  // Creates and places the parameters window against g_DataWindowAnchor; sets
  // g_FileParamsBottom.
  virtual void CreateParamsWindow() = 0;
  virtual void DestroyParamsWindow() = 0;
  virtual void ShowParams(const FileParamTexts& texts) = 0;
  // Creates the data window below the parameters window in results mode with `analysis`.
  virtual void CreateResultsWindow(const std::string& analysis) = 0;
  virtual void DestroyDataWindow() = 0;
  // Creates the data window a reader's claim opens: results mode with `text`, or sample mode
  // (`dailyLog` adds the neutron background) showing sample `sample`; titled `title`.
  virtual void CreateClaimDataWindow(const std::string& /*title*/, bool /*resultsMode*/,
                                     const std::string& /*text*/, bool /*dailyLog*/, int /*sample*/) {}
};
// The main window installs its windows as the fileInfoWindows member of load/LoadUpcalls.h.

// Menu 32902 "Display File Parameters": open the window or refresh it (or close it when
// ShowFileInfoWindows asked); nothing during quiet loads.
void OnFileParameters();
// After a file or record was shown: an open parameters window shows it, also when a quiet load
// (the batch processor) put it in the main window; a closed one stays closed.
void RefreshFileParameters();
// Ctrl+F of the main window and its chart and layout windows: both windows closed when the
// parameters window is open, both opened (the data window for analysis files) when it is closed.
void ShowFileInfoWindows();
// The parameters window's Close button and its own Ctrl+F: both windows close.
void CloseFileInfoWindows();
// Esc and the title bar's close of the parameters window: the data window stays.
void OnFileParamsCancel();
// Esc of the data window.
void OnDataWindowCancel();
