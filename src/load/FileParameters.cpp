/*
 * Turns the state of the loaded record into the texts of a parameters window and decides when that
 * window and the analysis results window open, refresh and close. OnFileParameters is the centre:
 * it closes on a set toggle, otherwise creates the window if needed, fills it from
 * CurrentFileParamTexts and opens the results window when that is due. The open, wanted and toggle
 * flags are globals shared with the loaders, and they change even when there is no main window to
 * draw anything. The remaining functions are text rules for times, rates, coordinates, map queries
 * and portal sample codes.
 */
#include "load/FileParameters.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"
#include "load/LoadSpectrumFile.h"
#include "load/LoadUpcalls.h"
#include "load/ProbeChain.h"
#include "platform/Text.h"
#include "load/ReadResult.h"
#include "load/SpectrumDefaults.h"
#include "platform/HostServices.h"

namespace {

// The main window's two windows, or nullptr while there is no main window.
FileInfoWindows* Windows() { return LoadUpcallTable().fileInfoWindows; }

template <typename... Args>
std::string Format(const char* format, Args... args) {
  char buffer[400];
  // snprintf cuts longer results to 399 characters and still terminates them.
  std::snprintf(buffer, sizeof buffer, format, args...);
  return buffer;
}

bool ValidSlot(int slot) { return slot >= 0 && slot < kRecordSlots; }

// The degrees of a DD.MMmmmm value, a blank and the minutes: the '.' becomes the blank and a
// new '.' follows the two minute digits.
std::string PackedDegreesText(std::string text) {
  // "37.254300" becomes "37 25.4300": the dot at index 2 turns into a blank and the new one goes
  // in at index 5. With fewer than two digits after the dot, as in "37.2", no second dot is added.
  const std::size_t dot = text.find('.');
  if (dot == std::string::npos) return text;
  text[dot] = ' ';
  if (dot + 3 <= text.size()) text.insert(dot + 3, ".");
  return text;
}

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// One sample code with the state text it shows; where speedShown is false the speed reads "NA"
// even if one is known.
struct SampleCodeRow {
  int code;
  const char* state;
  bool speedShown;
};
// Codes of the portal readers: 1 occupied, 2 background, 4 occupied without alarm, 5 alarm.
constexpr SampleCodeRow kPortalCodes[] = {
    {1, "Yes", true}, {2, "Background", false}, {4, "No Alarm", true}, {5, "Alarm", true}};

struct ReaderCodes {
  SampleCodeReader reader;
  const SampleCodeRow* rows;
  std::size_t count;
};
constexpr ReaderCodes kReaderCodes[] = {
    {SampleCodeReader::PortalIcd1, kPortalCodes, std::size(kPortalCodes)},
    {SampleCodeReader::PortalRpm, kPortalCodes, std::size(kPortalCodes)},
    {SampleCodeReader::SpecPortal, kPortalCodes, std::size(kPortalCodes)},
    {SampleCodeReader::Icd2Portal, kPortalCodes, std::size(kPortalCodes)},
    {SampleCodeReader::PortalDailyLog, kPortalCodes, std::size(kPortalCodes)},
};

// Sets the wanted and open flags before asking for the window, so DataWindowDue is false from here
// on and the window is not requested twice.
void OpenResultsWindow() {
  const platform::Rect main = platform::Host().MainWindowRect();
  g_DataWindowAnchor = {main.top, main.right};
  g_DataWindowWanted = 1;
  g_DataWindowOpen = 1;
  if (FileInfoWindows* windows = Windows()) windows->CreateResultsWindow(g_FileAnalysisText);
}

// g_DataWindowWanted stays set, so the next OnFileParameters with an open parameters window can
// bring the results back.
void CloseDataWindow() {
  if (g_DataWindowOpen != 1) return;
  if (FileInfoWindows* windows = Windows()) windows->DestroyDataWindow();
  g_DataWindowOpen = 0;
}

void CloseParamsWindow() {
  if (FileInfoWindows* windows = Windows()) windows->DestroyParamsWindow();
  g_FileParametersOpen = 0;
}

bool DataWindowDue() {
  return g_DataWindowOpen == 0 && g_FileParametersOpen == 1 && g_DataWindowWanted == 1 && g_QuietLoad == 0;
}

}  // namespace

