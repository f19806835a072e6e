/*
 * Writes the ROI table, the peak labels and, on request, the fit results as one sectioned text,
 * and reads such a file or the older comma-separated layout back into the same stores. Saving goes
 * from OnSaveRoiSettings through RoiSettingsText and WithCrLf to the disk. Loading goes from
 * OnLoadRoiSettings to ReadRoiSettingsFile, which checks the first line, records the undo step,
 * clears the table and picks the reader. The readers append at g_RoiCount and g_PeakLabelCount, so
 * the clearing has to come first. Fixed columns tie RoiLine to ReadRoiBlock: change them together.
 */
#include "peaks/RoiFile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/MainWindowControls.h"
#include "app/ShellHelpers.h"
#include "app/TextLineReader.h"
#include "app/Undo.h"
#include "calibration/EnergyConversion.h"
#include "peaks/RoiCommands.h"
#include "peaks/RoiFit.h"
#include "peaks/PeaksUpcalls.h"
#include "platform/Files.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/PlotStores.h"
#include "stores/ReadResultStores.h"
#include "stores/WriterStores.h"

namespace {

constexpr int kFileNameBox = 1001;
constexpr int kDisplayPeakLabelsCommand = 32870;
constexpr char kPlusMinus = static_cast<char>(177);

using platform::FormatPrintf;

bool XAxisIsEnergy() { return g_StoredCalibrationChoice != 0; }

std::string Upper(std::string s) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // bytes above 127 can be in a plain char.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool Has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

const char* BackgroundName(int code) {
  // Codes 99 to 104 are the same models with the step added: 99 gives -1 (Auto) and 103 gives 3
  // (Quad). The step itself is written by RoiLine. Code 2 and unknown codes fall to Linear.
  const int model = code > 98 ? code - 100 : code;
  switch (model) {
    case -1: return "  Auto";
    case 0: return "  None";
    case 1: return "  Const";
    case 3: return "  Quad";
    case 4: return "  Cubic";
    default: return "  Linear";
  }
}

// Writes one table row in fixed columns. Counted from 0, the lower bound fills columns 4 to 13 and
// the upper bound 15 to 24, which is where ReadRoiBlock cuts them out, so a changed width here
// breaks reading.
std::string RoiLine(int slot) {
  const RoiTable& t = g_RoiTable;
  const int g = t.gaussians[slot], code = t.background[slot];
  std::string line = FormatPrintf("%3d ", slot + 1);
  line += FormatPrintf("%10.3f %10.3f", t.lowerEnergy[slot], t.upperEnergy[slot]);
  line += g < 2 ? FormatPrintf("    %4d    ", g) : std::string("    Auto    ");
  line += FormatPrintf("  %s ", t.lowerTail[slot] == 1 && g > 0 ? "Yes" : " No");
  line += FormatPrintf("  %s ", t.upperTail[slot] == 1 && g > 0 ? "Yes" : " No");
  // With no gaussians the stored background code is ignored and Linear is written, matching what
  // the settings window shows.
  line += g == 0 ? "  Linear" : BackgroundName(code);
  // Code 100 is None with the step and is written as plain None. Code 102 becomes "Linear+Step",
  // which BackgroundFromText turns back into 2 + 100 = 102.
  if (code > 98 && code != 100 && g > 0) line += "+Step";
  line += t.iterations[slot] == -1 ? std::string("       Auto") : FormatPrintf("        %d", t.iterations[slot]);
  return line + "\n";
}

// Peak labels come first from the strongest peak down; long texts, X-ray labels and lists of
// names follow.
std::vector<int> LabelWriteOrder() {
  const int n = std::clamp(g_PeakLabelCount, 0, kPeakLabelCapacity);
  std::vector<double> key(n);
  for (int i = 0; i < n; ++i) {
    const std::string text = Upper(g_PeakLabels[i].text);
    const int c = g_PeakLabels[i].peakChannel;
    key[i] = g_LoadedCounts.Get(c);
    // A key of 1 puts these labels behind any peak with more than one count. The comma search
    // starts at index 1, so a comma in first place does not make a list: "K-40, BI" is demoted,
    // ",K-40" is not.
    if (text.size() > 9 || Has(text, "X-RAY") || text.find(',', 1) != std::string::npos) key[i] = 1;
  }
  std::vector<int> order;
  std::vector<bool> done(n, false);
  for (int k = 0; k < n; ++k) {
    double best = -10000000;
    int pick = -1;
    // The strict comparison keeps labels with equal keys in table order.
    for (int i = 0; i < n; ++i)
      if (!done[i] && key[i] > best) best = key[i], pick = i;
    // Nothing left beats the starting value, so the loop ends here instead of using -1 as an
    // index.
    if (pick < 0) break;
    done[pick] = true;
    order.push_back(pick);
  }
  return order;
}

std::string ResultLine(const RoiResultRow& r, bool labels, bool batch) {
  std::string line = r.centroid + " " + r.netArea + " " + PlainUncertainty(r.uncertainty) + "  ";
  line += " " + r.cps + (Has(r.cps, "NA") ? "  " : "");
  line += " " + r.fwhm;
  line += " " + r.fwhmPercent + (Has(r.fwhmPercent, "NA") ? " " : "");
  line += " " + r.reducedChiSquare + (Has(r.reducedChiSquare, "NA") ? "  " : "");
  line += " " + r.roiTotal + " " + r.roiNumber;
  if (labels) line += "  " + r.label;
  if (batch) line += " " + r.fileName;
  return line + "\n";
}

}  // namespace

