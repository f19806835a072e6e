#include "morvil/WriteDispatch.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "morvil/AccuspecDat.h"
#include "morvil/Calibration.h"
#include "morvil/FreeFormatText.h"
#include "morvil/ChannelValueText.h"
#include "morvil/Gr135Dat.h"
#include "morvil/IaeaSpe.h"
#include "morvil/IdentiFinderSpc.h"
#include "morvil/N42Xml.h"
#include "morvil/OrtecChn.h"
#include "morvil/OrtecSpc.h"
#include "morvil/TalmirAsc.h"
#include "morvil/TalmirPcf.h"
#include "morvil/TessanSp.h"
#include "morvil/rtl/Rtl.h"
#include "stores/MorvilStores.h"

namespace morvil {

namespace {

using Writer = void (*)(TSpectrum&);

// What of a record a layout holds besides its counts.
enum Holds : unsigned {
  kSerial = 1,
  kNeutrons = 2,
  kCalibration = 4,
  kTimes = 8,
  kDate = 16,
  kTitle = 32,
  kAllButSerialAndNeutrons = kCalibration | kTimes | kDate | kTitle,
};

struct WriterRow {
  const char* caption;
  const char* extension;
  Writer writer;  // nullptr while the format's writer is not built
  bool everyRecord;
  // Its layout holds the offset, gain and quadratic term and no higher one; formats that hold
  // every term, or no calibration at all, are false.
  bool quadraticAtMost = false;
  unsigned holds = 0;
  // What the layout writes even for a source without it (the record's default date or times),
  // having no way to leave it out: its reader takes the value for a reading.
  unsigned writesAnyway = 0;
  // How the layout keeps values it can hold, so that a value it changes is named: the step of its
  // times in seconds (0 for any time), whole counts only, the first channels and the last one
  // written as 0, the neutron count as a 32-bit float.
  double timeStep = 0.0;
  bool wholeCounts = false;
  int zeroedFirstChannels = 0;
  bool floatNeutrons = false;
  // Its reader takes a spectrum of any number of channels (PCF, N42), or the layout has a number of
  // its own; the readers of the others take only as many as CheckChannelCount passes.
  bool anyChannelCount = false;
  // The layout's own number of channels (0: the spectrum's): its last channel is the one written
  // as 0, and a shorter spectrum's last channel is kept.
  int layoutChannels = 0;
};

// The captions the job accepts and their writers, in the order they are tried.
constexpr WriterRow kWriters[] = {
    {"TALMIR PCF (*.pcf)", ".pcf", WriteTalmirPcf, true, false, kAllButSerialAndNeutrons | kSerial | kNeutrons,
     kDate | kTimes | kNeutrons, 0.0, false, 0, true, true},
    {"TALMIR ASC (*.asc)", ".asc", WriteTalmirAsc, true, false, kNeutrons | kTimes | kDate | kTitle,
     kDate | kTimes | kNeutrons},
    {"N42 XML (*.n42)", ".n42", WriteN42, true, false, kAllButSerialAndNeutrons, 0, 0.0, false, 0, false, true},
    {kCaptionIaeaSpe, ".spe", WriteIaeaSpe, false, false, kAllButSerialAndNeutrons | kNeutrons, kDate | kTimes, 0.01},
    // The GR writers say "no date" themselves.
    {"GR-130 DAT (*.dat)", ".dat", WriteGr130Dat, false, true, kSerial | kCalibration | kTimes | kDate, kTimes, 1.0,
     true, 2, false, true, 256},
    {"GR-135 DAT (*.dat)", ".dat", WriteGr135Dat, false, true, kSerial | kNeutrons | kCalibration | kTimes | kDate,
     kTimes | kNeutrons, 1.0, true, 2, false, true, 1024},
    {"ORTEC CHN (*.chn)", ".chn", WriteOrtecChn, false, true, kAllButSerialAndNeutrons, kDate | kTimes, 0.02, true, 1},
    {"IdentiFinder SPC (*.spc)", ".spc", WriteIdentiFinderSpc, false, false, kAllButSerialAndNeutrons, kTimes, 0.001,
     true, 0, false, true},
    {"Channel-tab-value (*.txt)", ".txt", WriteChnTabVal, false},
    {"Excel CSV (*.csv)", ".csv", WriteExcelCsv, false},
    {"Accuspec DAT (*.dat)", ".dat", WriteAccuspecDat, false, true, kAllButSerialAndNeutrons, 0, 1.0, true},
    {"DetectiveEX SPC (*.spc)", ".spc", WriteDetectiveExSpc, false, true,
     kAllButSerialAndNeutrons | kSerial | kNeutrons, kTimes | kNeutrons, 0.0, true, 1},
    {"Tessan SP (*.sp)", ".sp", WriteTessanSp, false},
};

const WriterRow* FindWriter(const std::string& caption) {
  for (const WriterRow& row : kWriters) {
    if (caption == row.caption) return &row;
  }
  return nullptr;
}

// The format's name, without its file pattern.
std::string FormatName(const WriterRow& row) {
  const std::string caption = row.caption;
  return TrimText(caption.substr(0, caption.find(" (*")));
}

// "an" before a vowel, and before a letter read out by its name ("an N42 XML file").
const char* Article(const std::string& name) {
  const bool spelled = name.size() > 1 && (std::isdigit(static_cast<unsigned char>(name[1])) || name[1] == '-');
  const bool vowel = std::string_view("AEIOU").find(name[0]) != std::string_view::npos ||
                     (spelled && std::string_view("FHLMNRSX").find(name[0]) != std::string_view::npos);
  return vowel ? "an " : "a ";
}

// One warning naming what the source had that the format has no place for.
void WarnFieldsNotHeld(TSpectrum& s, const WriterRow& row) {
  const std::pair<bool, const char*> fields[] = {
      {s.SerialNumberPresent && !(row.holds & kSerial) && !TrimText(s.SerialNumber).empty(), "serial number"},
      {s.NeutronsPresent && !(row.holds & kNeutrons), "neutron counts"},
      {s.CalibrationValid && !(row.holds & kCalibration), "energy calibration"},
      {(s.LiveTimeRead || s.TrueTimeRead) && !(row.holds & kTimes), "live and real times"},
      {s.DateTimeRead && !(row.holds & kDate), "date and time"},
      {!TrimText(s.Title).empty() && !(row.holds & kTitle), "title"},
  };
  std::vector<const char*> lost;
  for (const auto& [missing, name] : fields) {
    if (missing) lost.push_back(name);
  }
  // What the layout writes for a source without it, which its reader takes for a reading.
  std::vector<const char*> lacking;
  if (!s.DateTimeRead && (row.writesAnyway & kDate)) lacking.push_back("date");
  if ((!s.LiveTimeRead || !s.TrueTimeRead) && (row.writesAnyway & kTimes))
    lacking.push_back(!s.LiveTimeRead && !s.TrueTimeRead ? "live and real times" : !s.LiveTimeRead ? "live time" : "real time");
  if (!s.NeutronsPresent && (row.writesAnyway & kNeutrons)) lacking.push_back("neutron count");
  if (!lacking.empty()) {
    const std::string format = FormatName(row);
    std::string list = lacking[0];
    for (size_t k = 1; k < lacking.size(); ++k) list += std::string(k + 1 == lacking.size() ? " and no " : ", no ") + lacking[k];
    AddWarning(s, "The spectrum has no " + list + ": " + Article(format) + format +
                      " file cannot say so, and the values written in their place are not readings.");
  }
  if (lost.empty()) return;
  std::string list;
  for (size_t k = 0; k < lost.size(); ++k)
    list += std::string(k == 0 ? "" : k + 1 == lost.size() ? " and " : ", ") + lost[k];
  const std::string format = FormatName(row);
  const bool many = lost.size() > 1 || std::string_view(lost[0]).find(" and ") != std::string_view::npos ||
                    std::string_view(lost[0]) == "neutron counts";
  AddWarning(s, "The source's " + list + (many ? " were" : " was") + " not written: " + Article(format) + format +
                    " file has no place for " + (many ? "them." : "it."));
}

// Names the values the layout keeps otherwise than the source had them: times off its step,
// counts that are not whole, the channels it writes as 0, a neutron count a float changes.
void WarnValuesChanged(TSpectrum& s, const WriterRow& row) {
  const std::string format = FormatName(row);
  const std::string layout = Article(format) + format + " file";
  // Their readers take the calibration an uncalibrated instrument stores for none.
  const double* e = s.EnergyCoefficients;
  const bool identity = s.CalibrationValid && e[0] == 0.0 && e[1] == 1.0 && e[2] == 0.0 && e[3] == 0.0 && e[4] == 0.0 &&
                        e[5] == 0.0 && !s.PointCalibration && !s.EnergyTableCalibration;
  if (identity && (row.writer == WriteN42 || row.writer == WriteOrtecChn))
    AddWarning(s, "The energy calibration 0 + 1 x channel was written, and reads back as none: " + layout +
                      " holds it for an uncalibrated spectrum.");
  auto offStep = [&row](int read, double time) {
    return read && row.timeStep > 0.0 && std::fabs(std::nearbyint(time / row.timeStep) * row.timeStep - time) > 1e-9 * std::max(1.0, time);
  };
  const bool live = offStep(s.LiveTimeRead, s.LiveTime), real = offStep(s.TrueTimeRead, s.TrueTime);
  if (live || real) {
    const std::string which = live && real ? "live and real times " + FloatToStr(s.LiveTime) + " s and " +
                                                 FloatToStr(s.TrueTime) + " s were"
                              : live ? "live time " + FloatToStr(s.LiveTime) + " s was"
                                     : "real time " + FloatToStr(s.TrueTime) + " s was";
    AddWarning(s, "The " + which + " not written exactly: " + layout + " holds times in steps of " +
                      FloatToStr(row.timeStep) + " s.");
  }
  const int n = std::min<int>(s.ChannelCount, kMaxChannels);
  if (row.wholeCounts) {
    for (int k = 1; k <= n; ++k) {
      if (IsWholeCount(s.Counts[k])) continue;
      AddWarning(s, "Counts that are not whole numbers (channel " + std::to_string(k) + ": " +
                        FloatToStr(s.Counts[k]) + ") were rounded: " + layout + " holds whole counts.");
      break;
    }
  }
  if (row.zeroedFirstChannels > 0 && n > row.zeroedFirstChannels) {
    std::vector<int> channels;
    double lost = 0.0;
    const int last = row.layoutChannels > 0 ? row.layoutChannels : n;
    for (int k = 1; k <= n; ++k) {
      const bool zeroed = k <= row.zeroedFirstChannels || k == last || (k == n && n > last);
      if (!zeroed || s.Counts[k] == 0.0f) continue;
      lost += s.Counts[k];
      channels.push_back(k);
    }
    std::string list;
    for (size_t k = 0; k < channels.size(); ++k)
      list += (k == 0 ? "" : k + 1 == channels.size() ? " and " : ", ") + std::to_string(channels[k]);
    if (channels.size() == 1)
      AddWarning(s, "The count of channel " + list + " (" + FloatToStr(lost) + ") was written as 0: " + layout +
                        " keeps no count there.");
    if (channels.size() > 1)
      AddWarning(s, "The counts of channels " + list + " (" + FloatToStr(lost) + " in all) were written as 0: " +
                        layout + " keeps no counts there.");
  }
  if (row.floatNeutrons && s.NeutronsPresent && static_cast<double>(static_cast<float>(s.NeutronCounts)) != s.NeutronCounts) {
    AddWarning(s, "The neutron count " + WholeNumberText(s.NeutronCounts) + " was written as " +
                      WholeNumberText(static_cast<float>(s.NeutronCounts)) + ": " + layout +
                      " holds it as a 32-bit floating-point number.");
  }
}

// A file its layout's reader would refuse is not written: the save says why.
void RefuseUnreadableChannelCount(const TSpectrum& s, const WriterRow& row) {
  if (row.anyChannelCount || CheckChannelCount(s)) return;
  const std::string format = FormatName(row);
  throw SaveRefused("the spectrum has " + std::to_string(s.ChannelCount) + " channels, and the library reads " +
                    Article(format) + format + " file back only with " + std::to_string(FewestChannels()) + " to " +
                    std::to_string(g_Limits.ChannelCountMax) + " channels");
}

// Names the polynomial terms above the quadratic that a format cannot hold, in a warning.
void WarnDroppedTerms(TSpectrum& s, const WriterRow& row) {
  if (!row.quadraticAtMost || !s.CalibrationValid || s.QccBinning || s.PointCalibration || s.Sam940Source ||
      s.EnergyTableCalibration)
    return;
  static constexpr const char* kTermNames[] = {"cubic", "fourth-order", "fifth-order"};
  std::string dropped;
  int count = 0;
  for (int k = 3; k < 6; ++k) {
    if (s.EnergyCoefficients[k] == 0.0) continue;
    dropped += std::string(count++ ? " and " : "") + kTermNames[k - 3] + " term " + FloatToStr(s.EnergyCoefficients[k]);
  }
  if (count == 0) return;
  const std::string format = FormatName(row);
  AddWarning(s, "The energy calibration's " + dropped + (count > 1 ? " were" : " was") + " not written: " +
                    Article(format) + format + " file holds only the offset, gain and quadratic terms.");
}

}  // namespace

int64_t WholeValueForFile(double value, const std::string& what) {
  const double r = std::nearbyint(value);
  if (!(r > -9.2e18 && r < 9.2e18)) {
    throw UnwritableValue("the " + what + " " + FloatToStr(value) + " is more than the file can hold");
  }
  return static_cast<int64_t>(r);
}

std::string CouldNotSaveText(const std::string& path, const std::string& why) {
  const std::string plain = kCouldNotSave + path;
  if (why.empty() || why.rfind(kCouldNotSave, 0) == 0) return plain;
  return plain + ": " + why;
}

std::string WholeNumberText(double value) {
  const double r = std::nearbyint(value);
  if (r > -9.2e18 && r < 9.2e18) return std::to_string(static_cast<int64_t>(r));
  if (!std::isfinite(r)) return FloatToStr(r);
  char text[400];
  std::snprintf(text, sizeof text, "%.0f", r);
  return text;
}

bool KeepsEveryRecord(const std::string& caption) {
  const WriterRow* row = FindWriter(caption);
  return row && row->everyRecord;
}

std::vector<std::string> WriterCaptions() {
  std::vector<std::string> captions;
  for (const WriterRow& row : kWriters) {
    if (row.writer) captions.push_back(row.caption);
  }
  return captions;
}

void RebinToLinear(TSpectrum& s, int channels, double maxEnergy) {
  const int old = s.ChannelCount;
  auto target = std::make_unique<TSpectrum>(s);
  for (double& c : target->EnergyCoefficients) c = 0.0;
  target->EnergyCoefficients[1] = maxEnergy / channels;
  target->QccBinning = target->PointCalibration = target->Sam940Source = target->EnergyTableCalibration = 0;
  target->ChannelCount = channels;
  RebinSpectrum(s, *target);
  s = *target;
  s.InformationPresent = 1;
  s.InformationText = "This spectrum was rebinned to a linear " + std::to_string(channels) + " channels, 0-" +
                      std::to_string(RoundEven(maxEnergy)) + " keV from the original non-linear " +
                      std::to_string(old) + "-channel binning";
}

void RunWriter(void (*writer)(TSpectrum&), TSpectrum& s) {
  // A writer that reports in the record's error fields instead of raising failed too.
  const int flagBefore = s.ErrorFlag;
  const std::string messageBefore = s.ErrorMessage;
  ForgetExistingOutput();
  // The lock of an output read to add to goes with the writer, whether or not it saved.
  struct Forget {
    ~Forget() { ForgetExistingOutput(); }
  } forget;
  writer(s);
  if (s.ErrorFlag != flagBefore || s.ErrorMessage != messageBefore) throw MorvilError(s.ErrorMessage);
}

void MakeRecordOutputName(std::string& path, int recordCount, int recordNumber) {
  if (recordCount <= 1) return;
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, "-%03d", recordNumber);
  const std::string extension = ExtractFileExt(path);
  path = path.substr(0, path.size() - extension.size()) + suffix + extension;
}

