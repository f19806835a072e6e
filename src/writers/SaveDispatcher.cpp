/*
 * Takes a save from the file dialog to the written file and the message about what the layout
 * could not hold. SaveSpectrumAs asks for a path, ConfirmExisting settles replace or append, and
 * WriteChosenFormat calls the routine for the layout. Those routines work mostly through shared
 * state: they copy the displayed spectrum into the g_Read... globals, which must be filled before
 * a writer runs, and some checks read them again after it. Layouts without room for an energy
 * table or deviation pairs get counts rebinned onto a plain scale, once the user agrees. After a
 * successful write, each routine collects the losses and hands them to ReportNotKept.
 */
#include "writers/SaveDispatcher.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "app/MainLayout.h"
#include "app/MainWindowControls.h"
#include "app/PromptDialogs.h"
#include "app/ShellHelpers.h"
#include "calibration/CalibrationStore.h"
#include "calibration/EnergyConversion.h"
#include "load/ReadDeviationPairs.h"
#include "load/RecordInstall.h"
#include "load/SpectrumDefaults.h"
#include "platform/Files.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "plot/PlotEngine.h"
#include "plot/PlotHost.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"
#include "stores/WriterStores.h"
#include "writers/ChnWriter.h"
#include "writers/IaeaSpeWriter.h"
#include "writers/IdentifinderSpcWriter.h"
#include "writers/N42Writer.h"
#include "writers/PcfWriter.h"
#include "writers/PlainRebin.h"
#include "writers/WriterOutput.h"
#include "writers/TextSpectrumWriter.h"
#include "writers/TimeBinWriter.h"
#include "writers/WritersUpcalls.h"

