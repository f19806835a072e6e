/*
 * Finishes a file load once a reader has filled the record stores: it checks the record, fills the
 * main window's fields, works out the detector line, settles the calibration and shows the
 * record's texts. CompleteLoad runs the steps in a fixed order, BeginCompletion,
 * SettleLockedCalibration, ContinueCompletion, ShowCompletedRecord and EndCompletion, and calls
 * the caller's reactions between them. The steps share the global stores and a CompletionOutcome,
 * in which they ask for page work, marker-line changes or a cleared display instead of doing these
 * themselves. g_QuietLoad decides throughout whether message boxes and status texts appear. A
 * failed load leaves the sequence early.
 */
#include "load/LoadCompletion.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>

#include "app/CProgressBarDlg.h"
#include "app/MainLayout.h"
#include "app/MainState.h"
#include "app/MainWindowControls.h"
#include "app/AppUpcalls.h"
#include "peaks/PeakFinder.h"
#include "app/ProgramInfo.h"
#include "app/Settings.h"
#include "app/ShellHelpers.h"
#include "app/StartupConfig.h"
#include "calibration/CalibrationCommands.h"
#include "calibration/CalibrationPage.h"
#include "calibration/CalibrationStore.h"
#include "calibration/EnergyConversion.h"
#include "load/CalibrationChoice.h"
#include "load/FileParameters.h"
#include "load/RecordNavigation.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/ChartStores.h"
#include "stores/IdentStores.h"
#include "stores/PlotStores.h"
#include "stores/ReadResultStores.h"
#include "stores/SecondStores.h"
#include "stores/WriterStores.h"
#include "load/LoadSpectrumFile.h"
#include "load/PeakLabelControls.h"
#include "load/ProbeChain.h"
#include "load/RecordDisplay.h"
#include "load/RecordInstall.h"
#include "load/SpectrumDefaults.h"
#include "nuclides/IdentificationPage.h"
#include "nuclides/MessagePane.h"
#include "peaks/PeakFinderPage.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "plot/PlotServices.h"