std::string PlainUncertainty(std::string text) {
  // Swapping the one-byte plus-minus sign for a space keeps the text's length, and so the columns.
  // A text holding "NA" is cut to 11 characters, the width of the uncertainty column's dashes.
  std::replace(text.begin(), text.end(), kPlusMinus, ' ');
  if (Has(text, "NA") && text.size() > 11) text.resize(11);
  return text;
}

// Puts a carriage return before each newline. Expects bare newlines: text that already has CR LF
// would come out with two carriage returns, so convert once, just before writing.
std::string WithCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string NameBesideSpectrum(const std::string& extension) {
  std::string name = g_DisplayedFileName;
  // Cuts at the first dot, not the last: "run.01.spe" gives "run". A name without a dot is kept
  // whole, and an empty or overlong one yields an empty result with no extension.
  name = name.substr(0, name.find('.'));
  if (name.empty() || name.size() > 99) return {};
  return name + extension;
}

// Builds the whole file in memory: version line, ROI settings, labels, fit results, then "#END".
// Sections without content are left out. Outside a batch, asking for results runs the fits, so the
// call can change the result table as well as read it.
std::string RoiSettingsText(const RoiFileContent& content, const std::string& fileName) {
  const int rois = std::clamp(g_RoiCount, 0, kRoiCapacity);
  const bool energy = XAxisIsEnergy();
  const bool batch = content.batchRows > 0;
  std::string text = "#Vantorel ROIv File Ver: 4.00\n";
  if (rois > 0) {
    text += FormatPrintf("#File_Name: \"%s\"", batch ? "Batch Mode" : fileName.c_str());
    if (g_RecordCount > 1) text += FormatPrintf(" (Spectrum: %d of %d)", g_CurrentRecord, g_RecordCount);
  }
  text += "\n\n";
  if (rois > 0) {
    text += FormatPrintf("#ROI_Settings: %d\n", rois);
    text += "ROI     Lower      Upper   Gaussians  Lower Upper  Background   Allowed   \n";
    text += energy ? "Num     Energy     Energy  Setting    Tail  Tail   Setting      Iterations\n"
                   : "Num    Channel    Channel  Setting    Tail  Tail   Setting      Iterations\n";
    text += "---  ---------  ---------  ---------  ----- -----  -----------  ----------\n";
    for (int i = 0; i < rois; ++i) text += RoiLine(i);
    text += "\n\n";
  }
  const int labels = std::clamp(g_PeakLabelCount, 0, kPeakLabelCapacity);
  if (labels > 0) {
    text += FormatPrintf("#User_Labels: %d\n", labels);
    text += energy ? "Energy     Label\n" : "Channel    Label\n";
    text += "---------  -----\n";
    for (int i : LabelWriteOrder()) {
      const PeakLabel& l = g_PeakLabels[i];
      // Skipped labels are still counted in the "#User_Labels" number above, so that number is an
      // upper limit on the lines that follow.
      if (!(l.position > 0) || l.text.empty()) continue;
      const double value = ChannelToEnergy(l.position);
      // 99999.999 is the largest value that fits nine characters with three decimals. Above it,
      // and for NaN, which fails the comparison, the nine characters of " Overflow" keep the
      // column straight.
      text += value <= 99999.999 ? FormatPrintf("%9.3f  \"%s\"\n", value, l.text.c_str())
                                 : FormatPrintf(" Overflow  \"%s\"\n", l.text.c_str());
    }
    text += "\n\n";
  }
  if (content.withResults && rois > 0) {
    // Outside a batch the ROIs are fitted before the row count is taken. In a batch the rows
    // already gathered from the files are printed as they stand.
    if (!batch) FitAllRois();
    const bool labelColumn = labels > 0 && g_PrimaryLabelsShown != 0;
    const int rows = std::clamp(g_RoiResultRowCount, 0, kRoiResultRowCapacity);
    text += FormatPrintf("#Peak_Fit_Results: %d\n", rows);
    text += "Centroid   Net_Area   Net_Area       Peak    FWHM  FWHM    Reduced  ROI_Total ROI";
    text += labelColumn ? " User\n" : "\n";
    text += energy ? "     keV     Counts   Uncertainty    CPS     keV   Percent Chi_Sqr     Counts ID#"
                   : " Channel     Counts   Uncertainty    CPS     Chan  Percent Chi_Sqr     Counts ID#";
    if (labelColumn) text += " Label";
    if (batch) text += " File";
    text += "\n-------- ----------   ----------- ---------- ----- ------- ------- ---------- ---";
    if (labelColumn) text += " -----";
    if (batch) text += " ----------";
    text += "\n";
    for (int r = 0; r < rows; ++r) {
      // A blank line parts the rows of one file from the next. The test on r keeps the first row
      // from looking at row -1.
      if (batch && r > 0 && g_RoiResultTable[r].fileName != g_RoiResultTable[r - 1].fileName) text += "\n";
      text += ResultLine(g_RoiResultTable[r], labelColumn, batch);
    }
    text += "\n\n";
  }
  return text + "#END\n";
}

