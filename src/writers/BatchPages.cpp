/*
 * Turns page input into the shared g_Batch stores that describe the next batch run. The path,
 * number and extension helpers work on their arguments alone, while the sorts rewrite g_BatchFiles
 * in place. Opening, typing, browsing and type changes on the convert page update the output name,
 * folder, path, extension and same-name flag. A Start function then settles the names and sets
 * g_BatchOperation to 1 for a sum, 2 for an append or 3 for a convert. OpenBatchConvertPage or
 * ChangeBatchConvertType must have set g_BatchConvertExtension before the other convert functions
 * append it.
 */
#include "writers/BatchPages.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <numeric>
#include <utility>

#include "app/TextLineReader.h"
#include "platform/Files.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"
#include "stores/WriterStores.h"

namespace {

// The sorts and the time query take their bound from here, so a count outside 0 ..
// kBatchFileCapacity cannot drive their loops beyond that range.
int BatchCount() { return std::clamp(g_BatchFileCount, 0, kBatchFileCapacity); }

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Gives -1 when no separator is left; a negative start counts as 0 and a start past the end finds
// nothing.
int NextSeparator(const std::string& path, int from) {
  for (int i = std::max(from, 0); i < static_cast<int>(path.size()); ++i) {
    if (IsSeparator(path[i])) return i;
  }
  return -1;
}

}  // namespace

void SortBatchFilesByName() {
  const int count = BatchCount();
  struct Entry {
    size_t length;
    std::string upper;
    std::string path;
  };
  std::vector<Entry> entries;
  entries.reserve(count);
  // Reversed first, so that the stable sort puts the later of two equal keys first.
  for (int i = count - 1; i >= 0; --i) {
    // The upper-cased key is built once per entry and used only for comparing; the path written
    // back keeps its own case.
    std::string upper = g_BatchFiles[i];
    platform::MakeUpper(upper);
    entries.push_back({g_BatchFiles[i].size(), std::move(upper), g_BatchFiles[i]});
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.length != b.length) return a.length < b.length;
    return a.upper < b.upper;
  });
  // All paths were copied into entries beforehand, so overwriting slot i cannot lose a path that
  // is still to be placed.
  for (int i = 0; i < count; ++i) g_BatchFiles[i] = std::move(entries[i].path);
}

void SortBatchFilesByDate(std::vector<int64_t>& modified) {
  // With fewer times than files, the files beyond the last time keep their places.
  const int count = std::min(BatchCount(), static_cast<int>(modified.size()));
  std::vector<int> order(count);
  std::iota(order.begin(), order.end(), 0);
  // Indices are sorted instead of files, so that one order serves both lists: times 30, 10, 20
  // give the order 1, 2, 0, and the file at index 1 moves to the front.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return modified[a] < modified[b]; });
  std::vector<std::string> files(count);
  std::vector<int64_t> times(count);
  for (int i = 0; i < count; ++i) {
    // The order holds each index once, so no path is moved from twice. The results go through
    // temporaries because slot i may still hold a path that a later step needs.
    files[i] = std::move(g_BatchFiles[order[i]]);
    times[i] = modified[order[i]];
  }
  for (int i = 0; i < count; ++i) {
    g_BatchFiles[i] = std::move(files[i]);
    modified[i] = times[i];
  }
}

std::vector<int64_t> BatchFileModifiedTimes() {
  std::vector<int64_t> times(BatchCount());
  for (size_t i = 0; i < times.size(); ++i) times[i] = platform::GetFileAttributes(g_BatchFiles[i]).modified;
  return times;
}

std::string FormatModifiedTime(int64_t seconds) {
  const time_t when = static_cast<time_t>(seconds);
  tm local{};
  // A time that cannot be expressed as local time gives an empty text.
  if (localtime_r(&when, &local) == nullptr) return {};
  // tm_mon counts from 0 and tm_year from 1900, hence the additions. Month and day are not padded:
  // 3/7/2021  04:05:09.
  return platform::FormatPrintf("%ld/%ld/%ld  %02ld:%02ld:%02ld", static_cast<long>(local.tm_mon + 1),
                                static_cast<long>(local.tm_mday), static_cast<long>(local.tm_year + 1900),
                                static_cast<long>(local.tm_hour), static_cast<long>(local.tm_min),
                                static_cast<long>(local.tm_sec));
}