namespace {

// Ties a format code to its dialog texts and to the extension that selects it. SaveFormatForPath
// compares `extension` with an upper-cased name, so a lower-case entry there would never match.
struct FormatRow {
  int code;
  const char* extension;   // upper case, as typed names are compared
  const char* ownFilter;   // the dialog's first entry for this format
  const char* otherFilter; // the entry in other formats' lists
  const char* pattern;
  const char* defaultExtension;
  const char* title;
};

// The row order is also the order in which SaveDialogRequest lists the other formats, and a code
// or extension should stand here once, since both lookups stop at the first match.
constexpr FormatRow kFormats[] = {
    {kSaveChn, "CHN", "CHN Format (*.CHN)", "CHN Format (*.CHN)", "*.CHN", "CHN", "Save as CHN Format"},
    {kSaveSpe, "SPE", "IAEA Format (*.SPE)", "IAEA Format (*.SPE)", "*.SPE", "SPE", "Save as SPE Format"},
    {kSavePcf, "PCF", "TALMIR Format (*.PCF)", "TALMIR Format (*.PCF)", "*.PCF", "PCF", "Save as PCF Format"},
    {kSaveN42, "N42", "N42.42 v2012 Format (*.N42)", "N42.42 Format (*.N42)", "*.N42", "DAT", "Save as N42.42 Format"},
    {kSaveSpc, "SPC", "identiFINDER Format (*.spc)", "identiFINDER Format (*.spc)", "*.spc", "spc",
     "Save as identiFINDER Format"},
    {kSaveText, "TXT", "Text Format (*.TXT)", "Text Format (*.TXT)", "*.TXT", "TXT", "Save as Text Format"},
    {kSaveCsv, "CSV", "CSV Format (*.CSV)", "CSV Format (*.CSV)", "*.CSV", "CSV", "Save as CSV Format"},
};

// Gives null for a code without a row, so a caller has to bring its own fallback;
// SaveDialogRequest takes the SPE row.
const FormatRow* RowOf(int code) {
  for (const FormatRow& row : kFormats)
    if (row.code == code) return &row;
  return nullptr;
}

constexpr int kReplaceAppendCancel = 2;
// An answer that is neither of these two counts as replace, and that includes the 1 that
// ConfirmExisting sets before the prompt runs.
constexpr int kAnswerCancel = 0;
constexpr int kAnswerAppend = 2;

const char kSpecialCalibrationQuestion[] =
    "This spectrum contains special calibration coefficients not supported in the destination format.\n\n"
    "The data will be linearized and rebinned.\n";

// A path without a slash is returned whole, and one that ends in a slash gives an empty name.
std::string NameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The length is bounded by the buffer's size, so a name that fills the buffer without a closing
// zero is not read past its end.
std::string DisplayedName() { return std::string(g_DisplayedFileName, strnlen(g_DisplayedFileName, kFilePathSize)); }

// The displayed file's name up to its first dot, as the dialog proposes it.
std::string ProposedName() {
  const std::string name = DisplayedName();
  // A name of 100 characters or more gives no proposal. Cutting at the first dot turns "run.3.spe"
  // into "run", and a name that begins with a dot into an empty proposal.
  if (name.empty() || name.size() > 99) return "";
  return name.substr(0, name.find('.'));
}

// Decides by the last three characters, whatever their case, whether an existing file gets the
// replace-or-append prompt. For SPE the answer also depends on the displayed file: while a library
// file is loaded, ConfirmExisting falls through to the plain replace question.
bool Appendable(const std::string& path) {
  const std::string upper = platform::ToUpper(platform::Trimmed(path));
  if (upper.size() < 3) return false;
  const std::string tail = upper.substr(upper.size() - 3);
  if (tail == "SPE") return g_LibraryFileLoaded != 1;
  return tail == "PCF" || tail == "N42";
}

// True when `path` is one of the program's own library spectrum files.
bool IsLibrarySpeFile(const std::string& path) {
  const std::string upper = platform::ToUpper(path);
  if (upper.size() < 4 || upper.compare(upper.size() - 4, 4, ".SPE") != 0) return false;
  std::string text;
  if (!platform::ReadWholeFile(path, text)) return false;
  // The marker has to stand at the very start of the second line. A file that cannot be read, or
  // that has no line break, counts as an ordinary file.
  const size_t firstEnd = text.find('\n');
  if (firstEnd == std::string::npos) return false;
  return text.compare(firstEnd + 1, 22, "Vantorel Library File:") == 0;
}

void AbortSave() {
  RedrawPlot();
  ShowPlotStatusText("  Save Aborted");
  PostMessageLine("INFO> Nothing saved.");
}

// Asks about an existing file.  False when the user declined; `append` tells replace from append.
bool ConfirmExisting(const std::string& path, bool& append) {
  append = false;
  bool exists = false;
  if (!platform::EntryAtName(path, exists)) {
    // Not knowing whether a file is there, a save could replace one it never asked about.
    ShowSystemErrorBox(errno, "Error 710: Could Not Save Data", path);
    AbortSave();
    return false;
  }
  if (!exists) return true;
  if (Appendable(path)) {
    UpdateDialogCentre();
    // The prompt takes its kind, texts and position from these globals and leaves its answer in
    // g_SpecialMessageAnswer, so all of them are set before RunPromptDialog and the answer is read
    // only after it.
    g_SpecialMessageKind = kReplaceAppendCancel;
    g_SpecialMessageTitle = " Save File Warning ";
    g_SpecialMessageText = "This file already exists.\nDo you want to replace the file\nor append the spectrum to the file?";
    g_SpecialMessagePos = {g_DialogCentreX - 50, g_DialogCentreY + 100};
    g_SpecialMessageAnswer = 1;
    RunPromptDialog(PromptDialog::SpecialMessage);
    RedrawPlotWithAxes();
    if (g_SpecialMessageAnswer == kAnswerCancel) {
      AbortSave();
      return false;
    }
    append = g_SpecialMessageAnswer == kAnswerAppend;
    return true;
  }
  // The file on disk is opened only when the displayed file is not a library file, because the
  // first test already settles the caption otherwise.
  const std::string caption = g_LibraryFileLoaded == 1 || IsLibrarySpeFile(path) ? "VantorelLib File" : "Warning";
  const int answer = platform::Host().MessageBox(
      platform::FormatPrintf("%s already exists.\nDo you want to replace it?", NameOf(path).c_str()), caption,
      platform::MB_YESNO | platform::MB_ICONWARNING);
  if (answer != platform::IDYES) {
    AbortSave();
    return false;
  }
  return true;
}

// CHN and SPC saves rebin when either is present. SavePcf tests the table alone, because the PCF
// writer has a section of its own for deviation pairs.
bool HasTableOrPairs() { return g_PrimaryCalibration.table.count > 0 || g_PrimaryCalibration.pairs.on > 0; }

// True when every displayed channel ends at a higher energy than it starts.  The rebin onto a
// plain calibration stops at the first channel that does not (a table that steps back), and
// would write every channel after it empty; such a spectrum is refused with the reason instead.
bool ScaleRisesOrSaysSo() {
  const int n = std::clamp(g_PrimaryChannelCount, 0, kPrimaryCountsCapacity - 1);
  for (int q = 0; q < n; ++q) {
    // The test is for a rise and not for a fall, so equal edges and edges that are not numbers are
    // refused too; every comparison with a NaN is false.
    if (ChannelToEnergy(q + 0.5) > ChannelToEnergy(q - 0.5)) continue;
    PostMessageLine("INFO> Spectrum Not Saved.");
    platform::Host().MessageBox(
        platform::FormatPrintf("The spectrum cannot be rebinned onto a plain calibration: its energies do not "
                               "rise from channel %d to channel %d.\nNothing was saved.",
                               q, q + 1),
        "Error Saving Spectrum", platform::MB_ICONWARNING);
    return false;
  }
  return true;
}

bool AskLinearize(const char* caption) {
  // The scale is checked first, so the user is never asked to agree to a rebin that would then be
  // refused.
  if (!ScaleRisesOrSaysSo()) return false;
  return platform::Host().MessageBox(kSpecialCalibrationQuestion, caption, platform::MB_OKCANCEL | platform::MB_ICONWARNING) ==
         platform::IDOK;
}

std::vector<double> DisplayedCounts() {
  // Counts start at element 1 of the store, so a store of N elements holds at most N - 1 channels.
  // The returned vector starts at element 0, which is the numbering the rebin expects.
  const int channels = std::clamp(g_PrimaryChannelCount, 0, kPrimaryCountsCapacity - 1);
  return std::vector<double>(g_PrimaryCounts + 1, g_PrimaryCounts + 1 + channels);
}

// Puts `counts` into the read result with zeroed elements behind them, where the writers may look.
void SetReadCounts(const std::vector<double>& counts) {
  // Keeping two elements back leaves room for the unused element 0 and for at least one zero
  // behind the last channel.
  const int channels = std::min(static_cast<int>(counts.size()), kReadCountsElements - 2);
  std::copy(counts.begin(), counts.begin() + channels, g_ReadCounts + 1);
  // Up to 100 elements are cleared: after 1,024 channels these are elements 1025 to 1124. Counts
  // of an earlier, longer spectrum may remain beyond them, so g_ReadChannelCount is what bounds
  // the data.
  std::fill(g_ReadCounts + 1 + channels, g_ReadCounts + std::min(kReadCountsElements, channels + 101), 0.0);
  g_ReadChannelCount = channels;
}

// The displayed spectrum rebinned onto `target` of `channels` channels, for the layout `layout`;
// nothing (with the reason shown, nothing written) when none of its energies lies in the range the
// target holds.  `named` gets the items that name the counts outside that range.
std::optional<std::vector<double>> RebinDisplayed(const char* layout, const CalibrationPolynomial& target, int channels,
                                                  std::vector<std::string>& named) {
  RebinOutside outside;
  std::vector<double> counts = RebinToPlainCalibration(DisplayedCounts(), target, channels, &outside);
  // The condition is a negated overlap, so edges that are not numbers are refused as well. Ranges
  // that merely touch do not overlap. An empty spectrum leaves `outside` at its zeros, and 0 > 0
  // fails, so it is refused here too.
  if (!(outside.sourceHigh > outside.targetLow && outside.sourceLow < outside.targetHigh)) {
    PostMessageLine("INFO> Spectrum Not Saved.");
    platform::Host().MessageBox(
        platform::FormatPrintf("The spectrum cannot be saved in the %s layout: its energies (from %.10g to %.10g keV) "
                               "lie wholly outside the range its rebinned calibration holds (from %.10g to %.10g keV).\n"
                               "Nothing was saved.",
                               layout, outside.sourceLow, outside.sourceHigh, outside.targetLow, outside.targetHigh),
        "Error Saving Spectrum", platform::MB_ICONWARNING);
    return std::nullopt;
  }
  if (outside.anyBelow) {
    named.push_back(platform::FormatPrintf("the %.10g counts below %.10g keV, from %.10g keV on (outside the range "
                                           "written)",
                                           outside.below, outside.targetLow, outside.sourceLow));
  }
  if (outside.anyAbove) {
    named.push_back(platform::FormatPrintf("the %.10g counts above %.10g keV, up to %.10g keV (outside the range "
                                           "written)",
                                           outside.above, outside.targetHigh, outside.sourceHigh));
  }
  return counts;
}

void SetReadPolynomial(double offset, double gain, double second) {
  // Clearing all five elements first removes the cubic and quartic terms of whatever was saved or
  // read before. The later checks on element 0 then name no quartic term for a rebinned spectrum.
  std::fill(g_ReadCalibCoeffs, g_ReadCalibCoeffs + 5, 0.0);
  g_ReadCalibCoeffs[2] = second;
  g_ReadCalibCoeffs[3] = gain;
  g_ReadCalibCoeffs[4] = offset;
  g_ReadCalibForm = kQuadraticForm;
}

void SetReadCalibrationFromDisplay() {
  // Both arrays hold the highest power first, so the terms are copied index by index, without the
  // reversal that SameN42Calibration needs for a file's coefficients.
  for (int k = 0; k < 5; ++k) g_ReadCalibCoeffs[k] = g_PrimaryCalibration.coeffs[k];
  g_ReadCalibForm = g_PrimaryCalibration.form;
}

// Times below 0.031 count as none: 0.03 becomes 0, while 0.031 stays. HasTimes applies the same
// limit, so a time that is not carried over is not named as lost either.
double KeptTime(double t) { return t < 0.031 ? 0.0 : t; }

void SetReadTimesFromRecord() {
  // The slot is held inside the record arrays, so a display slot out of range reads the first or
  // last record and not memory beyond them.
  const int slot = std::clamp(g_DisplaySlot, 0, kRecordSlots - 1);
  g_ReadLiveTime = KeptTime(g_RecordLiveTimes[slot]);
  g_ReadRealTime = KeptTime(g_RecordRealTimes[slot]);
}

void SetReadDateAndTime() {
  // Date and time come from the text boxes and not from the record, so the text on the screen is
  // what the writers format.
  g_ReadStartDate = Controls().ControlText(kDateBoxId);
  g_ReadStartTime = Controls().ControlText(kTimeBoxId);
}

const EnergyCalibration& Cal() { return g_PrimaryCalibration; }
double Offset() { return Cal().coeffs[EnergyCalibration::kOffsetTerm]; }

// The display's real deviation pairs (its two end entries left out) into the read result.
void SetReadDeviationPairsFromDisplay() { SetReadDeviationPairsFrom(Cal().pairs); }

// The first channel at which the shown table of boundaries falls, or -1 (see BoundariesFallAt).
int ShownTableFallsAt() {
  const ChannelEnergyTable& table = Cal().table;
  // Only a table marked as boundaries, with at least two entries, can be said to fall. Every other
  // calibration gives -1, which the callers take as nothing to report.
  if (table.boundary != 1 || table.count < 2) return -1;
  return BoundariesFallAt(&table.elements[2], std::min(table.count, kChannelEnergyCapacity));
}

bool NeutronReadoutMissing() { return platform::Trimmed(Controls().ControlText(kNeutronBoxId)) == "NA"; }

// ---- What a layout does not keep ----

std::string DisplayedDescription() {
  const int slot = std::clamp(g_DisplaySlot, 0, kRecordSlots - 1);
  return WithoutOrtecLabel(std::string(g_RecordDescriptions[slot], strnlen(g_RecordDescriptions[slot], kRecordDescriptionSize)));
}

// The zone the displayed start time carries ("Z", "+05:30", or what is left of one): what follows
// the clock from its first "Z", "+" or "-" on; empty when there is none.
std::string DisplayedZone() {
  const std::string time = platform::Trimmed(Controls().ControlText(kTimeBoxId));
  // "12:50:00-04:00" gives "-04:00". A sign at position 0 has no clock before it and is not taken
  // for a zone.
  const size_t at = time.find_first_of("Zz+-");
  return at == std::string::npos || at == 0 ? std::string() : platform::Trimmed(std::string_view(time).substr(at));
}

// The zone of the displayed start: the time text's own, else the one its read kept whole beside
// a time text too short to hold it ("12:50:00.0000 Z" kept as 14 characters); empty for none.
std::string StartZone() {
  if (std::string zone = DisplayedZone(); !zone.empty()) return zone;
  const std::string start = N42StartDateTime(Controls().ControlText(kDateBoxId), Controls().ControlText(kTimeBoxId));
  const size_t t = start.find('T');
  // The search starts at the "T", because the dashes of the date would otherwise pass for the sign
  // of a zone: in "2015-10-12T15:16:38-04:00" it finds "-04:00".
  const size_t zone = t == std::string::npos ? std::string::npos : start.find_first_of("Z+-", t);
  return zone == std::string::npos ? std::string() : start.substr(zone);
}

// A negative count means that the file gave none, while 0 is a reading and counts as neutron data.
bool HasNeutronCounts() { return !NeutronReadoutMissing() && g_FileNeutronCounts >= 0.0; }

bool HasTimes() {
  const int slot = std::clamp(g_DisplaySlot, 0, kRecordSlots - 1);
  return KeptTime(g_RecordLiveTimes[slot]) > 0.0 || KeptTime(g_RecordRealTimes[slot]) > 0.0;
}

bool HasStart() {
  const std::string date = platform::Trimmed(Controls().ControlText(kDateBoxId));
  // Any text other than "NA" counts as a start, whether or not it is a real date.
  return !date.empty() && date != "NA";
}

// True when the displayed start time has a fraction of a second that is not 0 ("12:50:00.5").
bool StartHasFraction() {
  const std::string time = Controls().ControlText(kTimeBoxId);
  const size_t point = time.find('.');
  if (point == std::string::npos) return false;
  // Only the digits directly after the first point are looked at, so a zone behind them has no
  // influence: "12:50:00.05" has a fraction at its second digit, "12:50:00.000 Z" has none.
  for (size_t k = point + 1; k < time.size() && time[k] >= '0' && time[k] <= '9'; ++k) {
    if (time[k] != '0') return true;
  }
  return false;
}

// What a save that rebinned the spectrum onto a plain calibration (after the user agreed) names.
constexpr const char* kRebinnedPairs =
    "the deviation pairs (the spectrum was rebinned onto a plain calibration, which changed its channel values "
    "and calibration)";
constexpr const char* kRebinnedTable =
    "the energy table (the spectrum was rebinned onto a plain calibration, which changed its channel values and "
    "calibration)";
constexpr const char* kStartFraction = "the start's fraction of a second";

// Asks for the title first, then fills the read result, writes it and reports. Every exit before
// WritePcfFile leaves the target untouched. The writer itself changes the read result: it rewrites
// the start date and, on an append to narrower spectra, lowers g_ReadChannelCount.
void SavePcf(const std::string& path, bool append) {
  const std::string proposed = ProposedPcfTitle();
  g_PcfTitle = proposed;
  // The title travels through g_PcfTitle in both directions: the proposal goes in, and what the
  // user made of it is read back from there.
  if (!Upcall(WritersUpcallTable().askPcfTitle, "AskPcfTitle")) {
    ShowPlotStatusText(" Save Aborted ");
    PostMessageLine("INFO> Save aborted.");
    return;
  }
  // The title the user meant: the whole description where the proposal, its start, was kept.
  const std::string description = DisplayedDescription();
  // A plain description of 70 characters is proposed cut to 59. If the proposal is kept, all 70
  // are measured and the cut is named; a title the user changed is measured by itself.
  const std::vector<std::string> titleNotKept = DescriptionNotKept(
      g_PcfTitle == proposed && description.rfind(proposed, 0) == 0 ? description : g_PcfTitle, kPcfTitleLength, true);
  g_PcfTitle = CutAtCharacter(g_PcfTitle, kPcfTitleLength);

  const int n = std::clamp(g_PrimaryChannelCount, 0, kPrimaryCountsCapacity - 1);
  const bool rebinned = Cal().table.count > 0;
  std::vector<std::string> outsideRange;
  if (rebinned) {
    if (!ScaleRisesOrSaysSo()) return;
    if (platform::Host().MessageBox(kSpecialCalibrationQuestion, "PCF File Alert",
                                    platform::MB_OKCANCEL | platform::MB_ICONWARNING) != platform::IDOK) {
      return;
    }
    // A quadratic term above 0.001 sets the target to 1024 channels whatever the source has;
    // otherwise the channel count stays.
    const int target = Cal().coeffs[EnergyCalibration::kQuadraticTerm] > 0.001 ? 1024 : n;
    // The target's channels span the displayed spectrum's whole range, from the lower edge of its
    // first channel to the upper edge of its last, so that no count falls outside them.
    const double low = ChannelToEnergy(-0.5), high = ChannelToEnergy(n - 0.5);
    // Edges of 0 and 3072 keV over 1024 channels give a gain of 3. The offset is the centre of
    // channel 0, half a gain above the low edge: 1.5 keV, so that channel spans 0 to 3. With no
    // channels the gain of 1 avoids a division by zero, and RebinDisplayed then refuses the empty
    // spectrum.
    const double gain = target > 0 ? (high - low) / target : 1.0;
    const double offset = low + gain / 2.0;
    const std::optional<std::vector<double>> counts =
        RebinDisplayed("PCF", {offset, gain, 0.0, 0.0, 0.0}, target, outsideRange);
    if (!counts) return;
    SetReadCounts(*counts);
    SetReadPolynomial(offset, gain, 0.0);
  } else {
    SetReadCounts(DisplayedCounts());
    SetReadCalibrationFromDisplay();
  }
  SetReadDeviationPairsFromDisplay();
  g_ReadChannelEnergyCount = Cal().table.count;
  g_ReadBoundaryEnergies = Cal().table.boundary;
  SetReadDateAndTime();
  SetReadTimesFromRecord();
  const bool noNeutrons = NeutronReadoutMissing() || g_FileNeutronCounts < 0.0;
  // Missing neutron data becomes 0 here, and `noNeutrons` is kept so that the report can tell this
  // 0 from a measured one.
  g_ReadNeutronCounts = noNeutrons ? 0.0 : g_FileNeutronCounts;
  g_ReadNeutronTime = noNeutrons ? 0.0 : g_FileNeutronTime;
  // The start's field holds 23 characters; a zone beyond them is cut.
  const std::string start = PcfStartDate() + " " + platform::Trimmed(g_ReadStartTime);
  // The field holds the zone of the time text when it fits; a zone the text lacks it never holds.
  const bool zoneCut = !StartZone().empty() && (start.size() > 23 || DisplayedZone().empty());
  // For "2024-03-05 12:50:00.1234567" the point is at index 19 and the field ends after index 22,
  // so three digits are kept and the answer is 3. It is -1 when no digit other than 0 is cut, so 0
  // is a real answer and the test below is for 0 or more.
  const int fractionKept = PcfStartFractionDigitsKept();

  const std::string name = NameOf(path);
  // Cleared so that a result of 0 can be told apart below: errno still 0 on an append means the
  // file's own contents stopped it, not the system.
  errno = 0;
  const int result = WritePcfFile({append ? 0 : 1, 0, path});
  if (result == kPcfOtherPairs) {
    PostMessageLine("INFO> Spectrum Not Saved.");
    platform::Host().MessageBox(
        platform::FormatPrintf("Could not append the spectrum to: %s\n\nIts deviation pairs are not those of the "
                               "file, which holds one list for all its spectra. The file is left as it was.",
                               name.c_str()),
        "PCF Append Error", platform::MB_ICONWARNING);
    return;
  }
  if (result == 0) {
    // Taken before any message is shown, since later calls may change errno.
    const int error = errno;
    // Without a system error an append stopped at the file's own bytes.
    const std::string reason = error == 0 && append
                                   ? "\nIt is not a PCF file a spectrum can be added to; it was left as it was."
                                   : SaveFailureReason(error);
    PostMessageLine("INFO> Spectrum Not Saved.");
    platform::Host().MessageBox(platform::FormatPrintf("Could not save spectrum to: %s", name.c_str()) + reason,
                                "Error Saving Spectrum", platform::MB_ICONWARNING);
    return;
  }
  // 11 is a success: the spectrum is in the file, cut to the file's width, so the routine goes on
  // to the normal messages and the report.
  if (result == 11) {
    platform::Host().MessageBox("Number of channels do not match current PCF file.\nData will be truncated.",
                                "PCF Append Warning", platform::MB_ICONWARNING);
  }
  ShowPlotStatusText(platform::FormatPrintf(append ? " Spectrum appended to: %s" : " Spectrum saved to: %s", name.c_str()));
  PostMessageLine(
      platform::FormatPrintf(append ? "INFO> Spectrum appended to: %s" : "INFO> Spectrum saved to: %s", name.c_str()));
  // The layout always holds a neutron count: for a spectrum without neutron data its 0 is no reading.
  std::vector<std::string> dropped;
  if (zoneCut) dropped.push_back("the whole time zone (" + StartZone() + ")");
  if (fractionKept >= 0) dropped.push_back(PcfStartFractionNotKept(fractionKept));
  if (noNeutrons) dropped.push_back("the absence of neutron data (its neutron count of 0 is no reading)");
  // This runs after the write on purpose. After a cut append g_ReadChannelCount is the file's
  // width, so values that were never written are not counted as rounded.
  if (const long rounded = PcfRoundedValues(); rounded > 0) dropped.push_back(PcfRoundedValuesNotKept(rounded));
  if (PcfRoundsNeutrons()) dropped.push_back(kPcfNeutronsNotKept);
  if (PcfZeroesNeutrons()) dropped.push_back(kPcfSmallNeutronsNotKept);
  if (PcfMovesTime(g_ReadLiveTime) || PcfMovesTime(g_ReadRealTime)) {
    dropped.push_back(kPcfTimesNotKept);
  }
  if (rebinned) dropped.push_back(kRebinnedTable);
  dropped.insert(dropped.end(), outsideRange.begin(), outsideRange.end());
  // Element 0 is the quartic term. A rebinned spectrum has it at 0 and so names only its table.
  if (g_ReadCalibCoeffs[0] != 0.0) dropped.push_back(kQuarticNotKept);
  if (const std::string form = PcfCalibrationNotKept(g_ReadChannelCount); !form.empty()) dropped.push_back(form);
  dropped.insert(dropped.end(), titleNotKept.begin(), titleNotKept.end());
  if (const std::string item = InstrumentLineNotKept(); !item.empty()) dropped.push_back(item);
  if (ShownShapeCalibration()) dropped.push_back(kShapeNotKept);
  ReportNotKept(path, "PCF", dropped);
}

// True when calibration element `c` of the target file says what the read result's calibration
// says, so that an appended measurement can refer to it.
bool SameN42Calibration(const N42FileCalibration& c) {
  // The file's coefficients run from the lowest power up and the read result's from the highest
  // down, hence 4 - k. The comparison is exact: a calibration that is only nearly equal gets an
  // entry of its own instead of a reference.
  for (int k = 0; k < 5; ++k)
    if (c.coefficients[k] != g_ReadCalibCoeffs[4 - k]) return false;
  const bool pairs = g_ReadDeviationPairsOn > 0;
  if ((c.pointCount > 0) != pairs) return false;
  if (!pairs) return true;
  const int real = g_ReadDeviationPairCount;
  // The file's list has one end entry before and one after the real pairs. Three real pairs
  // therefore match a list of five points, compared at its elements 1 to 3.
  if (c.pointCount != real + 2 || real > kN42FilePointCapacity) return false;
  for (int k = 0; k < real; ++k)
    if (c.energies[k + 1] != g_ReadDeviationEnergies[k] || c.deviations[k + 1] != g_ReadDeviations[k]) return false;
  return true;
}

// Turns a negative result into its message. Only -1 is a failure of the system, so only there does
// `error` add a reason; -3 and any other value take the append wording.
void ReportN42Failure(int result, const std::string& name, int error) {
  switch (result) {
    case -1:
      ShowPlotStatusText("  Save Aborted   ");
      platform::Host().MessageBox(
          platform::FormatPrintf("Spectrum not saved.\nCould not open file: %s", name.c_str()) + SaveFailureReason(error),
          " File Open Error", platform::MB_ICONWARNING);
      break;
    case -2:
      ShowPlotStatusText("  Save Aborted   ");
      platform::Host().MessageBox("Save aborted.\nTarget file not expected format.", " File Write Error",
                                  platform::MB_ICONWARNING);
      break;
    default:
      ShowPlotStatusText("  Append Aborted   ");
      platform::Host().MessageBox("Append aborted.\nError reading target file.", " File Append Error",
                                  platform::MB_ICONWARNING);
      break;
  }
}

// Fills everything the N42 writer's steps read. It has to run before N42ZoneLeftOut and the
// description test in SaveN42, which look at the read result and not at the display.
void SetN42ReadResult() {
  SetReadDateAndTime();
  SetReadTimesFromRecord();
  SetReadCalibrationFromDisplay();
  SetReadDeviationPairsFromDisplay();
  // The count is limited by the smaller of the two arrays, so the copy below neither reads past
  // the display's table nor writes past the read result's.
  const int entries = std::clamp(Cal().table.count, 0, std::min(kChannelEnergyCapacity, kReadChannelEnergyElements));
  g_ReadChannelEnergyCount = entries;
  g_ReadBoundaryEnergies = Cal().table.boundary;
  if (entries >= 2)
    for (int k = 0; k < entries; ++k) g_ReadChannelEnergies[k] = Cal().table[k];
  SetReadCounts(DisplayedCounts());
  SetReadPositionOfSample(g_CurrentRecord);
  const bool noNeutrons = NeutronReadoutMissing() || g_FileNeutronCounts < 0.0;
  // Missing neutron data is marked with -1 here, where SavePcf writes 0, so it stays distinct from
  // a reading of 0.
  g_ReadNeutronCounts = noNeutrons ? -1.0 : g_FileNeutronCounts;
  g_ReadNeutronTime = noNeutrons ? 0.0 : g_FileNeutronTime;
  g_ReadRemark = DisplayedDescription();
}

// True when the start as written carries no zone although the displayed time has one (a zone
// that reached the display cut short, with no whole one read).
bool N42ZoneLeftOut() {
  if (DisplayedZone().empty()) return false;
  const std::string start = N42StartDateTime(g_ReadStartDate, g_ReadStartTime);
  const size_t t = start.find('T');
  // A date that is no real day gives an empty start without a "T". The answer is then false,
  // because the whole start is absent and not just its zone.
  return t != std::string::npos && start.find_first_of("Z+-", t) == std::string::npos;
}

// True when the N42 file at `path` is a system's (its instrument class names a portal, mobile,
// transportable or area monitor, as the batch run's N42 files do): its reader names each record
// by its measurement and shows no remark as its title.
bool N42FileOfASystem(const std::string& path) {
  std::string text;
  if (!platform::ReadWholeFile(path, text)) return false;
  const size_t open = text.find("<RadInstrumentClassCode>");
  // Searching from open + 1 skips the "<" of the opening tag itself and finds the closing one. The
  // piece cut out still begins with the opening tag, which is why the kinds are searched for
  // within it and not compared with the whole.
  const size_t close = open == std::string::npos ? open : text.find('<', open + 1);
  if (close == std::string::npos) return false;
  const std::string code = text.substr(open, close - open);
  for (const char* kind : {"Portal", "Mobile", "Transportable System", "Network Area Monitor"}) {
    if (code.find(kind) != std::string::npos) return true;
  }
  return false;
}

// Runs the writer's steps on a staged copy of the target and puts it in place only when every
// step succeeded: a failed step leaves the target as it was.
void SaveN42(const std::string& path, bool append) {
  SetN42ReadResult();
  const std::string name = NameOf(path);
  platform::StagedFile staged;
  if (!staged.Begin(path, append ? -1 : 0)) {
    ReportN42Failure(-1, name, errno);
    return;
  }
  errno = 0;
  const bool zoneLeftOut = N42ZoneLeftOut();
  const bool titleByMeasurement = append && N42FileOfASystem(path) && HasDescription(g_ReadRemark);
  int measurement = 1;
  int result = 0;
  if (!append) {
    // A new file has no calibration to refer to, so its first measurement brings calibration 1 and
    // refers to it.
    g_N42NewCalibrationId = 1;
    g_N42CalibrationRef = 1;
    result = WriteN42v2012File({0, 0, path, &staged});
    if (result >= 0) result = WriteN42v2012File({1, 1, path, &staged});
  } else {
    // The probe gives the number of measurements already in the file. A count of 0 is turned into
    // -3, so an N42 file without any measurement is refused with the append message.
    const int found = WriteN42v2012File({4, 0, path, &staged});
    result = found == 0 ? -3 : found;
    if (result > 0) {
      // In a file with 3 measurements the new one is number 4 and brings calibration 4. If the
      // file's calibration at index k already says the same, the new id becomes 0 and the
      // reference k, so no second copy is written.
      measurement = found + 1;
      g_N42NewCalibrationId = measurement;
      g_N42CalibrationRef = measurement;
      const int known = std::clamp(g_N42FileCalibrationCount, 0, kN42FileCalibrationCapacity);
      for (int k = 0; k < known; ++k) {
        if (SameN42Calibration(g_N42FileCalibrations[k])) {
          g_N42NewCalibrationId = 0;
          g_N42CalibrationRef = k;
          break;
        }
      }
      // Set for this one call, which writes over the file's closing tag; the mode 2 step below
      // then puts a closing tag back. Left on, it would make the next save of a new file write in
      // place as well.
      g_N42AppendInPlace = 1;
      result = WriteN42v2012File({1, measurement, path, &staged});
      g_N42AppendInPlace = 0;
    }
  }
  if (result >= 0) result = WriteN42v2012File({2, 0, path, &staged});
  // Only the commit touches the target, so it comes after the closing step, and a failed commit is
  // reported like a file that could not be written.
  if (result >= 0 && !staged.Commit()) result = -1;
  const int error = errno;
  RedrawPlot();
  if (result < 0) {
    ReportN42Failure(result, name, error);
    return;
  }
  if (append) {
    ShowPlotStatusText(platform::FormatPrintf(" Spectrum Appended to File:  %s (%ld)", name.c_str(), static_cast<long>(measurement)));
    PostMessageLine(platform::FormatPrintf("INFO> Appended to: %s (%ld)", name.c_str(), static_cast<long>(measurement)));
  } else {
    ShowPlotStatusText(platform::FormatPrintf(" Spectrum Saved to File:  %s", name.c_str()));
    PostMessageLine(platform::FormatPrintf("INFO> Data saved to: %s", name.c_str()));
  }
  std::vector<std::string> dropped;
  if (zoneLeftOut) dropped.push_back("a time zone cut short (" + DisplayedZone() + ")");
  if (StartAtLeapSecond(g_ReadStartTime)) dropped.push_back(kLeapSecondNotKept);
  if (const int falls = ShownTableFallsAt(); falls >= 0) dropped.push_back(TableFallsNotKept(falls));
  // The file is a system's, whose reader names each record by its measurement.
  if (titleByMeasurement) dropped.push_back("the description");
  if (const std::string item = InstrumentLineNotKept(); !item.empty()) dropped.push_back(item);
  if (ShownShapeCalibration()) dropped.push_back(kShapeNotKept);
  ReportNotKept(path, "N42", dropped);
}

// False when the file could not be written: the writer has shown the system's error box.
bool SaveSpe(const std::string& path, bool append) {
  if (!SaveDisplayedSpeFile(path, append)) return false;
  RedrawPlot();
  const std::string name = NameOf(path);
  ShowPlotStatusText(platform::FormatPrintf(append ? " Spectrum appended to: %s" : " Spectrum saved to: %s", name.c_str()));
  PostMessageLine(platform::FormatPrintf(append ? "INFO> Data added to: %s" : "INFO> Data saved to: %s", name.c_str()));
  // A zone that reached the display cut short ("+05") and was kept whole by no read is left out.
  const std::string time = SpeTimeText(Controls().ControlText(kDateBoxId), Controls().ControlText(kTimeBoxId));
  std::vector<std::string> dropped;
  // The search starts at the second character, so a sign at the very beginning is not taken for a
  // zone, in line with DisplayedZone.
  if (!DisplayedZone().empty() && time.find_first_of("Z+-", 1) == std::string::npos) {
    dropped.push_back("a time zone cut short (" + DisplayedZone() + ")");
  }
  const std::vector<std::string> titleNotKept = DescriptionNotKept(DisplayedDescription(), kSpeDescriptionLength, true);
  dropped.insert(dropped.end(), titleNotKept.begin(), titleNotKept.end());
  if (const int falls = ShownTableFallsAt(); falls >= 0) dropped.push_back(TableFallsNotKept(falls));
  if (const std::string item = InstrumentLineNotKept(); !item.empty()) dropped.push_back(item);
  ReportNotKept(path, "SPE", dropped);
  return true;
}

// Either rebins onto a plain scale or drops the terms above the quadratic, asking first in both
// cases. Declining returns before the writer is called, so an existing file stays as it was.
void SaveChn(const std::string& path) {
  const int n = std::clamp(g_PrimaryChannelCount, 0, kPrimaryCountsCapacity - 1);
  std::vector<double> counts = DisplayedCounts();
  const EnergyCalibration& c = Cal();
  const bool rebinned = HasTableOrPairs();
  bool truncated = false;
  std::vector<std::string> outsideRange;
  if (rebinned) {
    if (!AskLinearize("WARNING")) return;
    // The target starts at 0 keV and ends where the displayed spectrum's last channel ends, so
    // that only energies below 0 keV fall outside it; a spectrum wholly below 0 keV has no such
    // scale.
    const double top = ChannelToEnergy(n - 0.5);
    if (!(top > 0.0)) {
      PostMessageLine("INFO> Spectrum Not Saved.");
      platform::Host().MessageBox(
          platform::FormatPrintf("The spectrum cannot be saved in the CHN layout: its energies (from %.10g to %.10g "
                                 "keV) lie wholly below 0 keV, where its rebinned calibration starts.\nNothing was saved.",
                                 ChannelToEnergy(-0.5), top),
          "Error Saving Spectrum", platform::MB_ICONWARNING);
      return;
    }
    // The last channel ends at n - 0.5 on the channel scale, so dividing by that puts its upper
    // edge on `top`: 3070.5 keV over 1024 channels gives 3070.5 / 1023.5 = 3 keV per channel.
    // Channel 0 is centred on 0 keV.
    const double gain = top / (n - 0.5);
    const std::optional<std::vector<double>> rebinnedCounts =
        RebinDisplayed("CHN", {0.0, gain, 0.0, 0.0, 0.0}, n, outsideRange);
    if (!rebinnedCounts) return;
    counts = *rebinnedCounts;
    SetReadPolynomial(0.0, gain, 0.0);
  } else {
    // Here the counts stay in their channels and only the scale loses its upper terms, so this
    // case gets its own question and no rebin.
    if (c.coeffs[EnergyCalibration::kCubicTerm] != 0.0 || c.coeffs[EnergyCalibration::kQuarticTerm] != 0.0) {
      const int answer = platform::Host().MessageBox(
          "This spectrum contains calibration coefficients not supported in the destination format.\n\n"
          "The higher order calibration coefficients will be truncated.\n",
          "WARNING", platform::MB_OKCANCEL | platform::MB_ICONWARNING);
      if (answer != platform::IDOK) return;
      truncated = true;
    }
    SetReadPolynomial(Offset(), c.coeffs[EnergyCalibration::kGainTerm], c.coeffs[EnergyCalibration::kQuadraticTerm]);
  }
  SetReadDateAndTime();
  SetReadTimesFromRecord();
  SetReadCounts(counts);
  // The shape terms are stored in reverse order: terms 0, 1 and 2 go to elements 4, 3 and 2.
  for (int k = 0; k < 3; ++k) g_ReadShapeCoeffs[4 - k] = g_RecordShapeCoeffs[k];
  g_ReadRemark.assign(g_RecordDescriptions[1], strnlen(g_RecordDescriptions[1], kRecordDescriptionSize));
  const std::vector<std::string> titleNotKept =
      DescriptionNotKept(WithoutDescriptionLabel(g_ReadRemark), kChnDescriptionLength, false);
  std::memcpy(g_ReadInstrumentInfo, g_FileInstrumentInfo, kInstrumentInfoSize);
  const bool negative = std::any_of(counts.begin(), counts.end(), [](double v) { return v < 0.0; });
  // Values below 0 are left out here, so -2.5 is named only as a value below 0 while 2.5 is named
  // for its fraction.
  const bool fractional = std::any_of(counts.begin(), counts.end(), [](double v) { return v >= 0.0 && v != std::floor(v); });
  // 2147483647 is the largest signed 32-bit integer.
  const bool huge = std::any_of(counts.begin(), counts.end(), [](double v) { return v > 2147483647.0; });
  if (WriteChnFile(path) == 0) {
    platform::Host().MessageBox(
        platform::FormatPrintf("%s\n\nNo Data Saved to: %s", g_LastErrorText.c_str(), path.c_str()), "File Write Error",
        platform::MB_ICONWARNING);
    return;
  }
  std::vector<std::string> dropped;
  // StartZone is asked and not DisplayedZone, so a zone that the time box had no room for is named
  // as well.
  if (!StartZone().empty()) dropped.push_back("the time zone");
  if (HasNeutronCounts()) dropped.push_back("the neutron counts");
  if (ChnCutsTimes()) dropped.push_back(kChnTimesNotKept);
  if (const std::string year = ChnYearNotKept(); !year.empty()) dropped.push_back(year);
  if (negative) dropped.push_back("channel values below 0 (written as 0)");
  if (fractional) dropped.push_back("channel values' fractions (written rounded to whole counts)");
  if (huge) dropped.push_back("channel values above 2147483647 (written as 2147483647)");
  // When a spectrum has both a table and pairs, the message names the table.
  if (rebinned) dropped.push_back(Cal().table.count > 0 ? kRebinnedTable : kRebinnedPairs);
  dropped.insert(dropped.end(), outsideRange.begin(), outsideRange.end());
  if (truncated) dropped.push_back("the calibration's cubic and quartic terms");
  if (StartHasFraction()) dropped.push_back(kStartFraction);
  dropped.insert(dropped.end(), titleNotKept.begin(), titleNotKept.end());
  if (const std::string item = ChnInstrumentNotKept(); !item.empty()) dropped.push_back(item);
  if (ShownShapeCalibration()) dropped.push_back(kChnShapeNotKept);
  ReportNotKept(path, "CHN", dropped);
}

void SaveSpc(const std::string& path) {
  const bool rebinned = HasTableOrPairs();
  std::vector<std::string> outsideRange;
  if (rebinned) {
    if (!AskLinearize("WARNING")) return;
    // The layout's one scale: 1,024 channels of 3 keV from 0 keV.
    const std::optional<std::vector<double>> counts = RebinDisplayed("SPC", {0.0, 3.0, 0.0, 0.0, 0.0}, 1024, outsideRange);
    // With channel centres at 0, 3, 6 and so on, the target spans -1.5 to 3070.5 keV. Counts
    // beyond either end are listed in `outsideRange` for the report, and only a spectrum wholly
    // outside it ends the save here.
    if (!counts) return;
    SetReadCounts(*counts);
    SetReadPolynomial(0.0, 3.0, 0.0);
  } else {
    SetReadCounts(DisplayedCounts());
    SetReadCalibrationFromDisplay();
  }
  SetReadDateAndTime();
  SetReadTimesFromRecord();
  // Copied as it stands, so a negative count for missing data stays negative; the neutron checks
  // after the write therefore begin at 0.
  g_ReadNeutronCounts = g_FileNeutronCounts;
  g_ReadNeutronTime = g_FileNeutronTime;
  const std::string name = NameOf(path);
  errno = 0;
  if (WriteIdentifinderSpcFile(path, name) != 0) {
    PostMessageLine(platform::FormatPrintf("INFO> Data saved to: %s", name.c_str()));
    std::vector<std::string> dropped;
    if (!StartZone().empty()) dropped.push_back("the time zone");
    if (HasDescription(DisplayedDescription())) dropped.push_back("the description");
    const double* counts = g_ReadCounts + 1;
    // Each count is turned into the layout's text and read back, so the test follows the text form
    // itself and needs no rounding rule of its own.
    if (std::any_of(counts, counts + g_ReadChannelCount, [](double v) { return platform::Atof(SpcCountText(v)) != v; })) {
      dropped.push_back(kSpcRoundedCounts);
    }
    if (g_ReadNeutronCounts > 2147483647.0) dropped.push_back("neutron counts above 2147483647 (written as 2147483647)");
    const double neutrons = g_ReadNeutronCounts;
    // The upper limit keeps a huge count from being named twice, since the line above already
    // covers it. A count of 12.7 is named here, a count of 12 is not.
    if (neutrons >= 0.0 && neutrons <= 2147483647.0 && neutrons != std::trunc(neutrons)) {
      dropped.push_back("the neutron count's fraction (written cut to a whole count)");
    }
    if (rebinned) dropped.push_back(Cal().table.count > 0 ? kRebinnedTable : kRebinnedPairs);
    dropped.insert(dropped.end(), outsideRange.begin(), outsideRange.end());
    if (g_ReadCalibCoeffs[0] != 0.0) dropped.push_back(kQuarticNotKept);
    if (StartHasFraction()) dropped.push_back(kStartFraction);
    if (const std::string item = InstrumentLineNotKept(); !item.empty()) dropped.push_back(item);
    if (ShownShapeCalibration()) dropped.push_back(kShapeNotKept);
    ReportNotKept(path, "SPC", dropped);
  } else {
    platform::Host().MessageBox(platform::FormatPrintf("Error:  Could Not Open File:  %s", name.c_str()) + SaveFailureReason(errno),
                                "File Open Error:", platform::MB_ICONWARNING);
  }
}

// Serves both layouts. For a file with time bins the same table is written whichever of the two
// codes was chosen, and `code` then decides only the name in the report.
void SaveTextOrCsv(const std::string& path, int code) {
  SetReadCounts(DisplayedCounts());
  g_ReadChannelEnergyCount = Cal().table.count;
  g_ReadDeviationPairsOn = Cal().pairs.on;
  g_ReadBoundaryEnergies = Cal().table.boundary;
  // The channel axis needs a calibration without a table and a gain of exactly 1, besides one of
  // the two file kinds tested. The flag is a global, so it is cleared right after the write to
  // keep it from reaching the next one.
  g_WriteChannelAxis = (g_SystemType == 88 || g_FileIcdType == 11) && Cal().table.count == 0 &&
                       Cal().coeffs[EnergyCalibration::kGainTerm] == 1.0;
  const WriterRequest request{0, 0, path};
  errno = 0;
  int result;
  if (DisplayedFileHasTimeBins()) {
    result = WriteTimeBinTable(request);
  } else {
    result = code == kSaveText ? WriteTextSpectrum(request) : WriteCsvSpectrum(request);
  }
  g_WriteChannelAxis = 0;
  // Below 0 is an unknown error and 0 a file that could not be opened; only the second has a
  // system reason, which is why errno was cleared before the write.
  if (result < 0) {
    platform::Host().MessageBox("Error S716: Unknown error saving data to file.", "", 0);
  } else if (result == 0) {
    platform::Host().MessageBox(
        platform::FormatPrintf("Error S710: Could Not Open %s for Saving!", path.c_str()) + SaveFailureReason(errno), "", 0);
  } else {
    PostMessageLine(platform::FormatPrintf("INFO> Data saved to: %s", NameOf(path).c_str()));
    // The rows hold energies (or channels) and counts alone.
    std::vector<std::string> dropped;
    if (HasTimes()) dropped.push_back("the live and real times");
    // One of these two lines always applies, so a text or CSV save always ends with a message
    // about what was not kept.
    if (HasStart()) dropped.push_back("the start date and time");
    if (!HasStart()) dropped.push_back("the absence of a start date (its reader shows the file's own time)");
    if (HasDescription(DisplayedDescription())) dropped.push_back("the description");
    if (HasNeutronCounts() && !DisplayedFileHasTimeBins()) dropped.push_back("the neutron counts");
    if (const std::string item = InstrumentLineNotKept(); !item.empty()) dropped.push_back(item);
    if (ShownShapeCalibration()) dropped.push_back(kShapeNotKept);
    ReportNotKept(path, code == kSaveText ? "text" : "CSV", dropped);
  }
}

// Writes the displayed spectrum to `path` in layout `code`; false only when an SPE write failed.
bool WriteChosenFormat(const std::string& path, int code, bool append) {
  // `append` is passed on only to the three layouts that Appendable accepts. A code without a case
  // writes nothing and still gives true, so the keys go back to the plot.
  switch (code) {
    case kSaveChn: SaveChn(path); break;
    case kSaveSpe: return SaveSpe(path, append);
    case kSavePcf: SavePcf(path, append); break;
    case kSaveN42: SaveN42(path, append); break;
    case kSaveSpc: SaveSpc(path); break;
    case kSaveText: SaveTextOrCsv(path, kSaveText); break;
    case kSaveCsv: SaveTextOrCsv(path, kSaveCsv); break;
    default: break;
  }
  return true;
}

}  // namespace