std::string TimeText(double seconds) {
  if (seconds < 0.03) return "NA";
  return Format(seconds > 10 ? "%.2f" : "%.4f", seconds);
}

std::string GammaRateText(double cps) { return Format(cps > 100000 ? "%.0f cps" : "%.1f cps", cps); }

// Gives a rate when counts, time and rateKnown allow it, otherwise the total. Zero counts stay "0
// total"; negative counts or no neutron data give "NA".
std::string NeutronText(bool present, double counts, double seconds, bool rateKnown) {
  if (!present || counts < 0) return "NA";
  std::string text = Format(counts > 0 && counts < 1 ? "%.2f total" : "%.0f total", counts);
  if (seconds > 0.02 && counts > 0 && rateKnown) {
    const double r = counts / seconds;
    const char* format = "%.2f cps";
    // The tests run from large to small and each later match replaces the format, so small rates
    // keep their digits: 5 counts in 1000 s is 0.005, last matched by the 0.01 test, and shows
    // "0.00500 cps". Below 0.000001 the total is shown instead.
    if (r < 1) format = "%.3f cps";
    if (r < 0.1) format = "%.4f cps";
    if (r < 0.01) format = "%.5f cps";
    if (r < 0.001) format = "%.6f cps";
    if (r < 0.0001) format = "%.7f cps";
    if (r < 0.00001) format = "%.8f cps";
    text = r < 0.000001 ? Format("%.0f total", counts) : Format(format, r);
  }
  return text;
}

// A coordinate of exactly 0 stands for no position. Only system type 26 has its value read as
// packed degrees and minutes.
std::string CoordinateText(double value, int systemType) {
  if (value == 0) return "NA";
  const std::string text = Format("%.6f", value);
  return systemType == 26 ? PackedDegreesText(text) : text;
}

std::string ElevationText(double metres) { return metres == 0 ? "NA" : Format("%.1f", metres); }

std::string ShownDescription(const char* stored) {
  return std::string(stored, strnlen(stored, kRecordDescriptionSize));
}

namespace {

// An edit box ends its lines with LF; a description written on Windows ends them with CR LF.
std::string WithLineEndsOf(const std::string& shown, const std::string& edited) {
  if (shown.find("\r\n") == std::string::npos) return edited;
  std::string text;
  text.reserve(edited.size() + edited.size() / 8);
  for (std::size_t i = 0; i < edited.size(); ++i) {
    // A CR goes in only before an LF that lacks one, so line ends that are already CR LF are not
    // doubled.
    if (edited[i] == '\n' && (i == 0 || edited[i - 1] != '\r')) text += '\r';
    text += edited[i];
  }
  return text;
}

}  // namespace

// Returns the text that now stands in the store, so the caller can show it. Line ends are matched
// before the comparison; otherwise a description with CR LF would look edited without any typing.
// Slot 0 and invalid slots are not written.
std::string StoreEditedDescription(const std::string& shown, const std::string& typed) {
  const std::string edited = WithLineEndsOf(shown, typed);
  if (edited == shown || !ValidSlot(g_DisplaySlot) || g_DisplaySlot == 0) return shown;
  char* entry = g_RecordDescriptions[g_DisplaySlot];
  // One byte is kept for the terminator, so longer text is cut.
  const std::size_t length = std::min(edited.size(), static_cast<std::size_t>(kRecordDescriptionSize - 1));
  std::memcpy(entry, edited.data(), length);
  entry[length] = '\0';
  return ShownDescription(entry);
}