int LastPathSeparator(const std::string& path) {
  for (int i = static_cast<int>(path.size()) - 1; i >= 0; --i) {
    if (IsSeparator(path[i])) return i;
  }
  return -1;
}

// Without a separator the position is -1, the length becomes 0 and the folder is empty. For
// "/data/f.spe" the position is 5, and six characters give "/data/".
std::string FolderPart(const std::string& path) { return path.substr(0, LastPathSeparator(path) + 1); }

std::string NamePart(const std::string& path) { return path.substr(LastPathSeparator(path) + 1); }

bool IsCompacted(const std::string& text) { return text.find(kCompactMarker) != std::string::npos; }

std::string CompactPath(const std::string& path, int width, const TextWidthMeasure& measure) {
  // An exact fit is accepted here, whereas a shortened candidate below must be strictly narrower
  // than the width.
  if (measure(path) <= width) return path;
  int start = 0;
  // The marker is five characters long, so marker + 5 is the separator behind it and marker + 6
  // the first character of the next folder. In "/ ... /2021/june/f.spe" the marker is at 1 and the
  // search resumes at 7.
  const size_t marker = path.find(kCompactMarker);
  // The marker stands between two separators: the search goes on after the second.
  if (marker != std::string::npos) start = static_cast<int>(marker) + 6;
  // The text up to and including this separator stays in every candidate; what is dropped begins
  // right behind it.
  const int kept = NextSeparator(path, start);
  // A relative path's first folder has no root before it to keep.
  if (kept < 0 || (kept == 0 && path[0] != '/')) return path;
  // Starting from the whole path means that a path with no further separator comes back as it was.
  std::string candidate = path;
  int cut = kept;
  // Each candidate is cut from the original path, so only one new marker is ever inserted. After
  // seven tries, or when the separators run out, the last candidate is returned even if it is
  // still too wide.
  for (int dropped = 0; dropped < 7; ++dropped) {
    cut = NextSeparator(path, cut + 1);
    if (cut < 0) break;
    candidate = path.substr(0, kept + 1) + kCompactMarker + path.substr(cut);
    if (measure(candidate) < width) break;
  }
  return candidate;
}

bool PathBoxEditAllowed(const std::string& before, const std::string& after) {
  // A text without a separator names no folder, so there is nothing to compare and the edit
  // passes.
  if (LastPathSeparator(before) < 0 || LastPathSeparator(after) < 0) return true;
  return FolderPart(before) == FolderPart(after);
}

// Values outside the range are clamped to keep the width at four: -3 gives "0000" and 12345 gives
// "9999".
std::string FourDigits(int n) { return platform::FormatPrintf("%04d", std::clamp(n, 0, 9999)); }

bool ParseIncrementText(const std::string& text, int& number) {
  long long value = 0;
  // Reads at most 99 characters. An empty text never enters the loop and counts as a valid 0, and
  // leading zeros are harmless: "00042" gives 42.
  for (size_t i = 0; i < text.size() && i < 99; ++i) {
    const char c = text[i];
    // Stopping at the first value above 9999 also keeps the sum far from overflow. "12a" stops at
    // the letter with 12 read and falls back to 0; "12345" stops at the 5 and falls back to 1.
    if (c < '0' || c > '9' || value * 10 + (c - '0') > 9999) {
      // The digit that broke the limit is added so that the next line can tell too large a number
      // from a wrong character.
      if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
      number = value > 9999 ? 1 : 0;
      return false;
    }
    value = value * 10 + (c - '0');
  }
  number = static_cast<int>(value);
  return true;
}

std::string ReplaceExtension(const std::string& name, const std::string& extension) {
  // The search covers the whole text, so a path should lose its folder first, as
  // ChooseConvertOutput does; otherwise a dot in a folder name could be taken for the extension.
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return name + extension;
  return name.substr(0, dot) + extension;
}