void ReportNotKept(const std::string& path, const char* layout, const std::vector<std::string>& dropped) {
  if (dropped.empty()) return;
  std::string list;
  for (size_t k = 0; k < dropped.size(); ++k) {
    // Items are joined by commas, with "and" before the last: three items read "a, b and c", two
    // read "a and b".
    if (k > 0) list += k + 1 == dropped.size() ? " and " : ", ";
    list += dropped[k];
  }
  PostMessageLine(platform::FormatPrintf("WARNING> %s: the %s layout does not keep %s.", NameOf(path).c_str(), layout,
                                         list.c_str()));
}

// Works out what a layout with room for `length` bytes loses of a description; a placeholder or an
// empty one loses nothing. Line breaks are named only for layouts that write one line, and both
// items can apply at once.
std::vector<std::string> DescriptionNotKept(const std::string& description, size_t length, bool oneLine) {
  std::vector<std::string> dropped;
  if (!HasDescription(description)) return dropped;
  if (oneLine && description.find_first_of("\r\n") != std::string::npos) {
    dropped.push_back("the description's line breaks (written as blanks)");
  }
  // The limit counts bytes while the message counts characters, so the number named can be smaller
  // than `length` when characters take more than one byte.
  if (const std::string trimmed = platform::Trimmed(description); trimmed.size() > length) {
    dropped.push_back(platform::FormatPrintf("the description's characters after the first %zu (written cut)",
                                             CharacterCount(CutAtCharacter(trimmed, length))));
  }
  return dropped;
}

