// The batch dialog's logic without its window: the orders of the batch list, the shortening of
// paths to a box, the guard of the path boxes, the convert page's numbers and channel list, and
// the test of a ROIv file.  The Qt pages (writers/ui/) only show what these decide.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Reorders the first g_BatchFileCount entries of g_BatchFiles: shorter paths first, then by the
// upper-cased path byte by byte; of equal keys the later entry comes first.  In one folder
// x9.spe thus comes before x10.spe.
void SortBatchFilesByName();
// Reorders them by `modified` (one time per file, in list order), oldest first; equal times keep
// their order.  `modified` is reordered with them.
void SortBatchFilesByDate(std::vector<int64_t>& modified);
// The modification time of each batch file in list order (0 for a file that has gone).
std::vector<int64_t> BatchFileModifiedTimes();
// A modification time in local time, "month/day/year  hh:mm:ss".
std::string FormatModifiedTime(int64_t seconds);

// Both path separators count: '/' and '\\'.
int LastPathSeparator(const std::string& path);
std::string FolderPart(const std::string& path);  // up to and including the last separator
std::string NamePart(const std::string& path);    // after the last separator (all without one)

// `path` shortened until `measure` gives it less than `width`: the first folder after the root
// (or after an earlier marker) and up to six more are replaced by " ... ", so
// "/data/2021/june/f.spe" is tried as "/ ... /2021/june/f.spe", then "/ ... /june/f.spe".
// A path that fits (at most `width`) comes back unchanged; so does one no folder can leave.
using TextWidthMeasure = std::function<int(const std::string&)>;
inline constexpr const char* kCompactMarker = " ... ";
std::string CompactPath(const std::string& path, int width, const TextWidthMeasure& measure);
bool IsCompacted(const std::string& text);

// The path boxes take typed names but no typed folders: false when both texts hold a separator
// and their folder parts differ (the box then goes back to `before`).
bool PathBoxEditAllowed(const std::string& before, const std::string& after);

// A number 0 .. 9999 as four digits ("0042").
std::string FourDigits(int n);
// The increment box's text: true with the number when it is 0 .. 9999 and all digits; false
// otherwise, with the number the box falls back to (1 when the digits read so far exceed 9999,
// else 0).
bool ParseIncrementText(const std::string& text, int& number);

// The convert page's handling of a chosen output name: cut at its last '.', `extension` put on;
// unless it names "(Use same name)", a "(dddd)" or "(ddddd)" just before the extension is taken
// out into `increment`.  Returns the name.
std::string TakeNumberFromOutputName(const std::string& chosen, const std::string& extension, int& increment);
// "Run(0007).PCF" -> "Run.PCF": a "(dddd)" just before the extension taken out.
std::string WithoutNumberBeforeExtension(std::string name);
// "Run" + 7 + ".PCF" -> "Run(0007).PCF".
std::string NumberedOutputName(const std::string& base, int number, const std::string& extension);
// `name` with its extension (from its last '.', unless that is the first character) replaced.
std::string ReplaceExtension(const std::string& name, const std::string& extension);

// The convert page's re-bin and truncate targets: every halving of 32768 from 16384 down to 256
// that is below `channelCount`.
std::vector<int> BatchChannelList(int channelCount);

// Output extensions by type: append 0 N42, 1 SPE, 2 PCF; convert 0 SPE, 1 PCF, 2 TXT, 3 CSV, 4 CHN.
std::string AppendExtension(int type);
std::string ConvertExtension(int type);

// The test of a ROIv file for the extract page: 0 good (g_BatchRoiFileCount then holds its ROI
// count, at most 300), 1 not a ROIv file, 2 older than version 4.00, 3 no ROI settings, 4 cannot
// be opened.
enum RoiFileCheck : int { kRoiFileGood = 0, kRoiFileNotRoiv = 1, kRoiFileOld = 2, kRoiFileNoRois = 3, kRoiFileUnreadable = 4 };
int CheckRoiFileHeader(const std::string& path);
// The message of a check result above 0 (caption " ROIv File Error").
std::string RoiFileCheckMessage(int result, const std::string& path);

// ---- What the pages' buttons do to the option stores ----------------------------------------

// The sum page's mode buttons: mode 1 (channel by channel) puts the first file's calibration back
// into the typed coefficients.
void ChooseBatchSumMode(int mode);
// "Sum Files": the page's date, time and description, trimmed, go with the sum.
void StartBatchSum(std::string date, std::string time, std::string description);
// "Append": the output from the path box (its folder taken unless the box shows a shortened path)
// and the type chosen.
void StartBatchAppend(const std::string& boxText, int type);
// The convert page as it opens: the output name and folder, whether source names are kept (not
// when the first file already has the output type, so no source is overwritten), the re-bin and
// truncate options off, a background file that has gone named "Select Background File".  True
// when More Options should show (a description, background, re-bin or truncate option is on).
bool OpenBatchConvertPage();
// True while an option of the convert page's More Options is on (insert or replace description,
// subtract background, re-bin, truncate): the page then shows them.
bool BatchConvertOptionsOn();
// "Convert": the output name and folder from the path box.
void StartBatchConvert(const std::string& boxText);
// The convert page's Browse dialog returned `chosen`: its name, folder and number.
void ChooseConvertOutput(const std::string& chosen);
// The convert page's path box typed into (after the path guard): a text that still says "Use same
// name" keeps outputs named after their sources; any other name switches them off and becomes
// the base name (up to its first '.').
void TypeBatchConvertPath(const std::string& boxText);
// The convert page's source-name check box: on names outputs after their sources ("(Use same
// name)" shown), off after the remembered base name; the path follows.
void SetBatchConvertSameName(bool on);
// The convert page's output type chosen, `boxText` being the path box: the name takes the new
// extension.  When the first file already has that extension, source names go off (they would
// overwrite it) and the name becomes the base name, "Name" when none was remembered.  True when
// source names were switched off.
bool ChangeBatchConvertType(int type, const std::string& boxText);
// The increment's arrows: one up or down, kept within 0 .. 9999.
int StepBatchIncrement(int number, bool up);

// The re-bin (rebin true) or truncate check box pressed: the other option goes off and this one
// toggles; it turns on only with a target to offer (the first of the channel list becomes
// g_BatchTargetChannels), and a re-bin never for a per-channel energy calibration (a warning
// says so).  Returns the channel list to show, empty while the option is off.
std::vector<int> ToggleBatchChannelOption(bool rebin);