std::string TakeNumberFromOutputName(const std::string& chosen, const std::string& extension, int& increment) {
  std::string name = ReplaceExtension(chosen, extension);
  // The placeholder name carries no number, so increment keeps its value, as it does on every
  // return without a match.
  if (name.find("Use same name") != std::string::npos) return name;
  const size_t close = name.rfind(").");
  if (close == std::string::npos) return name;
  // For "Run(0007).PCF" the ')' is at 8; with four digits the '(' is expected at 3, the number is
  // read from 4, and six characters from 3 on are erased, leaving "Run.PCF" and 7.
  for (size_t digits : {size_t{4}, size_t{5}}) {
    if (close < digits + 1 || name[close - digits - 1] != '(') continue;
    const std::string number = name.substr(close - digits, digits);
    if (!std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    // Five digits can reach 99999, so the value is capped at the largest number that FourDigits
    // can write.
    increment = std::min(platform::Atoi(number), 9999);
    return name.erase(close - digits - 1, digits + 2);
  }
  return name;
}

std::string WithoutNumberBeforeExtension(std::string name) {
  const size_t close = name.rfind(").");
  // The length test keeps close - 5 from wrapping below zero. The six characters erased are four
  // places and both parentheses.
  if (close != std::string::npos && close >= 5 && name[close - 5] == '(') name.erase(close - 5, 6);
  return name;
}

// FourDigits fixes the width at four, the form that TakeNumberFromOutputName can read back.
std::string NumberedOutputName(const std::string& base, int number, const std::string& extension) {
  return base + "(" + FourDigits(number) + ")" + extension;
}

// The list runs from large to small: 4096 channels give 2048, 1024, 512, 256. With 256 channels or
// fewer it is empty, which ToggleBatchChannelOption takes as nothing to offer.
std::vector<int> BatchChannelList(int channelCount) {
  std::vector<int> list;
  for (int n = 16384; n >= 256; n /= 2) {
    if (n < channelCount) list.push_back(n);
  }
  return list;
}

std::string AppendExtension(int type) {
  static const char* const kExtensions[] = {".N42", ".SPE", ".PCF"};
  return kExtensions[std::clamp(type, 0, 2)];
}

// The extensions are upper case and four characters long; the tests against the first file's name
// rely on both, upper-casing that name before they compare.
std::string ConvertExtension(int type) {
  static const char* const kExtensions[] = {".SPE", ".PCF", ".TXT", ".CSV", ".CHN"};
  return kExtensions[std::clamp(type, 0, 4)];
}

int CheckRoiFileHeader(const std::string& path) {
  // Cleared first, so that every result other than kRoiFileGood leaves a count of 0.
  g_BatchRoiFileCount = 0;
  platform::File file;
  if (!file.Open(path, "rb")) return kRoiFileUnreadable;
  char line[256] = {};
  text_fgets(line, 255, file);
  const std::string first = line;
  if (!platform::StartsWith(first, "#Vantorel ROIv File Ver:")) return kRoiFileNotRoiv;
  const size_t colon = first.find(':');
  // Two past the colon skips the blank after it: a line ending in "Ver: 4.00" gives "4.00". The
  // size test keeps substr from being called beyond the end.
  const std::string version = colon + 2 < first.size() ? first.substr(colon + 2, 4) : std::string();
  // The limit lies just under 4, so "4.00" passes and "3.99" is old.
  if (platform::Atof(version) < 3.999) return kRoiFileOld;
  // The settings line is sought in at most 1000 lines after the first, and no further than "#END"
  // or the end of the file.
  for (int i = 0; i < 1000; ++i) {
    if (text_fgets(line, 255, file) == 0) break;
    const std::string text = line;
    if (platform::StartsWith(text, "#END")) break;
    if (platform::StartsWith(text, "#ROI_Settings:")) {
      const size_t at = text.find(':') + 2;
      // "#ROI_Settings: 12" gives 12. A line that ends at the colon gives 0 and the file still
      // counts as good.
      g_BatchRoiFileCount = std::clamp(at < text.size() ? platform::Atoi(text.substr(at)) : 0, 0, 300);
      return kRoiFileGood;
    }
  }
  return kRoiFileNoRois;
}

std::string RoiFileCheckMessage(int result, const std::string& path) {
  switch (result) {
    case kRoiFileNotRoiv:
      return "This is not a valid ROIv File: \n\n" + path;
    case kRoiFileOld:
      return "The ROIv file must be version 4.00 or later.";
    case kRoiFileNoRois:
      return "Could not find ROI data in File: \n\n" + path;
    case kRoiFileUnreadable:
      return "Could not open File: \n\n" + path;
    default:
      return {};
  }
}

namespace {

bool HasSeparator(const std::string& text) { return LastPathSeparator(text) >= 0; }

}  // namespace

void ChooseBatchSumMode(int mode) {
  g_BatchSumMode = mode;
  // GiveSumCalibration labels the sum with these coefficients in both modes. Mode 1 adds counts
  // without moving them between channels, so the first file's own calibration is the one to show.
  if (mode == 1) std::copy(g_BatchFirstCalibration, g_BatchFirstCalibration + 5, g_BatchSumCalibration);
}

void StartBatchSum(std::string date, std::string time, std::string description) {
  g_BatchSumDate = platform::Trim(date);
  g_BatchSumTime = platform::Trim(time);
  g_BatchSumDescription = platform::Trim(description);
  // 1 is also the operation number that RunBatchSum puts into its frame.
  g_BatchOperation = 1;
}

void StartBatchAppend(const std::string& boxText, int type) {
  const std::string name = NamePart(boxText);
  // A shortened text has lost some of its folders, so its folder part is not a real path and
  // g_BatchFolder keeps the full one.
  if (HasSeparator(boxText) && !IsCompacted(boxText)) g_BatchFolder = FolderPart(boxText);
  g_BatchAppendName = name;
  // For "/ ... /june/out.PCF" the path is g_BatchFolder plus "out.PCF". A bare name leaves the
  // path empty.
  g_BatchAppendPath = HasSeparator(boxText) ? g_BatchFolder + name : std::string();
  g_BatchAppendLastName = name;
  g_BatchLastFolder = g_BatchFolder;
  g_BatchAppendChoice = type;
  g_BatchOperation = 2;
}

bool BatchConvertOptionsOn() {
  return g_BatchInsertDescription == 1 || g_BatchReplaceDescription == 1 || g_BatchSubtractBackground == 1 ||
         g_BatchRebin == 1 || g_BatchTruncate == 1;
}

bool OpenBatchConvertPage() {
  std::string name = g_BatchConvertName;
  platform::Trim(name);
  if (name.empty()) name = "(Use same name)";
  const size_t dot = name.rfind('.');
  // An extension left from an earlier type is cut here, because the one for the present type is
  // added further down.
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  g_BatchConvertExtension = ConvertExtension(g_BatchConvertType);
  std::string first = g_CurrentFileName;
  platform::MakeUpper(first);
  if (first.size() >= 4 && first.compare(first.size() - 4, 4, g_BatchConvertExtension) == 0) {
    g_BatchUseSameName = 0;
    if (name.empty() || name.find("(Use same name)") != std::string::npos) name = "Name";
  }
  // The flag was set by StartBatchConvert when the output folder lay under the load folder. The
  // output then follows the load folder, unless it already begins with it.
  if (g_BatchOutputInLoadFolder == 1 && !platform::StartsWith(g_BatchFolder, g_LoadFilePath)) g_BatchFolder = g_LoadFilePath;
  name += g_BatchConvertExtension;
  // Must follow the test of the first file, which may have replaced the placeholder with "Name" to
  // keep this flag off.
  if (name.find("Use same name") != std::string::npos) g_BatchUseSameName = 1;
  g_BatchConvertName = name;
  g_BatchConvertPath = g_BatchFolder + name;
  g_BatchRebin = 0;
  g_BatchTruncate = 0;
  if (!platform::FileExists(g_BackgroundSubtractionFile)) g_BackgroundSubtractionFile = "Select Background File";
  // Re-bin and truncate were just cleared, so only the description and background options can make
  // this true.
  return BatchConvertOptionsOn();
}

void StartBatchConvert(const std::string& boxText) {
  std::string name = boxText;
  g_BatchLastFolder = g_BatchFolder;
  if (HasSeparator(boxText)) {
    name = NamePart(boxText);
    // With a shortened path the assignment above stands, and the last folder is the full
    // g_BatchFolder.
    if (!IsCompacted(boxText)) g_BatchLastFolder = FolderPart(boxText);
  }
  if (name.find('.') == std::string::npos) name += g_BatchConvertExtension;
  // Remembered for the next OpenBatchConvertPage, which then lets the output follow a changed load
  // folder.
  g_BatchOutputInLoadFolder = platform::StartsWith(g_BatchFolder, g_LoadFilePath) ? 1 : 0;
  if (g_BatchUseSameName == 0) name = WithoutNumberBeforeExtension(name);
  g_BatchConvertName = name;
  g_BatchOperation = 3;
}

void ChooseConvertOutput(const std::string& chosen) {
  const std::string file = NamePart(chosen);
  // With ".PCF" set, "/out/Run(0007).spe" ends as name "Run.PCF", increment 7, base name "Run" and
  // folder "/out/".
  std::string name = TakeNumberFromOutputName(file, g_BatchConvertExtension, g_BatchIncrement);
  g_BatchUseSameName = name.find("Use same name") != std::string::npos ? 1 : 0;
  if (g_BatchUseSameName == 1) name = "(Use same name)" + g_BatchConvertExtension;
  g_BatchConvertName = name;
  g_BatchFolder = FolderPart(chosen);
  // The base name leaves the number out: it came into the increment.
  if (g_BatchUseSameName == 0) g_BatchConvertBaseName = name.substr(0, name.find('.'));
  g_BatchConvertPath = g_BatchFolder + name;
}

void TypeBatchConvertPath(const std::string& boxText) {
  // Returning here leaves the base name alone, so that SetBatchConvertSameName can bring it back
  // when source names go off.
  if (boxText.find("Use same name") != std::string::npos) {
    g_BatchUseSameName = 1;
    return;
  }
  g_BatchUseSameName = 0;
  const std::string name = NamePart(boxText);
  g_BatchConvertBaseName = name.substr(0, name.find('.'));
}

void SetBatchConvertSameName(bool on) {
  g_BatchUseSameName = on ? 1 : 0;
  g_BatchConvertName = (on ? std::string("(Use same name)") : g_BatchConvertBaseName) + g_BatchConvertExtension;
  g_BatchConvertPath = g_BatchFolder + g_BatchConvertName;
}

bool ChangeBatchConvertType(int type, const std::string& boxText) {
  g_BatchConvertType = std::clamp(type, 0, 4);
  g_BatchConvertExtension = ConvertExtension(g_BatchConvertType);
  std::string name = NamePart(boxText);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  g_BatchConvertName = name + g_BatchConvertExtension;
  g_BatchConvertPath = g_BatchFolder + g_BatchConvertName;
  // The length is bounded by kFilePathSize, so a buffer filled without a terminating zero is not
  // read past its end.
  std::string first(g_CurrentFileName, strnlen(g_CurrentFileName, kFilePathSize));
  platform::MakeUpper(first);
  const std::string& extension = g_BatchConvertExtension;
  const bool firstOfThisType =
      first.size() >= extension.size() && first.compare(first.size() - extension.size(), extension.size(), extension) == 0;
  // The new name and path are already stored at this point; the rest runs only when source names
  // must go off.
  if (g_BatchUseSameName != 1 || !firstOfThisType) return false;
  if (name.empty() || name.find("(Use same name)") != std::string::npos) g_BatchConvertBaseName = "Name";
  // Replaces the name and path built above with ones made from the base name.
  SetBatchConvertSameName(false);
  return true;
}

int StepBatchIncrement(int number, bool up) { return std::clamp(number + (up ? 1 : -1), 0, 9999); }

std::vector<int> ToggleBatchChannelOption(bool rebin) {
  // The reference lets one body serve both check boxes; the statement after it clears the other
  // option, so the two are never on together.
  int& option = rebin ? g_BatchRebin : g_BatchTruncate;
  (rebin ? g_BatchTruncate : g_BatchRebin) = 0;
  // A calibration held as a table has no polynomial to re-bin by. The other option is already off
  // here, so a refusal leaves both off.
  if (rebin && g_PrimaryCalibration.table.count > 0) {
    platform::Host().MessageBox("Sorry! Spectra using non-polynomial\ncalibrations may not be rebinned.", " Warning",
                                platform::MB_ICONWARNING);
    option = 0;
    return {};
  }
  option = option == 1 ? 0 : 1;
  std::vector<int> list = option == 1 ? BatchChannelList(g_PrimaryChannelCount) : std::vector<int>{};
  // Nothing to offer: the option stays off rather than keep an old target.
  if (list.empty()) {
    option = 0;
    return list;
  }
  // The front is the largest target: for 4096 channels, 2048.
  g_BatchTargetChannels = list.front();
  return list;
}