std::string ProposedPcfTitle() {
  const std::string description = DisplayedDescription();
  const std::string trimmed = platform::Trimmed(description);
  std::string title;
  // A description that starts with "No", as the placeholder "No Description Provided." does, gives
  // way to the file's name. For record 1 that is the name alone, for record 3 of "run.n42" it is
  // "run.n42, spec=3".
  if (!trimmed.empty() && trimmed.rfind("No", 0) != 0) {
    title = description;
  } else {
    const std::string record = Controls().ControlText(kRecordBoxId);
    title = platform::Trimmed(record) == "1" ? DisplayedName()
                                             : platform::FormatPrintf("%s, spec=%s", DisplayedName().c_str(), record.c_str());
  }
  // SavePcf compares the title that comes back with this proposal, so the cut has to happen here
  // and not later.
  return CutAtCharacter(title, kPcfTitleLength);
}

platform::FileDialogRequest SaveDialogRequest(int formatCode) {
  platform::FileDialogRequest request;
  const FormatRow* own = RowOf(formatCode);
  // An unknown code opens the dialog as an SPE save.
  if (own == nullptr) own = RowOf(kSaveSpe);
  request.title = own->title;
  request.defaultExtension = own->defaultExtension;
  request.initialFolder = g_SaveFolder;
  request.initialName = ProposedName();
  // The dialog's own question is off because ConfirmExisting asks afterwards and can also offer to
  // append.
  request.overwritePrompt = false;
  request.filterIndex = 1;
  request.filters.push_back({own->ownFilter, own->pattern});
  for (const FormatRow& row : kFormats) {
    // The format's own entry is already first in the list. CSV is offered only when it is the
    // format being saved, and the next line then leaves the text entry out.
    if (row.code == own->code || row.code == kSaveCsv) continue;
    if (row.code == kSaveText && own->code == kSaveCsv) continue;
    request.filters.push_back({row.otherFilter, row.pattern});
  }
  request.filters.push_back({"All Files (*.*)", "*.*"});
  return request;
}