namespace {

const std::vector<platform::FileFilter> kRoiFilters{{"Peak ROI Files (*.ROIv)", "*.ROIv"}, {"All Files (*.*)", "*.*"}};

void Beep() { platform::Host().MessageBeep(0); }


// A value read from a file is used only when it is a number the table can hold.
bool Usable(double v) { return std::isfinite(v) && std::fabs(v) <= 1e9; }

// Returns one line and sets more to whether the read succeeded. The loops test more only before
// the next round, so a line is still handled when its own read cleared the flag. The zero-filled
// buffer has one spare byte, which keeps the text terminated.
std::string ReadLine(platform::File& file, int limit, bool& more) {
  std::vector<char> buffer(static_cast<size_t>(limit) + 1, '\0');
  more = text_fgets(buffer.data(), limit, file) == 1;
  return buffer.data();
}

void ClearTableForRead() {
  EmptyPeakLabels();
  g_RoiCount = 0;
  g_HighlightedRoi = 0;
  g_LastHighlightedRoiDrawn = 0;
  for (int slot = 0; slot < kRoiCapacity; ++slot) {
    SetDefaultRoiSettings(slot);
    // SetDefaultRoiSettings leaves the bounds alone, so they are zeroed here.
    g_RoiTable.lowerChannel[slot] = g_RoiTable.upperChannel[slot] = 0;
    g_RoiTable.lowerEnergy[slot] = g_RoiTable.upperEnergy[slot] = 0;
  }
}

// Expects upper-case text. The last name found in the list order wins, and text with no known name
// counts as Linear: "QUAD+STEP" gives 3 + 100 = 103.
int BackgroundFromText(const std::string& upper) {
  int code = 2;
  const std::pair<const char*, int> names[] = {{"AUTO", -1}, {"NONE", 0}, {"CONST", 1}, {"LINEAR", 2}, {"QUAD", 3}, {"CUBIC", 4}};
  for (const auto& [name, value] : names)
    if (Has(upper, name)) code = value;
  if (Has(upper, "STEP")) code += 100;
  return code;
}

// A whole number from a file's text: truncated toward zero, NaN as 0, and numbers beyond the int
// range held at its ends, so no text can make the conversion undefined.
int WholeNumber(const std::string& text) {
  const double v = platform::Atof(text);
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
  // would not be an int expression. The range tests must come before the cast below.
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(v);
}

void ReadRoiBlock(platform::File& file, const std::string& header, bool batch) {
  bool more = true;
  // The number starts two characters after the colon, past the space. It has no upper limit here,
  // so the loop also relies on the end of the file, an empty line and the capacity test.
  const int count = std::max(0, WholeNumber(platform::Mid(header, static_cast<int>(header.find(':')) + 2)));
  // Three heading lines stand before the rows. The second names the unit of the bounds and shows
  // whether there is an iterations column; the first and third are read just to get past them.
  ReadLine(file, 200, more);
  const std::string columns = ReadLine(file, 200, more);
  const bool channels = Has(columns, "Channel");
  const bool iterationsColumn = Has(columns, "Iterations");
  ReadLine(file, 200, more);
  for (int k = 0; k < count && more; ++k) {
    const std::string line = ReadLine(file, 100, more);
    if (line.empty()) break;
    // Rows beyond the capacity are still read, so the file position ends up after the block and
    // ReadCurrentFormat goes on from there.
    if (g_RoiCount >= kRoiCapacity) continue;
    const double low = platform::Atof(platform::Mid(line, 3, 11));
    const double high = platform::Atof(platform::Mid(line, 14, 11));
    if (!Usable(low) || !Usable(high)) continue;
    const int slot = g_RoiCount;
    RoiTable& t = g_RoiTable;
    // Raised for the conversions of this row and lowered straight after. An exit added between the
    // two lines would leave it set for later conversions.
    g_PreciseInverseRois = 1;
    if (channels) {
      t.lowerChannel[slot] = low, t.lowerEnergy[slot] = ChannelToEnergy(low);
      t.upperChannel[slot] = high, t.upperEnergy[slot] = ChannelToEnergy(high);
    } else {
      t.lowerEnergy[slot] = low, t.lowerChannel[slot] = EnergyToChannel(low);
      t.upperEnergy[slot] = high, t.upperChannel[slot] = EnergyToChannel(high);
    }
    g_PreciseInverseRois = 0;
    // Drops a ROI wholly outside the plot's range, except in a batch. The slot was filled but
    // g_RoiCount has not moved, so the next accepted row overwrites it.
    if (!batch && (t.lowerEnergy[slot] > g_PlotXFullMax || t.upperEnergy[slot] < 0)) continue;
    const std::string gaussText = Upper(platform::Mid(line, 25, 11));
    int g = WholeNumber(gaussText);
    // "AUTO" has no number to read, so the word is tested; numbers above 2 also become 2, the Auto
    // setting.
    if (Has(gaussText, "AUTO") || g > 2) g = 2;
    t.gaussians[slot] = g;
    t.lowerTail[slot] = Has(Upper(platform::Mid(line, 36, 7)), "YES") ? 1 : 0;
    t.upperTail[slot] = 0;
    t.background[slot] = BackgroundFromText(Upper(platform::Mid(line, 50, 15)));
    // -1 means automatic and stays when the file has no iterations column.
    t.iterations[slot] = -1;
    if (iterationsColumn) {
      std::string it = Upper(platform::Mid(line, 63, 10));
      platform::Trim(it);
      if (!Has(it, "AUTO")) t.iterations[slot] = WholeNumber(it);
    }
    // Counting last means that a rejected row takes no slot.
    ++g_RoiCount;
  }
}

// A saved label can be long (a list of nuclide names); a line cut before its closing quote keeps
// the text after the opening one.
constexpr int kLabelLineLimit = 1000;

void ReadLabelBlock(platform::File& file, const std::string& header, bool batch) {
  bool more = true;
  const int count = std::clamp(WholeNumber(platform::Mid(header, static_cast<int>(header.find(':')) + 2)), 0,
                               kPeakLabelCapacity);
  // Two heading lines here: the first tells channels from energies, the second is the dashes.
  const bool channels = Has(ReadLine(file, kLabelLineLimit, more), "Channel");
  ReadLine(file, kLabelLineLimit, more);
  for (int k = 0; k < count && more; ++k) {
    std::string line = ReadLine(file, kLabelLineLimit, more);
    if (line.empty()) break;
    // A file may hold several label blocks; the table keeps the first 500 labels of all of them.
    if (g_PeakLabelCount >= kPeakLabelCapacity) continue;
    const size_t first = line.find('"');
    if (first == std::string::npos) continue;
    std::string number = line.substr(0, first);
    platform::Trim(number);
    const double value = platform::Atof(number);
    if (!Usable(value) || value < 0 || (!batch && value > g_PlotXFullMax)) continue;
    const size_t last = line.rfind('"');
    // Taking the first and the last quote keeps quotes inside the text: from "a "b" c" everything
    // between the outer pair survives. With a single quote, last equals first and the other
    // branches decide.
    std::string text = last > first ? line.substr(first + 1, last - first - 1)
                       : static_cast<int>(line.size()) >= kLabelLineLimit ? line.substr(first + 1)
                                                                          : std::string();
    platform::Trim(text);
    // The count grows after the checks, so refused lines leave no gap in the table. A label with
    // empty text still takes a row.
    PeakLabel& label = g_PeakLabels[g_PeakLabelCount++];
    g_PreciseInverseRois = 1;
    label.position = channels ? value : EnergyToChannel(value);
    g_PreciseInverseRois = 0;
    label.text = text;
  }
}

void ReadCurrentFormat(platform::File& file, bool batch) {
  bool more = true;
  // At most 900 lines are scanned here; lines taken by the block readers do not count toward that.
  // Lines with no known heading, such as the fit results, are passed over, and "#END" stops the
  // scan.
  for (int n = 0; n < 900 && more; ++n) {
    const std::string line = ReadLine(file, 200, more);
    if (platform::StartsWith(line, "#ROI_Settings:")) ReadRoiBlock(file, line, batch);
    else if (platform::StartsWith(line, "#User_Labels:")) ReadLabelBlock(file, line, batch);
    else if (platform::StartsWith(line, "#END")) break;
  }
}

// The channel of the largest loaded count in [lo, hi), or the midpoint when none beats -100.
double StrongestChannel(int lo, int hi) {
  double best = -100, position = (lo + hi) / 2.0;
  // Channel hi is not tested: 100 and 200 search 100 to 199. On a tie the lowest channel wins, and
  // an empty range such as 5 and 5 returns the midpoint 5.
  for (int c = std::max(lo, 0); c < hi && c < static_cast<int>(g_LoadedCounts.Size()); ++c)
    if (g_LoadedCounts.Get(c) > best) best = g_LoadedCounts.Get(c), position = c;
  return position;
}

// Reads the older layout in its fixed order: the ROI count, one "low,high,label" line per ROI, one
// line of flags per ROI, an optional label block and an optional list of gaussian settings. Later
// parts override earlier ones, so the order of the steps matters.
void ReadOldFormat(platform::File& file) {
  bool more = true;
  const int count = std::clamp(WholeNumber(ReadLine(file, 200, more)), 0, kRoiCapacity);
  // Stays raised for the whole read and is lowered on the last line, so an early return added in
  // between must lower it too.
  g_PreciseInverseRois = 1;
  for (int i = 0; i < count && more; ++i) {
    const std::string line = ReadLine(file, 200, more);
    const size_t comma = line.find(',');
    const double low = platform::Atof(line);
    const double high = comma == std::string::npos ? 0.0 : platform::Atof(line.substr(comma + 1));
    const size_t second = comma == std::string::npos ? std::string::npos : line.find(',', comma + 1);
    if (!Usable(low) || !Usable(high)) continue;
    RoiTable& t = g_RoiTable;
    // Needs no capacity test, because the table was cleared before the call and count is clamped
    // to kRoiCapacity.
    const int slot = g_RoiCount++;
    t.lowerEnergy[slot] = low, t.upperEnergy[slot] = high;
    t.lowerChannel[slot] = EnergyToChannel(low), t.upperChannel[slot] = EnergyToChannel(high);
    if (second != std::string::npos && g_PeakLabelCount < kPeakLabelCapacity) {
      std::string text = line.substr(second + 1);
      platform::Trim(text);
      if (!text.empty()) {
        PeakLabel& label = g_PeakLabels[g_PeakLabelCount++];
        // The row gives no position for its label, so the label goes to the strongest channel
        // inside the ROI.
        label.position = StrongestChannel(static_cast<int>(t.lowerChannel[slot]), static_cast<int>(t.upperChannel[slot]));
        label.text = text;
      }
    }
  }
  for (int i = 0; i < g_RoiCount && more; ++i) {
    // Each bit sets one value, and a clear bit leaves the default in place. 38 is 2 + 4 + 32: one
    // gaussian, a lower tail and background 3. When several background bits are set, the highest
    // wins.
    const int flags = WholeNumber(ReadLine(file, 200, more));
    RoiTable& t = g_RoiTable;
    if (flags & 1) t.gaussians[i] = 0;
    if (flags & 2) t.gaussians[i] = 1;
    if (flags & 4) t.lowerTail[i] = 1;
    if (flags & 8) t.upperTail[i] = 1;
    if (flags & 16) t.background[i] = 2;
    if (flags & 32) t.background[i] = 3;
    if (flags & 64) t.background[i] = 4;
  }
  std::string line = ReadLine(file, 200, more);
  if (platform::StartsWith(line, "$PeakLabels:")) {
    // A separate label block replaces the labels taken from the ROI lines. Emptying also returns
    // the count to 0, so the clamped number of new labels fits the table.
    EmptyPeakLabels();
    const int labels = std::clamp(WholeNumber(ReadLine(file, 200, more)), 0, kPeakLabelCapacity);
    for (int k = 0; k < labels && more; ++k) {
      line = ReadLine(file, 200, more);
      const double value = platform::Atof(line);
      const size_t comma = line.find(',');
      if (!Usable(value)) continue;
      std::string text = comma == std::string::npos ? std::string() : line.substr(comma + 1);
      platform::Trim(text);
      PeakLabel& label = g_PeakLabels[g_PeakLabelCount++];
      label.position = EnergyToChannel(value);
      label.text = text;
    }
    line = ReadLine(file, 200, more);
  }
  // If this line is not the marker, one more line is tried. When the marker is found, its numbers
  // replace the gaussian settings from the flags.
  if (line != "$Number of Peaks:") line = ReadLine(file, 200, more);
  if (line == "$Number of Peaks:")
    for (int i = 0; i < g_RoiCount && more; ++i)
      g_RoiTable.gaussians[i] = WholeNumber(ReadLine(file, 200, more));
  g_PreciseInverseRois = 0;
}

void ShowLabelDisplay(bool batch) {
  // With no peak labels the display is left alone while second labels use it. Otherwise a live
  // display is taken down, and one that is already off just has its menu item greyed.
  if (g_PeakLabelCount == 0) {
    if (g_SecondLabelsShown != 0) return;
    if (g_PeakLabelsShown == 1) SetPeakLabelDisplayLive(false);
    else Controls().EnableCommand(kDisplayPeakLabelsCommand, false);
    return;
  }
  SetPeakLabelDisplayLive(true);
  // A batch skips the layout, as it does the redraw in ReadRoiSettingsFile.
  if (!batch) Upcall(PeaksUpcallTable().layoutPeakLabels, "LayoutPeakLabels");
}

}  // namespace