void SaveSpectrumInFormat(const std::string& caption, const std::string& path, TSpectrum& s,
                          std::string& pendingError) {
  const WriterRow* row = FindWriter(caption);
  s.OutputPath = row ? ChangeFileExt(path, row->extension) : path;
  try {
    if (s.QccBinning || s.Sam940Source || s.PointCalibration) {
      RebinToLinear(s, 1024, 3072.0);
      s.ParentFileType += " linearized";
    } else if (s.EnergyTableCalibration) {
      RebinToLinear(s, 512, g_TableMaxEnergy);
      s.ParentFileType += " linearized";
    }
    const int qcc = Pos("QCC", s.ParentFileType);
    if (qcc > 0) Delete(s.ParentFileType, qcc, 3);
    // A caption without a writer wrote nothing: that is a failure, never a success.
    if (!row || !row->writer) throw MorvilError("No writer for " + caption);
    // Each record goes to its own place in a PCF file: record n of the input is record n there.
    if (row->writer == WriteTalmirPcf) s.PcfSaveRecordNumber = s.RecordNumber;
    RefuseUnreadableChannelCount(s, *row);
    WarnDroppedTerms(s, *row);
    WarnValuesChanged(s, *row);
    RunWriter(row->writer, s);
    WarnFieldsNotHeld(s, *row);
  } catch (const std::exception& e) {
    // Every failure says why: a writer's own refusal ("the file at the output path is not a PCF
    // file") tells the user as much as the save layer's.
    pendingError = CouldNotSaveText(s.OutputPath, e.what());
  }
}

}  // namespace morvil