FileParamTexts CurrentFileParamTexts() {
  FileParamTexts t;
  // An invalid slot falls back to 0, which keeps the array reads below in range and makes most
  // fields show "NA".
  const int slot = ValidSlot(g_DisplaySlot) ? g_DisplaySlot : 0;
  t.description = slot == 0 ? " Detector Data Not Loaded" : ShownDescription(g_RecordDescriptions[slot]);
  t.instrument = std::string(g_FileInstrumentInfo, strnlen(g_FileInstrumentInfo, kInstrumentInfoSize));

  const double latitude = g_TimeSeries.Gps(kGpsLatitude, g_CurrentRecord);
  const double longitude = g_TimeSeries.Gps(kGpsLongitude, g_CurrentRecord);
  t.latitude = CoordinateText(latitude, g_SystemType);
  t.longitude = CoordinateText(longitude, g_SystemType);
  t.elevation = ElevationText(g_TimeSeries.Gps(kGpsElevation, g_CurrentRecord));
  t.displayLocationEnabled = latitude != 0 && longitude != 0;

  const int channels = g_PrimaryChannelCount;
  // Building the texts also updates the global g_SpectrumLoaded, and the channel text on the next
  // line depends on it.
  g_SpectrumLoaded = SpectrumLoadedFor(slot, channels);
  t.channels = (slot == 0 || g_SpectrumLoaded == 0 || channels <= 3 || channels == 1111)
                   ? "NA"
                   : std::to_string(channels);

  double total = 0;
  // g_PrimaryCounts is read at c + 1, so the clamp leaves one element spare and the last read
  // stays inside the array.
  const int summed = std::clamp(channels, 0, kPrimaryCountsCapacity - 1);
  for (int c = 0; c < summed; ++c) {
    // In a neutron file each count is weighted by its channel number: counts 5, 3 and 2 in
    // channels 0 to 2 give 0 + 3 + 4 = 7.
    total += g_NeutronFileLoaded == 1 ? c * g_PrimaryCounts[c + 1] : g_PrimaryCounts[c + 1];
  }
  if (g_LoadedByPortalDailyLog == 1) total = g_ReadGammaGrossCounts;
  t.totalCounts = slot == 0 ? "NA" : Format("%.0f", total);

  t.neutrons = NeutronText(g_NeutronDataPresent != 0, g_RecordNeutronCounts[slot], g_RecordNeutronTimes[slot],
                           g_SystemType > 0 || g_FileIcdType > 0 || g_NeutronCountsValid == 1);

  const double live = g_RecordLiveTimes[slot];
  const double real = g_RecordRealTimes[slot];
  t.liveTime = slot == 0 ? "NA" : TimeText(live);
  t.clockTime = slot == 0 ? "NA" : TimeText(real);

  t.gammaRate = "NA";
  if (slot != 0 && g_NeutronFileLoaded == 0) {
    // Live time takes precedence. Real time is used only when the file gave no live time at all; a
    // live time that was read but is too short leaves "NA".
    if (g_FileLiveTimeRead == 1 && live > 0.02) {
      t.gammaRate = GammaRateText(total / live);
    } else if (g_FileLiveTimeRead == 0 && g_FileRealTimeRead == 1 && real > 0.02) {
      t.gammaRate = GammaRateText(total / real);
    }
  }
  return t;
}

// Blanks inside the text survive, because MapQueryPosition takes them as the mark of separate
// degrees and minutes. The added ".0" ("37" gives "37.0") guarantees the dot that
// DegreesMinutesForm looks for.
std::string CleanCoordinate(const std::string& typed) {
  std::string text = Trimmed(typed);
  std::erase_if(text, [](char c) { return c == '\'' || c == '"'; });
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}

// Recognises degrees and minutes run together, with the two digits before the dot as minutes:
// "-12225.5" gives 122 and 25 and returns "-122 25.5". Plain degrees up to 180 are declined, and
// so is "181.5", whose minutes would be 81.
std::optional<std::string> DegreesMinutesForm(const std::string& cleaned) {
  std::string w = cleaned;
  const bool negative = !w.empty() && w.front() == '-';
  if (negative) std::erase(w, '-');
  const std::size_t p = w.find('.');
  if (p == std::string::npos || p < 2) return std::nullopt;
  const double whole = std::atof(w.substr(0, p).c_str());
  const double degrees = std::atof(w.substr(0, p - 2).c_str());
  const double minutes = std::atof(w.substr(p - 2, 2).c_str());
  if (!(whole > 180 && degrees <= 180 && minutes < 60)) return std::nullopt;
  w.insert(p - 2, " ");
  if (negative) w.insert(0, "-");
  return w;
}

// A blank in either box returns both texts as cleaned. The latitude takes its split form only
// together with the longitude; "3725.5" beside a longitude in plain degrees stays as typed.
MapPosition MapQueryPosition(const std::string& latitudeBox, const std::string& longitudeBox) {
  MapPosition position{CleanCoordinate(latitudeBox), CleanCoordinate(longitudeBox)};
  if (position.latitude.find(' ') != std::string::npos) return position;
  const std::optional<std::string> w = DegreesMinutesForm(position.latitude);
  const std::string latitude = w.value_or(position.latitude);
  if (position.longitude.find(' ') != std::string::npos) return position;
  if (const std::optional<std::string> v = DegreesMinutesForm(position.longitude)) {
    position.latitude = latitude;
    position.longitude = *v;
  }
  return position;
}