void OnSaveRoiSettings(const RoiFileContent& content) {
  if (g_RoiCount <= 0 && g_PeakLabelCount <= 0) {
    Beep();
    PostMessageLine("INFO> Sorry, No Peaks to save.");
    return;
  }
  platform::FileDialogRequest request;
  request.title = "Save Peak Region-Of-Interst Data (*.ROIv)";
  request.initialFolder = g_LoadFilePath;
  request.initialName = NameBesideSpectrum(".ROIv");
  request.defaultExtension = "ROIv";
  request.filters = kRoiFilters;
  const platform::FileDialogResult chosen = platform::Host().SaveFileDialog(request);
  if (chosen.Cancelled()) return;
  const std::string path = chosen.paths.front();
  // Remembered before the write, so the path stays here even when writing fails.
  g_ReportPaths[1] = path;
  // Built after the dialog, so cancelling does not run the fits.
  const std::string text = RoiSettingsText(content, Controls().ControlText(kFileNameBox));
  if (!platform::WriteWholeFile(path, WithCrLf(text))) {
    ShowSystemErrorBox(platform::LastError(), "Could Not Write File", path);
    return;
  }
  PostMessageLine("INFO> ROI data saved to " + path + ".");
}

// Returns 0 after reading and -1 when the file cannot be opened or is refused, and leaves the same
// value in g_RoiFileLoadStatus. The first line is judged before the undo step and the clearing, so
// a refused file leaves the present ROIs and labels as they were.
int ReadRoiSettingsFile(const std::string& path, bool batch) {
  g_RoiFileLoadStatus = 0;
  g_ReportPaths[1] = path;
  platform::File file;
  if (!file.Open(path, "rb")) {
    ShowSystemErrorBox(platform::LastError(), "Could Not Open File", path);
    return g_RoiFileLoadStatus = -1;
  }
  bool more = true;
  const std::string first = ReadLine(file, 100, more);
  const bool old = platform::StartsWith(first, "Highlighted Peak Data:");
  if (!old) {
    const char* problem = nullptr;
    const char* caption = nullptr;
    if (!platform::StartsWith(first, "#Vantorel ROIv"))
      problem = "Sorry, this is not a \"ROI Markings (*.ROIv)\"  File.", caption = " File Read Error";
    else if (!Has(first, ": 4."))
      problem = "Sorry, this ROIv file version is not supported.", caption = " ROIv File Error";
    if (problem != nullptr) {
      platform::Host().MessageBox(problem, caption, platform::MB_OK | platform::MB_ICONWARNING);
      return g_RoiFileLoadStatus = -1;
    }
  }
  // Must come before ClearTableForRead, or the undo step would hold an empty table.
  if (g_Busy == 0) RecordUndoStep(kUndoRoisAndLabels);
  ClearTableForRead();
  if (old) ReadOldFormat(file);
  else ReadCurrentFormat(file, batch);
  file.Close();
  ShowLabelDisplay(batch);
  if (!batch) {
    Upcall(PeaksUpcallTable().redrawPlot, "RedrawPlot");
    PostMessageLine(g_RoiCount > 0 || g_PeakLabelCount > 0 ? "INFO> New ROI data Loaded." : "WARNING> No ROI Data Loaded.");
  }
  return 0;
}