namespace {

// BeginCompletion tests this slot's channel count and only then makes it g_DisplaySlot; the later
// steps read the record through g_DisplaySlot.
constexpr int kSlotOne = 1;
constexpr int kCalibrationTab = 3;
// The same id stands as 1015 in kNeutronFileDisabledFieldIds, so a changed id has to change in
// both places.
constexpr int kKeepCalibrationCheckId = 1015;
constexpr int kLoadSecondCommand = 32787;
constexpr int kCopyToSecondCommand = 32847;
constexpr int kSaveLibraryCommand = 32784;
// FillFileFields and BuildDetectorInfoLine both switch this command, so their order matters.
constexpr int kCountRateChartCommand = 32807;
constexpr int kDoubleBinCommand = 32865;
// The fields a neutron multiplicity file disables besides.
constexpr int kNeutronFileDisabledFieldIds[] = {1050, 1015, 1038, 1004, 1039, 1040, 1010, 1011};
constexpr const char* kLoadingTextEraser =
    "                                                               ";  // 63 blanks

using platform::Contains;
using platform::StartsWith;

// Only 0 is interactive. A positive value is a quiet load, and the -1 that FailLoad leaves behind
// is not interactive either, so code after a failed quiet load still shows no boxes.
bool Interactive() { return g_QuietLoad == 0; }

// Does not look at g_QuietLoad itself; a caller has to establish Interactive() first, or a quiet
// load would stop at a box.
void ShowWarning(const std::string& text, const char* caption) {
  platform::Host().MessageBox(text, caption, platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

std::string ReadErrorText() {
  return std::string("Error encountered when reading this file!\n\nIf this file contains valid spectra, please send "
                     "copy to ") +
         kSupportEmail;
}

// The end of a load that read nothing usable.
void FailLoad() {
  // Releases the busy state and turns a positive g_QuietLoad into -1 as the mark of failure. In an
  // interactive load the value is 0 and stays 0.
  g_Busy = 0;
  if (g_QuietLoad > 0) g_QuietLoad = -1;
}

std::string RecordBoxText(int current, int total) { return platform::FormatPrintf("%d  of  %d", current, total); }

// ---- The detector line ------------------------------------------------------------------------------

struct DetectorRow {
  // Takes no arguments and reads the global stores at the moment of the call, so a row's result
  // can change while the line is being built.
  std::function<bool()> holds;
  const char* line;
};

// A view into the store, not a copy: use it at once and do not hold it across a change of
// g_FileInstrumentInfo.
std::string_view Instrument() { return std::string_view(g_FileInstrumentInfo); }
bool InstrumentHas(std::string_view part) { return Contains(Instrument(), part); }
// The text is raised to upper case before the search but `part` is not, so `part` has to be given
// in upper case to match.
bool UpperInstrumentHas(std::string_view part) { return Contains(platform::ToUpper(Instrument()), part); }
bool PathHas(std::string_view part) { return Contains(g_FileDevicePath, part); }
// Compares the whole path, where PathHas accepts the part anywhere in it. A longer path that
// merely begins with `path` therefore does not hold here and needs its own row.
bool PathIs(std::string_view path) { return g_FileDevicePath == path; }
bool SystemIs(int type) { return g_SystemType == type; }
bool IcdIs(int type) { return g_FileIcdType == type; }
bool Flag(const int& flag) { return flag != 0; }

// The rows of the table that only name the file, in table order.
const std::vector<DetectorRow>& DetectorRows() {
  // Built once, on the first call; the conditions are still evaluated anew for each load. A later
  // row that holds replaces an earlier one, so a special case has to stand after its general case:
  // the plain XML row for g_LoadedByN42v2006 comes before the rows that also test the instrument
  // text. Sorting the table or stopping at the first match would change the lines shown.
  static const std::vector<DetectorRow> rows = {
      {[] { return InstrumentHas("DNDO ASP"); }, "INFO> Detector: DNDO ASP"},
      {[] { return IcdIs(7) || IcdIs(8); }, "INFO> Detector: Raytheon ASP"},
      {[] { return IcdIs(9) || IcdIs(10); }, "INFO> Detector: Thermo ASP"},
      {[] { return IcdIs(18); }, "INFO> Detector: Canberra ASP"},
      {[] { return Flag(g_LoadedBySpkBinary); }, "INFO> Detector: SPK Binary File"},
      {[] { return SystemIs(3); }, "INFO> Detector: MPS File"},
      {[] { return SystemIs(4); }, "INFO> Detector: XML Format"},
      {[] { return SystemIs(24); }, "INFO> Detector: VeriSpreader"},
      {[] { return SystemIs(26); }, "INFO> Detector: TRACS Backpack MPT"},
      {[] { return SystemIs(88); }, "INFO> Detector: PVT Type"},
      {[] { return Flag(g_LoadedByN42Icd1Portal); }, "INFO> Detector: Generic ICD1"},
      {[] { return IcdIs(11); }, "INFO> Detector: SAIC PVT"},
      {[] { return Flag(g_LoadedByN42Sam940); }, "INFO> Detector: SAM940"},
      {[] { return Flag(g_LoadedByN42v2006); }, "INFO> Detector: XML file"},
      {[] { return Flag(g_LoadedByN42v2006) && InstrumentHas("Canberra") && InstrumentHas("ASP"); },
       "INFO> Detector: Canberra ASP"},
      {[] { return Flag(g_LoadedByN42v2006) && InstrumentHas("Algorithm: Thermo"); }, "INFO> Detector: Thermo ASP"},
      {[] { return Flag(g_LoadedByN42v2006) && InstrumentHas("Ident: RDPC"); }, "INFO> Detector: Straddle Carrier"},
      {[] { return g_DialectSaicRpm8 == 1 && !g_FileInstrumentId.empty(); }, "INFO> Detector: SAIC RPM8"},
      {[] { return Flag(g_LoadedByArisText); }, "INFO> Detector: ARIS"},
      {[] { return Flag(g_LoadedByArisText) && InstrumentHas("MARIS"); }, "INFO> Detector: Mobile ARIS"},
      {[] { return Flag(g_LoadedByArisText) && InstrumentHas("EDNS"); }, "INFO> Detector: EDNS"},
      {[] { return Flag(g_LoadedByArisXml); }, "INFO> Detector: ARIS"},
      {[] { return Flag(g_LoadedByIaeaSpe) && IcdIs(0); }, "INFO> Detector: SPE File"},
      {[] { return SystemIs(7) && Flag(g_PortalVariantL); }, "INFO> Detector: Raytheon ASP-L"},
      {[] { return SystemIs(7) && Flag(g_PortalOdr); }, "INFO> Detector: Raytheon-ODR"},
      {[] { return Flag(g_LoadedByN42v2006) && UpperInstrumentHas("NUCSAFE"); }, "INFO> Detector: Nucsafe"},
  };
  return rows;
}

// The rows after the PFPA row.
const std::vector<DetectorRow>& LaterDetectorRows() {
  // These rows are tested after the first table and can replace its line. The same rule of the
  // last match applies: a path ending in "RAIDER/CZT" meets both the general row and the CZT row,
  // and the CZT row, standing later, gives the text.
  static const std::vector<DetectorRow> rows = {
      {[] { return g_DetectiveKind == 1; }, "INFO> Detector: Ortec Detective"},
      {[] { return g_DetectiveKind == 2; }, "INFO> Detector: Ortec DetectiveEX"},
      {[] { return g_DetectiveKind == 3; }, "INFO> Detector: DetectiveEX100"},
      {[] { return Flag(g_DialectIcx); }, "INFO> Detector: ICX GmbH"},
      {[] { return Flag(g_DialectFlir); }, "INFO> Detector: FLIR Radiation"},
      {[] { return Flag(g_DialectMicroDetective2); }, "INFO> Detector: MicroDetective2"},
      {[] { return Flag(g_LoadedByPagerXText); }, "INFO> Detector:  Pager-X"},
      {[] { return Flag(g_LoadedByN42Icd1Portal) && Flag(g_Icd1TotemPlusFile); }, "INFO> Detector:  Totem Plus"},
      {[] { return Flag(g_LoadedBySmithsCsv); }, "INFO> Detector:  Smith's CSV File"},
      {[] { return Flag(g_LoadedByProtectUs); }, "INFO> Detector:  Protect-US File"},
      {[] { return Flag(g_LoadedBySpalaxFile); }, "INFO> Detector:  SPALAX File"},
      {[] { return Flag(g_LoadedByN42Icd1Portal) && Flag(g_Icd1RdscFile); }, "INFO> Detector:  DNI RDSC EP File"},
      {[] { return Flag(g_LoadedByN42MpsPod) || Flag(g_LoadedBySpecPortalCsv); }, "INFO> File:  SPAWAR SSC Pacific"},
      {[] { return SystemIs(9) && Flag(g_StraddleCarrierModel); }, "INFO> Detector:  Straddle Carrier"},
      {[] { return Flag(g_LoadedByP3tFile); }, "INFO> Detector:  P3T Formated File"},
      {[] { return Flag(g_LoadedByN42RsiSpectrometer); }, "INFO> Detector:  RSI Spectrometer"},
      {[] { return Flag(g_LoadedByGr460Binary); }, "INFO> Detector:  GR460/GR660"},
      {[] { return Flag(g_ConvertedTypeFlags.interceptor); }, "INFO> Detector:  Interceptor (CZT)"},
      {[] { return Flag(g_ConvertedTypeFlags.gr135); }, "INFO> Detector:  GR-135"},
      {[] { return PathIs("XMLGENERIC/NUCSAFE/DOLPHIN/"); }, "INFO> Detector: Nucsafe/Dolphin"},
      {[] { return PathHas("TALMIR/PCF/"); }, "INFO> File: TALMIR PCF Format"},
      {[] { return PathHas("TALMIR/PCC/"); }, "INFO> Detector: PCC Binary File"},
      {[] { return PathHas("RADSEEKER/"); }, "INFO> Detector: RADSEEKER"},
      {[] { return PathHas("RADSEEKER/NAI"); }, "INFO> Detector: RADSEEKER NaI"},
      {[] { return PathHas("RADSEEKER/LABR"); }, "INFO> Detector: RADSEEKER LaBr"},
      {[] { return PathIs("SYMETRICA/ICD2/"); }, "INFO> File: Symetrica HPRDS ICD2"},
      {[] { return PathIs("SYMETRICA/ICD2/NAI"); }, "INFO> File: Symetrica ICD2 NaI"},
      {[] { return PathIs("SYMETRICA/ICD2/LABR"); }, "INFO> File: Symetrica ICD2 LaBr"},
      {[] { return PathHas("RADHUNTER/"); }, "INFO> Detector: radHUNTER"},
      {[] { return PathHas("RADHUNTER/NAI"); }, "INFO> Detector: radHUNTER (NaI)"},
      {[] { return PathHas("RADHUNTER/LABR"); }, "INFO> Detector: radHUNTER (LaBr)"},
      {[] { return PathHas("IDENTIFINDER/???"); }, "INFO> Detector: IdentiFINDER"},
      {[] { return PathHas("INTERCEPTOR/CZT"); }, "INFO> Detector: Interceptor (CZT)"},
      {[] { return PathHas("IDENTIFINDER/NAI"); }, "INFO> Detector: IdentiFINDER (NaI)"},
      {[] { return PathHas("IDENTIFINDER/LABR"); }, "INFO> Detector: IdentiFINDER (LaBr3)"},
      {[] { return PathHas("IDENTIFINDER2/NAI"); }, "INFO> Detector: IdentiFINDER 2 (NaI)"},
      {[] { return PathHas("IDENTIFINDER2/LABR"); }, "INFO> Detector: IdentiFINDER 2 (LaBr3)"},
      {[] { return PathHas("IDENTIFINDER2/???"); }, "INFO> Detector: IdentiFINDER 2"},
      {[] { return PathHas("DETECTIVE/HPGE"); }, "INFO> Detector: Detective (HPGe)"},
      {[] { return PathHas("RSL/SP/NAI"); }, "INFO> Detector: RSL SP Text File"},
      {[] { return PathHas("HPGE/DETECTIVE/DX/"); }, "INFO> Detector: Detective-DX"},
      {[] { return PathHas("HPGE/DETECTIVE/EX/"); }, "INFO> Detector: Detective-EX"},
      {[] { return PathHas("HPGE/DETECTIVE/EX100/"); }, "INFO> Detector: Detective-EX100"},
      {[] { return PathHas("HPGE/DETECTIVE/200"); }, "INFO> Detector: Detective-200"},
      {[] { return PathHas("HPGE/MICRO-DETECTIVE/"); }, "INFO> Detector: Micro-Detective"},
      {[] { return PathHas("XMLGENERIC/RAIDER/"); }, "INFO> Detector: Raider"},
      {[] { return PathHas("XMLGENERIC/RAIDER/CZT"); }, "INFO> Detector: Raider CZT"},
      {[] { return PathHas("XMLGENERIC/RAIDER/NAI"); }, "INFO> Detector: Raider NAI"},
      {[] { return PathHas("XMLGENERIC/RAIDER/LABR"); }, "INFO> Detector: Raider LABR"},
      {[] { return PathHas("XMLGENERIC/RAIDER/HPGE"); }, "INFO> Detector: Raider HPGe"},
      {[] { return PathHas("N42/RAIDER/CZT"); }, "INFO> Detector: Raider CZT"},
      {[] { return PathHas("N42/RAIDER/NAI"); }, "INFO> Detector: Raider NAI"},
      {[] { return PathHas("N42/RAIDER/HPGE"); }, "INFO> Detector: Raider HPGe"},
      {[] { return PathHas("N42/RAIDER/LABR"); }, "INFO> Detector: Raider LaBr3"},
      {[] { return PathHas("RPMLOG/TSA/"); }, "INFO> FILE:  TSA Daily Log File"},
      {[] { return PathHas("RPMLOG/VER1/"); }, "INFO> FILE:  RPM Daily Log File"},
      {[] { return PathHas("BRUKER/RADSENTRY/"); }, "INFO> Detector: Bruker Rad Sentry"},
      {[] { return StartsWith(g_FileDevicePath, "PDR78/"); }, "INFO> Detector: AN/PDR-78"},
      {[] { return Flag(g_LoadedByAspDailyFile); }, "INFO> FILE:  ASP Daily Log"},
      {[] { return Flag(g_LoadedByNeutron2ALog); }, "INFO> File:  Neutron 2A.Log File"},
      {[] { return Flag(g_LoadedByQeltData); }, "INFO> Detector:  Neutron Qelt File"},
      {[] { return Flag(g_LoadedByQmtList); }, "INFO> Detector:  Neutron QMT File"},
      {[] { return Flag(g_LoadedByListModeLmx); }, "INFO> Detector:  Neutron LMX File"},
      {[] { return Flag(g_LoadedByFissionMeterLog); }, "INFO> Detector:  FM Real Time Log"},
      {[] { return Flag(g_LoadedByBacchusFile); }, "INFO> FILE:  Bacchus Data"},
      {[] { return Flag(g_LoadedByPpcztData); }, "INFO> FILE:  PPCZT Data"},
      {[] { return Flag(g_Gr130Loaded); }, "INFO> GR130 ASCII File"},
      {[] { return Flag(g_LoadedBySpawarLog); }, "INFO> SPAWAR Log File"},
      {[] { return Flag(g_LoadedByRaiderSpc); }, "INFO> Raider SPC File"},
      {[] { return Flag(g_LoadedByRaiderShortXml); }, "INFO> Raider ShortXML File"},
      {[] { return Flag(g_LoadedByN42AnalysisOnly); }, "INFO> Analysis Results Only"},
      {[] { return Flag(g_LoadedByN42Rsi) || Flag(g_LoadedByN42RsiMulti); }, "INFO> Radiation Solutions File"},
      {[] { return Flag(g_LoadedByAspectMkc); }, "INFO> Aspect MKC File"},
      {[] { return Flag(g_LoadedByN42v2011System); }, "INFO> Generic ICD1 (2011) File"},
      {[] { return Flag(g_LoadedByN42Ardims); }, "INFO> Nucsafe ARDIMIS File"},
      {[] { return Flag(g_LoadedByN42RiidEye); }, "INFO> RIIDEye Detector"},
  };
  return rows;
}

// The rows of the table's second part, which look at the device path and the line built so far.
std::string RefineDetectorLine(std::string line) {
  // Fills an empty device path from the line found so far. The longer names contain the shorter
  // ones, so the tests run from general to special and the last assignment stays: a line with
  // "DetectiveEX100" passes the first three tests and ends with "HPGE/DETECTIVE/EX100/". The rows
  // of both tables have been tested by now, so within this call the new path only reaches the
  // tests below.
  if (g_FileDevicePath.empty()) {
    if (Contains(line, "Detective")) g_FileDevicePath = "HPGE/DETECTIVE";
    if (Contains(line, "DetectiveEX")) g_FileDevicePath = "HPGE/DETECTIVE/EX/";
    if (Contains(line, "DetectiveEX100")) g_FileDevicePath = "HPGE/DETECTIVE/EX100/";
    if (Contains(line, "MicroDetective2")) g_FileDevicePath = "HPGE/MICRODETECTIVE2/";
  }
  // Takes the name between the first two slashes. For "ASPDAILYLOG/LANE/7" the slashes are at 11
  // and 16, so four characters from 12 give "LANE (Daily Log)". Something has to follow the second
  // slash: "ASPDAILYLOG/LANE/" leaves the line as it was.
  if (StartsWith(g_FileDevicePath, "ASPDAILYLOG/")) {
    const std::string_view path = g_FileDevicePath;
    const size_t first = path.find('/');
    const size_t second = path.find('/', first + 1);
    if (second != std::string_view::npos && second + 1 < path.size()) {
      line = "INFO> Detector: " + std::string(path.substr(first + 1, second - first - 1)) + " (Daily Log)";
    }
  }
  // Besides the text this sets the neutron alarm level. A path row below may still replace the
  // line, but the level stays.
  if (InstrumentHas("ARAM")) {
    line = "INFO> Detector: ARAM";
    g_NeutronAlarmLevel = 1000.0;
  }
  // Again the last row that holds wins, which is why the bare model names stand before the same
  // names with a version or variant behind them.
  const std::pair<std::function<bool()>, const char*> pathRows[] = {
      {[] { return PathHas("ORTEC/CHN/"); }, "INFO> FILE:  ORTEC CHN File"},
      {[] { return PathHas("GR135"); }, "INFO> Detector: GR-135"},
      {[] { return PathHas("GR135/V1/"); }, "INFO> Detector: GR-135 v1"},
      {[] { return PathHas("GR135/460/660"); }, "INFO> Detector: GR-135/460/660"},
      {[] { return PathHas("GR130"); }, "INFO> Detector: GR-130"},
      {[] { return StartsWith(g_FileDevicePath, "APL/"); }, "INFO> File: APL File"},
      {[] { return PathHas("RSI/RSV"); }, "INFO> File: RSV File"},
      {[] { return PathHas("SAM/EAGLE"); }, "INFO> Detector: SAM Eagle"},
      {[] { return PathHas("CANBERRA/AVA/"); }, "INFO> File: Canberra AVA"},
      {[] { return PathHas("RADASSIST/TEXT/"); }, "INFO> File: RadAssist Text"},
      {[] { return PathHas("FLEXSPEC/"); }, "INFO> Detector: FlexSpec Mobile"},
  };
  for (const auto& [holds, text] : pathRows) {
    if (holds()) line = text;
  }
  if (PathHas("ORTEC/HPRDS/")) {
    line = "INFO> FILE:  ORTEC HPRDS File";
    // Where one model name contains another, the longer stands later in the list, so the most
    // exact name in the instrument text is the one kept. Without a match the general file line
    // remains.
    for (const char* model : {"MicroDetective", "MicroDetective2", "DetectiveEX", "DetectiveEX100", "DetectiveEX200"}) {
      if (InstrumentHas(model)) line = std::string("INFO> Detector: ") + model;
    }
  }
  if (Flag(g_LoadedByQsrReader) && PathHas("DETECTIVE")) {
    // Unlike the tables, this stops at the first number found, in the order 100, 200, 300. It
    // searches the whole path and gives an empty suffix when none is there.
    auto suffix = [] {
      for (const char* model : {"100", "200", "300"}) {
        if (PathHas(model)) return std::string("-") + model;
      }
      return std::string();
    };
    line = "INFO> Detector:  Detective (HPGe)";
    if (PathHas("DX")) line = "INFO> Detector:  DetectiveDX" + suffix();
    // Tested after DX so that a path with both marks gets the combined "EX/DX" text; a path with
    // EX and 100 gets the EX text followed by "-100".
    if (PathHas("EX")) line = (PathHas("DX") ? "INFO> Detector:  DetectiveEX/DX" : "INFO> Detector:  DetectiveEX") + suffix();
  }
  return line;
}

// ---- Steps of the completion ---------------------------------------------------------------------

void CloseLoadWindows() {
  // BeginCompletion calls this before its checks, so the progress window is gone before a warning
  // box can open.
  CloseProgressWindow();
  g_ProgressShowRecordText = 0;
  // Goes straight to the plot rather than through ShowStatus, so the loading text is blanked in a
  // quiet load too, provided it was shown.
  if (g_ShowLoadingText == 1) ShowPlotStatusText(kLoadingTextEraser);
}

// Puts the controls into their state for an ordinary file. Steps that restrict them, such as
// DisableForNeutronFile, have to run later or their changes would be undone here.
void FillFileFields() {
  MainWindowControls& controls = Controls();
  controls.SetControlText(kDescriptionEditId, g_CurrentFileName);
  // Without one of the two flags the last record is current after reading: a file of 12 records
  // shows "12  of  12". ShowCompletedRecord may afterwards step such a file to record 1.
  g_CurrentRecord = (g_LoadedByMptBinary == 1 || g_StartAtFirstRecord == 1) ? 1 : g_RecordCount;
  g_ShownRecordCount = g_RecordCount;
  controls.SetControlText(kRecordBoxId, RecordBoxText(g_CurrentRecord, g_RecordCount));

  for (int id : kSpectrumControlIds) controls.EnableControl(id, true);
  controls.EnableControl(kAnyFileButtonId, true);
  g_SecondSpectrumAllowed = 1;
  for (int id : {kLoadSecondCommand, kCopyToSecondCommand, kSaveLibraryCommand}) controls.EnableCommand(id, true);
  // Switched off first, so that a command enabled by the previous file does not stay on when the
  // new file has no count-rate data.
  controls.EnableCommand(kCountRateChartCommand, false);
  static constexpr int kChartSystems[] = {3, 7, 9, 18, 24, 26, 88, 99, 104, 102};
  if (g_CountRateProfile == 1 || std::find(std::begin(kChartSystems), std::end(kChartSystems), g_SystemType) !=
                                     std::end(kChartSystems)) {
    controls.EnableCommand(kCountRateChartCommand, true);
  }
  // Type 4 is left out of the list above because it needs the warning as well as the command. The
  // message line is posted in quiet loads too.
  if (g_SystemType == 4) {
    controls.EnableCommand(kCountRateChartCommand, true);
    PostMessageLine("WARNING: Neutrons reported by this file may be a running average.");
  }
}

// The two labels are switched as a pair, so one replaces the other and they never show together
// through this function.
void ShowTimeLabels(bool live) {
  Controls().ShowControl(kLiveLabelId, live);
  Controls().ShowControl(kClockLabelId, !live);
}

void WarnAboutTimes() {
  if (g_FileLiveTimeRead == 1) ShowTimeLabels(true);
  // Also runs for a file whose live time was read when g_NoLiveTime is 1; the clock label then
  // replaces the live label set just above. Type 1, quiet loads and g_NoTimeWarnings hold back the
  // message but not the change of label.
  if (g_FileLiveTimeRead == 0 || g_NoLiveTime == 1) {
    if (g_SystemType != 1 && Interactive() && g_NoTimeWarnings == 0) {
      PostMessageLine("WARNING> No live-time found in file.", nuclides::kMessageWarning);
    }
    ShowTimeLabels(false);
  }
  if (g_FileRealTimeRead == 0 && g_NoTimeWarnings == 0) PostMessageLine("WARNING> No clock-time found in file.");
}

// A new channel count (and every batch load) starts the analysis afresh; the marker line goes off
// with it.
void ClearAnalysisForNewChannelCount(CompletionOutcome& outcome) {
  // Only asks for the point table to be emptied. g_CalibrationPoints keeps its content until
  // WorkOnCalibrationPage runs, which CompleteLoad does right after the step that asked.
  if (g_CalibrationPoints.count > 0) outcome.page.clearPointTable = true;
  g_FoundPeakCount = 0;
  // The box and the variable have to change together. Because the lock is released here,
  // StartSettlingLockedCalibration finds nothing to settle after a changed channel count: the
  // question concerns only a file with as many channels as the last one.
  Controls().CheckControl(kKeepCalibrationCheckId, 0);
  g_KeepCalibration = 0;
  // ROIs and labels are dropped by setting their counts to 0; the array entries themselves are not
  // touched.
  if (g_KeepRoisOnLoad != 1) g_RoiCount = 0;
  // The labels the file itself brought stay: they were installed with its record.
  if (g_KeepLabelsOnLoad != 1 && g_FileHasPeakLabels != 1) g_PeakLabelCount = 0;
  if (g_MarkerLineOn == 1) outcome.switchOffMarkerLine = true;
}

// A locked calibration is kept only when the analyst says so (or said so for the session): the
// question is asked between the two halves.
void StartSettlingLockedCalibration(CompletionOutcome& outcome) {
  // Nothing to settle without a lock, and an undo step that reloads a file keeps the lock without
  // asking.
  if (g_KeepCalibration != 1 || g_UndoReloading == 1) return;
  outcome.settlesCalibration = true;
  GetPlotHost().FocusPlotKeys();
  UpdateDialogCentre();
  // settlesCalibration can be set while no question is asked. SettleLockedCalibration then decides
  // by the value g_KeepCalibrationAnswer already holds.
  outcome.askKeepCalibration = g_NoCalibChangeQuestion != 1 && g_QuietLoad <= 0;
}


// Has to be repeated whenever label positions change; ContinueCompletion calls it again after
// turning energies into channels.
void LayOutPeakLabels() {
  const double cmd[] = {APLOT_LAYOUT_PEAK_LABELS};
  const double data[] = {0};
  const std::string texts[] = {std::string()};
  AplotCommand(cmd, data, texts);
}

// The gate for quiet loads covers the plot's status text only. PostMessageLine has no such gate,
// so the message lines below also appear in quiet loads unless a condition beside them says
// otherwise.
void ShowStatus(const std::string& text) {
  if (Interactive()) ShowPlotStatusText(text);
}

// The texts that name the record on the plot's status line.
void ShowRecordTexts(const LoadCompletionInput& input) {
  if (input.reportedNuclides) {
    PostMessageLine(input.reportedText);
    if (g_NoDescription != 1) {
      const std::string description = g_RecordDescriptions[g_DisplaySlot];
      // The record's own description is preferred for the status text; the reported text stands in
      // when the description is empty. The message line above carries the reported text in both
      // cases.
      ShowStatus(description.empty() ? input.reportedText : description);
    }
  }
  if (g_LibraryFileLoaded == 1) {
    const std::string text = std::string("   ") + g_FileInstrumentInfo;
    ShowStatus(text);
    PostMessageLine(text);
  }
  // A caption takes precedence: the kind labels in the other branch are considered only when it is
  // empty. The message line has more conditions than the status text, since neutron files and
  // g_NoTimeWarnings suppress it.
  if (!g_RecordCaption.empty()) {
    if (g_NoDescription != 1) ShowStatus(g_RecordCaption);
    if (g_NeutronFileLoaded != 1 && g_NoTimeWarnings != 1 && g_NoDescription != 1) PostMessageLine(g_RecordCaption);
  } else if (g_NoDescription != 1) {
    const std::string description = g_RecordDescriptions[g_DisplaySlot];
    std::string leading = description;
    // Leading blanks have to go before the StartsWith tests: "  Item 4" becomes "ITEM 4" in
    // `upper` and gives "  Item" when its flag is set.
    platform::TrimLeft(leading);
    const std::string upper = platform::ToUpper(leading);
    // "BACKGROUND" may stand anywhere in the description, while the other kinds have to begin it.
    // The file type alone can admit this label, without its flag.
    if ((g_FileIcdType == 20 || g_SystemType > 3 || g_RecordKindLabelBackground == 1) && Contains(upper, "BACKGROUND")) {
      ShowStatus("  Background");
    }
    if (g_RecordKindLabelItem == 1 && StartsWith(upper, "ITEM")) ShowStatus("  Item");
    if (g_RecordKindLabelStabilization == 1 && StartsWith(upper, "STABILIZATION")) ShowStatus("  Stabilization");
    if (g_RecordKindLabelCalibration == 1 && StartsWith(upper, "CALIB")) ShowStatus("  Calibration");
    if (g_RecordKindLabelDescription == 1) ShowStatus(leading);
  }
  if (g_DoubleBinCount > 0) ShowStatus("  Data is Double Binned  ");
}

// A whole number with thousands separated by commas: 1000000 -> "1,000,000".
std::string WithThousands(double value) {
  // The sign is handled apart so that the grouping counts digits only. A comma goes in where a
  // multiple of three digits remains: with 7 digits that is before i = 1 and i = 4, so 1234567
  // gives "1,234,567". The test i > 0 keeps a 6-digit number from starting with a comma.
  const std::string digits = platform::FormatPrintf("%.0f", std::fabs(value));
  std::string text = value < 0 ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

void ShowFileStateTexts() {
  if (Interactive() && g_Icd2NoSpectrumState == 1) {
    std::string text = "   No Spectra Found:    ";
    // The hint points to the file parameters window, so it is added only when that window is open
    // and there is analysis text to read.
    if (g_FileParametersOpen == 1 && !g_FileAnalysisText.empty()) text += "See Analysis Results. ";
    ShowPlotStatusText(text);
  } else if (Interactive() && g_Icd2NoSpectrumState == 2) {
    ShowPlotStatusText("   No Spectra or Nuclides Reported  ");
  }
  if (g_LoadedByBacchusFile == 1 && g_SpectrumMultiplier != 1.0) {
    ShowStatus(" Spectrum Data Multiplied by: " + WithThousands(g_SpectrumMultiplier) + "   ");
  }
  if (g_FileCalibrationError == 1) ShowStatus(" Calibration Error: Coefficients in file will be ignored.  ");
  // The flag serves for one load: it is cleared once reported, also in a quiet load, where only
  // the message line appears.
  if (g_FactoryBackground == 1) {
    ShowStatus(" Warning:  This is a internal factory background spectrum.  ");
    PostMessageLine("WARNING> Internal factory BKGD");
    g_FactoryBackground = 0;
  }
}

void DisableForNeutronFile() {
  // Runs from EndCompletion, after FillFileFields has enabled the second-spectrum and library
  // commands and set g_SecondSpectrumAllowed to 1. Called earlier, its restrictions would be
  // overwritten.
  if (g_NeutronFileLoaded != 1) return;
  MainWindowControls& controls = Controls();
  if (g_CalibLinesShown == 1) {
    g_CalibLinesShown = 0;
    OnShowCalibrationLines();
  }
  for (int id : kNeutronFileDisabledIds) controls.EnableControl(id, false);
  controls.SetControlText(kNeutronBoxId, "NA");
  for (int id : kNeutronFileDisabledFieldIds) controls.EnableControl(id, false);
  g_SecondSpectrumAllowed = 0;
  for (int id : {kLoadSecondCommand, kCopyToSecondCommand, kSaveLibraryCommand, kCompareLibraryCommand}) {
    controls.EnableCommand(id, false);
  }
}

void CheckMarkerLine(CompletionOutcome& outcome) {
  // A marker energy of 0 or less means there is no position to check; the same value is stored
  // below to drop a marker that no longer fits.
  if (g_MarkerEnergy <= 0.0) return;
  const int n = g_PrimaryChannelCount;
  double top = 0.0;
  // With choice 0 the marker is compared in channels, so 1024 channels give a top of 1023.
  // Otherwise the top is an energy, and a spectrum with g_FewBinSpectrum set is measured to
  // channel n, one further than the usual n - 1.
  if (g_StoredCalibrationChoice == 0) {
    top = n - 1;
  } else {
    top = ChannelToEnergy(g_FewBinSpectrum == 1 ? n : n - 1);
  }
  if (g_MarkerEnergy > top) {
    // Switching the line off is only requested, which is why CompleteLoad calls the marker
    // reaction once more after EndCompletion. The stored energy is dropped even when the line is
    // off, so it cannot reappear beyond the spectrum's end.
    if (g_MarkerLineOn == 1) outcome.switchOffMarkerLine = true;
    g_MarkerEnergy = 0.0;
  }
}

void SetDetectorModels() {
  // Without a spectrum the detector type, model and nuclide list keep their values; the commands
  // and flags after this block are still updated.
  if (g_SpectrumLoaded == 1) {
    g_DetectorTypeIndex = ChooseDetectorType();
    ShowDetectorType();
    g_PreviousDetectorType = g_DetectorTypeIndex;
    SetDetectorModel();
    FillAddNuclideList();
    // Types 0 to 2 share column 0, and types 3, 4 and 5 give columns 1, 2 and 3. A type outside 0
    // to 5 leaves the column unchanged.
    if (g_DetectorTypeIndex >= 0 && g_DetectorTypeIndex <= 2) g_Lib3DetectorColumn = 0;
    if (g_DetectorTypeIndex >= 3 && g_DetectorTypeIndex <= 5) g_Lib3DetectorColumn = g_DetectorTypeIndex - 2;
    // The mask value is not the type index: 1 selects type 0, 2 selects type 2 and 4 selects type
    // 1. Another value, such as a combination of bits, leaves the chosen type alone.
    if (g_DetectorResolutionMask == 1) SelectDetectorType(0);
    if (g_DetectorResolutionMask == 2) SelectDetectorType(2);
    if (g_DetectorResolutionMask == 4) SelectDetectorType(1);
  }
  // Double binning is offered only while the primary calibration has no table entries.
  Controls().EnableCommand(kDoubleBinCommand, g_PrimaryCalibration.table.count <= 0);
  if (Interactive() && g_AutoDisplayFileInfo == 1 && g_FileParametersOpen != 1) OnFileParameters();
  g_HpgeDetector = g_DetectorResolutionMask == 1 ? 1 : 0;
}

}  // namespace

// Besides returning the text, this can change g_SystemType, g_NeutronAlarmLevel, g_FileDevicePath
// and the chart command, so it is a step of the load and not a plain query. "Unknown" remains when
// no row and no refinement applies.
std::string BuildDetectorInfoLine() {
  std::string line = "INFO> Detector: Unknown";
  for (const DetectorRow& row : DetectorRows()) {
    if (row.holds()) line = row.line;
  }
  // Stands between the tables because it changes g_SystemType, which the later rows test. Type 1
  // also has effects further on: WarnAboutTimes posts no live-time message, and
  // ShowCompletedRecord may step to the first record.
  if (UpperInstrumentHas("PFPA") && g_LoadedByN42v2006 != 1) {
    line = "INFO> Detector: PFPA";
    g_NeutronAlarmLevel = 10000.0;
    g_SystemType = 1;
    Controls().EnableCommand(kCountRateChartCommand, true);
  }
  for (const DetectorRow& row : LaterDetectorRows()) {
    if (row.holds()) line = row.line;
  }
  return RefineDetectorLine(line);
}

// Does the first half, up to the point where the analyst may have to be asked about the
// calibration. A return before `completing` is set means that the load has failed and FailLoad has
// run.
CompletionOutcome BeginCompletion() {
  CompletionOutcome outcome;
  CloseLoadWindows();

  // A record holding values that are not numbers is malformed: refused, the load ends as one that
  // read nothing, and the box that names the field is the only one the user sees.
  bool refused = false;
  // A record with fewer than 2 channels is left to the ordinary read error below, even if a field
  // was noted.
  if (const char* field = NonFiniteRecordField(); field != nullptr && g_RecordChannelCounts[kSlotOne] >= 2) {
    if (Interactive()) {
      ShowWarning(MalformedRecordText(g_CurrentFileName, field), "File Read Error");
    }
    // Setting the count to 0 sends the refused record through the same failure path as an
    // unreadable one, so the cleanup exists once; `refused` holds back the second box.
    g_RecordChannelCounts[kSlotOne] = 0;
    refused = true;
  }
  ClearNonFiniteNote();
  if (g_RecordChannelCounts[kSlotOne] < 2) {
    if (Interactive()) {
      if (!refused) ShowWarning(ReadErrorText(), "File Read Error");
      ResetSpectrumDefaults();
    }
    FailLoad();
    return outcome;
  }
  // Exactly 2 channels stand for a file without spectrum data. When g_Icd2NoSpectrumState is set
  // this is expected and ShowFileStateTexts reports it instead. An interactive load goes on after
  // the warning, while a quiet load ends as failed.
  outcome.emptySpectrum = g_RecordChannelCounts[kSlotOne] == 2 && g_Icd2NoSpectrumState == 0;
  if (outcome.emptySpectrum) {
    if (!Interactive()) {
      FailLoad();
      return outcome;
    }
    ShowWarning(std::string("No spectra data found in this file!\n\nIf this file contains valid spectra, \nplease "
                            "send copy to ") +
                    kSupportEmail,
                "File Read Warning");
  }

  // Has to come before BuildDetectorInfoLine: it disables the chart command for types outside its
  // list, type 1 among them, and would undo the enabling done there.
  FillFileFields();
  g_DetectorInfoLine = BuildDetectorInfoLine();
  if (Interactive()) PostMessageLine(g_DetectorInfoLine);
  outcome.completing = true;
  // Follows the detector line because that line may have set g_SystemType to 1, which this call
  // reads.
  WarnAboutTimes();

  g_DisplaySlot = kSlotOne;
  // The clamp bounds the channel count used for display; g_RecordChannelCounts keeps the count as
  // read.
  g_PrimaryChannelCount = std::clamp(g_RecordChannelCounts[kSlotOne], 0, kMaxDisplayedChannels);
  g_SpectrumLoaded = SpectrumLoadedFor(kSlotOne, g_PrimaryChannelCount);
  if (g_CalibrationButtonsWanted == 1 && g_SpectrumLoaded == 1) {
    g_CalibrationButtonsWanted = 0;
    EnableCalibrationFileButtons();
  }
  // Compares with the last load that reached this line. A load that failed above returns earlier
  // and leaves g_LastLoadChannelCount alone, so the next file is still compared with the one
  // before it. The count has to be stored after the test, or the two would always agree.
  if (g_PrimaryChannelCount != g_LastLoadChannelCount || g_QuietLoad > 0) ClearAnalysisForNewChannelCount(outcome);
  g_LastLoadChannelCount = g_PrimaryChannelCount;
  StartSettlingLockedCalibration(outcome);
  return outcome;
}

void SettleLockedCalibration(CompletionOutcome& outcome) {
  if (!outcome.settlesCalibration) return;
  // Reads the answer after the reaction had its chance to ask. Letting the lock go clears points,
  // ROIs and labels although the channel count is the same, under the same keep flags as for a new
  // count.
  if (g_KeepCalibrationAnswer == 0 || g_QuietLoad > 0) {
    g_KeepCalibration = 0;
    ClearAnalysisForNewChannelCount(outcome);
  }
}

void ContinueCompletion(CompletionOutcome& outcome) {
  // Comes first because EnergyToChannel below depends on the calibration chosen here.
  ChooseLoadCalibration(outcome.emptySpectrum);
  if (g_PeakLabelCount > 0) LayOutPeakLabels();

  // Tests the record again, now through the display slot. A quiet load fails at once; an
  // interactive one only asks for the cleared display, and EndFailedCompletion finishes the
  // failure after the reaction has done it.
  if (g_RecordChannelCounts[g_DisplaySlot] < 2) {
    outcome.completing = false;
    if (!Interactive()) return FailLoad();
    ShowWarning(ReadErrorText(), "File Read Error");
    outcome.clearDisplay = true;
    return;
  }
  // The reader left label positions as energies. Each is turned into a channel and limited by
  // LabelChannelWithin for the current channel count, with the loop held to kPeakLabelCapacity.
  // Clearing the flag matters: a second pass would treat channels as energies.
  if (g_ReadPeakLabelsByEnergy == 1) {
    const int labels = std::clamp(g_PeakLabelCount, 0, kPeakLabelCapacity);
    for (int k = 0; k < labels; ++k) {
      g_PeakLabels[k].position = LabelChannelWithin(EnergyToChannel(g_PeakLabels[k].position), g_PrimaryChannelCount);
    }
    LayOutPeakLabels();
    g_ReadPeakLabelsByEnergy = 0;
  }

  // Quiet levels of 2 and above skip the detector class and the calibration page work; level 1
  // still does both.
  if (g_QuietLoad < 2) SelectDetectorClass();
  UpdateXScrollBar();
  RefreshFileParameters();
  if (g_QuietLoad < 2) {
    outcome.page.refreshReadout = true;
    outcome.page.freshCalibration = true;
    outcome.page.refillPointList = true;
  }
  if (g_SpectrumLoaded == 1) GetPlotHost().FocusPlotKeys();
}

// Called after ClearDisplayOfBadRecord, so the defaults are set on a display that has already been
// cleared.
void EndFailedCompletion() {
  ResetSpectrumDefaults();
  FailLoad();
}

void ShowCompletedRecord(const LoadCompletionInput& input, CompletionOutcome& outcome) {
  if (g_DisplaySlotCount >= 1) Controls().SetControlText(kRecordBoxId, RecordBoxText(g_CurrentRecord, g_RecordCount));
  Controls().SetControlText(kDateBoxId, g_RecordDates[g_DisplaySlot]);
  Controls().SetControlText(kTimeBoxId, g_RecordTimes[g_DisplaySlot]);
  if (g_PeakLabelCount > 0 && Interactive()) {
    ShowPeakLabelControls();
    Controls().CheckCommand(kDisplayPeakLabelsCommand, true);
  }
  ShowRecordTexts(input);

  // MPS and WFS files (types 3 and 4) open on their last record, which stays the current one.
  const bool opensOnLastRecord = g_SystemType == 3 || g_SystemType == 4;
  // Moves a file that opened on a later record to its first one. Setting g_CurrentRecord to 0
  // makes record 1 the next to read: a 12-record file of type 7 goes from 12 to 0 to 1. A file
  // already at record 1 is not read again.
  if (g_SystemType > 0 && !opensOnLastRecord && g_CurrentRecord != 1 && g_NeutronFileLoaded != 1) {
    g_ProgrammaticRecordStep = 1;
    g_CurrentRecord = 0;
    // The step's own page work is kept in the outcome and done by FollowFirstRecordStep, after
    // this function has returned.
    outcome.firstRecordStep = ReadNextRecord();
    g_ProgrammaticRecordStep = 0;
  }
  outcome.showChart = g_SystemType > 0 || (g_CountRateProfile == 1 && g_FullCountRateProfile == 1);
}

void EndCompletion(const LoadCompletionInput& input, CompletionOutcome& outcome) {
  // Stays 1 while the peak search runs. Only an interactive load clears it here; a quiet load
  // leaves this function with g_Busy still 1.
  g_Busy = 1;
  if (g_ActiveMainTab == kCalibrationTab && Interactive()) FindPeaksAuto();
  if (Interactive()) g_Busy = 0;

  ShowFileStateTexts();
  DisableForNeutronFile();
  if (g_LoadedByQmtList == 1 || g_LoadedByListModeLmx == 1) PostMessageLine(g_ListModeSummaryText);
  if (g_HighlightedRoi > 0 && input.roiInfoShown && g_ShowPeakFit == 1) {
    const double cmd[] = {APLOT_DRAW_ROI_INFO};
    const double data[] = {0};
    AplotCommand(cmd, data);
    ShowPlot();
  }
  // The mode is read for the last time before it is reset, so the reset has to stay below this
  // test.
  if (g_LoadMode == 1) ActivateWindowByClick();
  g_LoadMode = 0;
  CheckMarkerLine(outcome);
  SetDetectorModels();
}

void LoaderOnlyReactions::WorkOnCalibrationPage(CalibrationPageWork& work) {
  // The requests are handled in this order so that the readout and the list are refreshed after
  // the table has been emptied.
  if (work.clearPointTable) {
    // Called at several points of the load with g_Busy either 0 or 1, so the former value is put
    // back rather than 0.
    const int busy = g_Busy;
    g_Busy = 1;
    ClearCalibrationPointTable();
    g_Busy = busy;
  }
  if (work.refreshReadout) {
    // Raised only around the readout update and lowered straight after, so later updates do not
    // count as a fresh load. freshCalibration has no effect without refreshReadout.
    if (work.freshCalibration) g_CalibrationJustLoaded = 1;
    UpdateCalibrationReadout();
    g_CalibrationJustLoaded = 0;
  }
  if (work.refillPointList && g_CalibrationPoints.count > 0) RefillCalibrationPointList();
  // CompleteLoad passes the same work object several times; emptying it here makes each request
  // run once.
  work = {};
}

void LoaderOnlyReactions::FollowFirstRecordStep(RecordStepOutcome& step) { WorkOnCalibrationPage(step.page); }

// Each reaction follows the step that asked for it, where it stands for its own reason:
CompletionOutcome CompleteLoad(const LoadCompletionInput& input, OpeningReactions& reactions) {
  // The reactions receive the outcome between the steps, so a request is carried out before the
  // next step relies on it. Moving a step means checking which requests and globals it reads.
  CompletionOutcome outcome = BeginCompletion();
  // A new channel count empties the point table, also when the load then fails.
  reactions.WorkOnCalibrationPage(outcome.page);
  if (!outcome.completing) return outcome;
  reactions.CloseChartOfFileWithoutSystem();
  // The new channel count's marker line goes off after the chart closed, before the question
  // redraws the plot.
  reactions.SwitchOffMarkerLineIfAsked(outcome);
  if (outcome.askKeepCalibration) reactions.AskToKeepCalibration();
  SettleLockedCalibration(outcome);
  // A locked calibration let go starts the analysis afresh: its point table and marker line go
  // before the completion chooses the calibration.
  reactions.WorkOnCalibrationPage(outcome.page);
  reactions.SwitchOffMarkerLineIfAsked(outcome);
  ContinueCompletion(outcome);
  // Checked before the page work, so a bad record's calibration is not shown. The marker and chart
  // reactions are skipped as well.
  if (outcome.clearDisplay) {
    reactions.ClearDisplayOfBadRecord();
    EndFailedCompletion();
    return outcome;
  }
  // The page shows the calibration the completion chose before the record's fields are shown.
  reactions.WorkOnCalibrationPage(outcome.page);
  // Catches the quiet load that failed in ContinueCompletion, which leaves clearDisplay unset but
  // takes back `completing`.
  if (!outcome.completing) return outcome;
  reactions.RebuildChartForFile();
  ShowCompletedRecord(input, outcome);
  // Has to precede RecordShown, so that the calibration page already matches the first record when
  // the caller reacts to it.
  reactions.FollowFirstRecordStep(outcome.firstRecordStep);
  reactions.RecordShown(outcome);
  EndCompletion(input, outcome);
  // The last step finds a marker line beyond the new spectrum's end.
  reactions.SwitchOffMarkerLineIfAsked(outcome);
  return outcome;
}

// For callers without reactions of their own: the calibration page work is done by the
// LoaderOnlyReactions methods above, and the object lives only for this call. The outcome is
// returned so that the caller can see whether the load completed and whether a chart is wanted.
CompletionOutcome CompleteLoad(const LoadCompletionInput& input) {
  LoaderOnlyReactions reactions;
  return CompleteLoad(input, reactions);
}