std::string MapAddress(const MapPosition& position) {
  // The coordinates are encoded one by one, so the "+" between them stays a separator.
  return std::string(kMapServiceBase) + "?z=12&h=m&q=loc:" + platform::PercentEncode(position.latitude) + "+" +
         platform::PercentEncode(position.longitude);
}

// A reader or code without a row gives "No" and "NA"; code 0 has no row and ends there too.
SampleCodeTexts SampleCodeMeaning(SampleCodeReader reader, int code, const std::string& speedText) {
  for (const ReaderCodes& codes : kReaderCodes) {
    if (codes.reader != reader) continue;
    for (std::size_t i = 0; i < codes.count; ++i) {
      if (codes.rows[i].code == code) return {codes.rows[i].state, codes.rows[i].speedShown ? speedText : "NA"};
    }
  }
  return {"No", "NA"};
}

std::string OccupancyText(int occupancy) { return occupancy == 0 ? "NA" : std::to_string(occupancy); }

SampleTexts CurrentSampleTexts(int n) {
  SampleTexts t;
  t.sample = std::to_string(n);
  // A sample number outside the arrays reads as code 0 with no background instead of indexing past
  // them.
  const bool inRange = n >= 0 && n < kSampleStateElements;
  const int code = inRange ? g_SampleOccupied[n] : 0;
  const SampleCodeTexts meaning = SampleCodeMeaning(g_SampleCodeReader, code, g_TimeSeries.SampleText(n));
  t.state = meaning.state;
  t.speed = meaning.speed;
  const int background = inRange ? g_RecordNeutronBackgroundMcps[n] : 0;
  t.background = "NA";
  if (g_LoadedByPortalDailyLog == 1 && code >= 4 && background > 0) {
    // The stored background is in thousandths of a count per second: 1500 shows "1.500  cps".
    t.background = Format("%.3f  cps", background / 1000.0);
  }
  return t;
}

// Moves a window left just far enough to fit: x 900 and width 300 on a screen of 1000 give 700. A
// window wider than the screen gets a negative x.
int PlaceWithinScreen(int x, int width, int screenWidth) {
  return x + width > screenWidth ? screenWidth - width : x;
}

void OnFileParameters() {
  if (g_QuietLoad >= 1) return;
  // A set toggle is used up here: the window closes, and the next call opens it again.
  if (g_FileParamsToggle == 1) {
    CloseParamsWindow();
    g_FileParamsToggle = 0;
    return;
  }
  if (g_FileParametersOpen == 0) {
    const platform::Rect main = platform::Host().MainWindowRect();
    g_DataWindowAnchor = {main.top, main.right};
    g_FileParametersOpen = 1;
    if (FileInfoWindows* windows = Windows()) windows->CreateParamsWindow();
  }
  const FileParamTexts texts = CurrentFileParamTexts();
  if (FileInfoWindows* windows = Windows()) windows->ShowParams(texts);
  if (DataWindowDue()) OpenResultsWindow();
}

void RefreshFileParameters() {
  if (g_FileParametersOpen != 1) return;
  if (g_QuietLoad < 1) {
    OnFileParameters();
    return;
  }
  // During a quiet load the open window only gets new texts; the toggle is not consulted and no
  // window is opened.
  if (FileInfoWindows* windows = Windows()) windows->ShowParams(CurrentFileParamTexts());
}

void ShowFileInfoWindows() {
  // Setting the toggle while the window is open makes the next call close it, so this function
  // switches the window on and off. The results window then closes with it.
  if (g_FileParametersOpen == 1) g_FileParamsToggle = 1;
  OnFileParameters();
  if (g_DataWindowOpen == 1 && g_FileParametersOpen == 0) CloseDataWindow();
  if (DataWindowDue()) OpenResultsWindow();
}

void CloseFileInfoWindows() {
  g_FileParamsHotKeyOn = 0;
  CloseDataWindow();
  CloseParamsWindow();
}

void OnFileParamsCancel() { CloseParamsWindow(); }

void OnDataWindowCancel() { CloseDataWindow(); }