void OnLoadRoiSettings() {
  g_RoiFileLoadStatus = 0;
  const bool batch = g_BatchRoiMode == 1;
  std::string path;
  // The loader's path takes precedence over the batch path, and the dialog opens only when neither
  // applies.
  if (g_UseLoaderPath == 1) {
    path = g_CurrentFilePath;
  } else if (batch) {
    path = g_ReportPaths[1];
  } else {
    platform::FileDialogRequest request;
    request.title = "Load Peak Region-Of-Interst Data (*.ROIv)";
    request.initialFolder = g_LoadFilePath;
    request.defaultExtension = "ROIv";
    request.filters = kRoiFilters;
    const platform::FileDialogResult chosen = platform::Host().OpenFileDialog(request);
    // Leaves the status at 0, as the two returns below do, so a 0 there does not prove that a file
    // was read.
    if (chosen.Cancelled()) return;
    path = chosen.paths.front();
  }
  if (g_RoiReadStopFlag != 0) return;
  // Outside a batch a spectrum must be loaded, since the readers compare positions with the plot's
  // range. A batch skips both this test and that comparison.
  if (!batch && g_SpectrumLoaded != 1) {
    PostMessageLine("INFO> Sorry, No Spectrum loaded!");
    Upcall(PeaksUpcallTable().showPlotStatusText, "ShowPlotStatusText", "  Sorry, No Spectrum Loaded!   ");
    Beep();
    return;
  }
  ReadRoiSettingsFile(path, batch);
}