// The extension typed decides over the menu command: "run.pcf" from the CHN command is written as
// PCF. A name without a dot, or with an extension not in the table such as "run.dat", keeps
// `formatCode`.
int SaveFormatForPath(const std::string& path, int formatCode) {
  const std::string name = NameOf(path);
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return formatCode;
  const std::string extension = platform::ToUpper(name.substr(dot + 1));
  for (const FormatRow& row : kFormats)
    if (extension == row.extension) return row.code;
  return formatCode;
}

void SaveSpectrumAs(int formatCode) {
  if (g_SpectrumLoaded != 1) {
    platform::Host().MessageBox("Sorry!   No spectrum loaded.", "File Save Error", platform::MB_ICONWARNING);
    return;
  }
  // This question comes before the dialog, so any answer but Yes ends the save before a file name
  // is chosen.
  if (g_StoredCalibrationChoice == 0) {
    const int answer = platform::Host().MessageBox(
        platform::FormatPrintf("Calibration set to channel mode:  Gain = %.2f keV/Chan\n\n"
                               "Do you want to save spectrum with this calibration?",
                               Cal().coeffs[EnergyCalibration::kGainTerm]),
        "Calibration Warning", platform::MB_YESNO | platform::MB_ICONWARNING);
    if (answer != platform::IDYES) {
      PostMessageLine("INFO> Save canceled.");
      return;
    }
  }
  const platform::FileDialogResult chosen = platform::Host().SaveFileDialog(SaveDialogRequest(formatCode));
  // From the dialog on, every way out gives the keys back to the plot, but for a failed SPE write,
  // which leaves the focus with the system's error box.
  bool focusPlot = true;
  if (!chosen.Cancelled()) {
    const std::string path = chosen.paths.front();
    bool append = false;
    if (ConfirmExisting(path, append)) {
      RedrawPlot();
      const size_t slash = path.find_last_of('/');
      // The folder is remembered before the write, so the next dialog opens there even if this
      // save fails. The closing slash is kept, and a path without a slash leaves the folder
      // unchanged.
      if (slash != std::string::npos) g_SaveFolder = path.substr(0, slash + 1);
      focusPlot = WriteChosenFormat(path, SaveFormatForPath(path, formatCode), append);
    }
  }
  // A declined replacement or a cancelled dialog also arrives here with `focusPlot` still true.
  if (focusPlot) GetPlotHost().FocusPlotKeys();
}

void OnSaveAsChn() { SaveSpectrumAs(kSaveChn); }
void OnSaveAsPcf() { SaveSpectrumAs(kSavePcf); }
