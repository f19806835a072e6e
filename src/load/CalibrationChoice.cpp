/*
 * Settles the calibration of the record in the display slot and writes it to two places: the
 * slot's own terms and the primary calibration. A senseless file calibration is dropped first;
 * then, unless the calibration is locked, the slot's terms and the file's energy table go into the
 * primary, whose gain and quadratic term decide whether a default is needed. A derived default is
 * written back to the slot. All input comes from global stores, so the slot's terms, the channel
 * count and the reader flags must be set beforehand.
 */
#include "load/CalibrationChoice.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "app/MainWindowControls.h"
#include "app/PromptDialogs.h"
#include "app/Settings.h"
#include "app/ShellHelpers.h"
#include "calibration/CalibrationEntry.h"
#include "calibration/CalibrationStore.h"
#include "load/LoadUpcalls.h"
#include "load/LoadSpectrumFile.h"
#include "load/ProbeChain.h"
#include "load/ReadResult.h"
#include "load/SpectrumDefaults.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

namespace {

// Gain and quadratic term must both lie below this for a calibration to count as missing; negative
// values lie below it too.
constexpr double kUsableTerm = 0.0001;
constexpr double kFullScaleKev = 3000.0;
constexpr double kAspFullScaleKev = 3072.0;

// The default every file without a calibration gets, by the kind of file.
enum class DefaultKind { FullScale3000, ThreeKevPerChannel, FullScale3072 };

using platform::Contains;

// Writes only while g_QuietLoad is 0, whereas the offset and gain fields are still filled at 1.
void SetCombo(const char* text) {
  if (g_QuietLoad == 0) Controls().SetControlText(kStoredCalibrationComboId, text);
}

// The slot's calibration: offset 0, the given gain, higher terms 0, without deviation pairs.
void SetSlotLinear(int slot, double gain) {
  // Element 3 is the gain.
  const double coeffs[5] = {0.0, 0.0, 0.0, gain, 0.0};
  SetRecordCalibration(slot, coeffs);
}

// The primary calibration takes the slot's five coefficients and deviation-pair switch.
void TakeSlotCoefficients(int slot) {
  double* c = g_PrimaryCalibration.coeffs;
  c[EnergyCalibration::kOffsetTerm] = g_RecordCalibCoeffs.offset[slot];
  c[EnergyCalibration::kGainTerm] = g_RecordCalibCoeffs.gain[slot];
  c[EnergyCalibration::kQuadraticTerm] = g_RecordCalibCoeffs.x2[slot];
  c[EnergyCalibration::kCubicTerm] = g_RecordCalibCoeffs.x3[slot];
  c[EnergyCalibration::kQuarticTerm] = g_RecordCalibCoeffs.x4[slot];
  g_PrimaryCalibration.pairs.on = g_RecordDeviationPairsOn[slot];
}

// The file's per-channel energy table becomes the primary's, with one entry extrapolated behind
// the last when there are two to extrapolate from.
void TakeFileTable() {
  ChannelEnergyTable& primary = g_PrimaryCalibration.table;
  const ChannelEnergyTable& file = g_FileCalibration.table;
  const int n = std::clamp(file.count, 0, kChannelEnergyCapacity);
  primary.count = n;
  primary.boundary = file.boundary;
  for (int k = 0; k < n; ++k) primary[k] = file[k];
  // With 2990 and 2993 as the last two entries, the one behind them becomes 2996; count stays n
  // and does not include it.
  if (n >= 2) primary[n] = 2.0f * primary[n - 1] - primary[n - 2];
}

// The count alone switches the table off; its entries stay where they are.
void DropPrimaryTable() {
  g_PrimaryCalibration.table.count = 0;
  g_PrimaryCalibration.table.boundary = 0;
}

// A file calibration whose offset lies above its energy at channel 100 cannot be right.
void DropNonsensicalCalibration(int slot) {
  const double c0 = g_RecordCalibCoeffs.offset[slot], c1 = g_RecordCalibCoeffs.gain[slot];
  const double c2 = g_RecordCalibCoeffs.x2[slot], c3 = g_RecordCalibCoeffs.x3[slot];
  const double c4 = g_RecordCalibCoeffs.x4[slot];
  // A slot without gain and quadratic term is not reported as nonsense; it simply gets a default
  // later.
  if (c1 == 0.0 && c2 == 0.0) return;
  // Offset 500 with gain -2 gives 300 at channel 100, so the calibration is dropped; offset 50
  // with gain 3 gives 350 and stays. The gain of 0 set on dropping makes the later test for a
  // usable calibration fail, which brings in the default.
  const double e100 = c0 + 100.0 * c1 + 1e4 * c2 + 1e6 * c3 + 1e8 * c4;
  if (c0 > e100) {
    SetSlotLinear(slot, 0.0);
    PostMessageLine(" WARNING> Calibration Parameters in File Do Not Make Sense!");
  }
}

bool ModuleOrRaiderShortXml() {
  return g_Gr130Loaded == 1 || g_Gr135Loaded == 1 || g_LoadedByRaiderShortXml == 1;
}

// GR-130 and GR-135 module records and RAIDER short XML files keep their own defaults.
void TakeInstrumentDefault(int slot) {
  // Call this only when ModuleOrRaiderShortXml holds, otherwise the text stays null. With several
  // flags set, the last test wins.
  const char* text = nullptr;
  if (g_Gr130Loaded == 1) text = "Gain set to defaut values for GR130";
  if (g_Gr135Loaded == 1) text = "Gain set to defaut values for GR135";
  if (g_LoadedByRaiderShortXml == 1) text = "Gain set to 1.5 keV / Chan";
  ShowCalibrationWarning(text);
  // The slot is repaired before it is copied, so that the primary receives the substituted gain as
  // well.
  if (g_RecordCalibCoeffs.gain[slot] < kUsableTerm && g_RecordCalibCoeffs.x2[slot] < kUsableTerm) {
    g_RecordCalibCoeffs.gain[slot] = 1.0;
  }
  TakeSlotCoefficients(slot);
  DropPrimaryTable();
  SetCombo("Using Default Calibration");
}

DefaultKind DefaultKindOfFile() {
  DefaultKind kind = DefaultKind::FullScale3000;
  if (g_DialectIcx == 1 || g_DialectFlir == 1 || g_FileDevicePath == "XMLGENERIC/NUCSAFE/IDENTIFY/" ||
      g_FileDevicePath == "XMLGENERIC/NUCSAFE/DOLPHIN/" || Contains(g_FileDevicePath, "IDENTIFINDER") ||
      g_LoadedByN42Ardims == 1) {
    kind = DefaultKind::ThreeKevPerChannel;
  }
  // Tested last, so it overrides the 3 keV per channel choice.
  if (g_LoadedByAspDailyFile == 1) kind = DefaultKind::FullScale3072;
  return kind;
}

// A file without a usable calibration gets its default.
void TakeDefaultCalibration(int slot, bool emptySpectrum) {
  if (g_QuietLoad == 0) platform::Host().MessageBeep(0);
  // This default is fixed and does not depend on the channel count, so it returns before the kinds
  // below are considered.
  if (Contains(g_FileDevicePath, "/RAIDER/")) {
    ShowCalibrationWarning("Gain set to 1.5 keV / Chan");
    g_FileDefaultGain = 1.5;
    SetSlotLinear(slot, 1.5);
    g_RecordDeviationPairsOn[slot] = 0;
    // Emptied before TakeFileTable copies it; otherwise the primary would keep an energy table
    // that overrules the gain of 1.5.
    g_FileCalibration.table.count = 0;
    TakeSlotCoefficients(slot);
    TakeFileTable();
    SetCombo("Using Default Calibration");
    return;
  }

  const DefaultKind kind = DefaultKindOfFile();
  // ChooseLoadCalibration reads this flag again when it has to give the slot a gain at its end.
  if (kind == DefaultKind::ThreeKevPerChannel) g_FileDefault3keV = 1;
  const char* message = "WARNING> No File Calibration Found.  Setting to 3000 keV.";
  const char* warning = "Automatically setting calibration range to 3000 keV";
  if (kind == DefaultKind::ThreeKevPerChannel) {
    message = "Warning> No File Calibration Found.  Gain set to 3 keV/Chan";
    warning = "Automatically setting calibration to 3 keV/Chan.";
  } else if (kind == DefaultKind::FullScale3072) {
    message = "WARNING> No File Calibration Found.  Setting to 3072 keV.";
    warning = "Automatically setting calibration range to 3072 keV";
  }
  if (g_QuietLoad == 0) PostMessageLine(message);
  // With g_PortalReaderState at 1 the caller has already shown its own warning, so the dialog is
  // not shown twice.
  if (g_NoCalibrationWarning == 0 && g_PortalReaderState == 0 && !emptySpectrum) ShowCalibrationWarning(warning);

  const int n = g_PrimaryChannelCount;
  double* c = g_PrimaryCalibration.coeffs;
  std::fill(c, c + 5, 0.0);
  c[EnergyCalibration::kGainTerm] = 1.0;
  g_FileDefaultGain = 1.0;
  // If the file brought an energy table, the gain stays at 1 and nothing is derived from the
  // channel count.
  if (g_PrimaryCalibration.table.count <= 0) {
    // Puts the last channel on full scale: 1024 channels give 3000 / 1023, about 2.933 keV, so
    // channel 1023 lies at 3000. The test for n above 1 prevents a division by zero.
    if (n > 1) c[EnergyCalibration::kGainTerm] = kFullScaleKev / (n - 1);
    if (kind == DefaultKind::ThreeKevPerChannel) {
      SetCombo("Gain set to 3 keV/Chan");
      c[EnergyCalibration::kGainTerm] = 3.0;
    } else if (kind == DefaultKind::FullScale3072) {
      SetCombo("Max Channel Set to 3072 keV");
      // Divides by n and not by n - 1, so full scale is the upper edge of the last channel: 1024
      // channels give exactly 3 keV each.
      if (n > 1) c[EnergyCalibration::kGainTerm] = kAspFullScaleKev / n;
    } else {
      SetCombo("Max Channel Set to 3000 keV");
    }
  }
  // The slot gets the gain just chosen for the primary, so that the two agree.
  SetSlotLinear(slot, c[EnergyCalibration::kGainTerm]);
  g_FileDefaultGain = c[EnergyCalibration::kGainTerm];
}

void ShowOffsetAndGain() {
  if (g_QuietLoad < 2) ShowCalibrationInMainBoxes(false);
}

}  // namespace

void ChooseLoadCalibration(bool emptySpectrum) {
  // Keeps the slot inside the per-record arrays that are indexed with it from here on.
  const int slot = std::clamp(g_DisplaySlot, 0, kRecordSlots - 1);
  DropNonsensicalCalibration(slot);

  // A locked calibration leaves the primary's coefficients and table alone, but the slot still
  // passes the checks before and after this branch.
  if (g_KeepCalibration == 1) {
    if (g_StoredCalibrationChoice < 2 && g_QuietLoad < 2) {
      Controls().SetControlText(kStoredCalibrationComboId, "Using Previous Settings");
    }
  } else {
    g_DoubleBinCount = 0;
    bool showFields = true;
    // An undo's reload chooses as every opening does: the file's later records and the default gain
    // of an uncalibrated file follow from the choice (the saved calibration goes over it after).
    if (ModuleOrRaiderShortXml()) {
      // The instrument's default is this file's calibration: the channel view or a stored choice
      // the file before was left in does not carry over.
      g_StoredCalibrationChoice = 1;
      TakeInstrumentDefault(slot);
      // The instrument default has already set its own warning and combo text, so the test for a
      // usable calibration is skipped.
      showFields = false;
      ShowOffsetAndGain();
    } else {
      g_StoredCalibrationChoice = 1;
      // Must come before the test below, which reads the primary and not the slot.
      TakeSlotCoefficients(slot);
      TakeFileTable();
    }
    if (showFields) {
      if (g_PortalReaderState == 1 && g_NoCalibrationWarning == 0 && !emptySpectrum) {
        ShowCalibrationWarning("Automatically setting calibration range to 3000 keV.");
      }
      const double* c = g_PrimaryCalibration.coeffs;
      // Gain 0 with a quadratic term of 0.001 is still usable; gain 0.00005 with no quadratic term
      // is not.
      if (c[EnergyCalibration::kGainTerm] < kUsableTerm && c[EnergyCalibration::kQuadraticTerm] < kUsableTerm) {
        TakeDefaultCalibration(slot, emptySpectrum);
      } else if (g_StoredCalibrationChoice == 1) {
        SetCombo("Using File Calibration or Default");
      }
      ShowOffsetAndGain();
    }
  }

  const double* c = g_PrimaryCalibration.coeffs;
  // Cubic and quartic terms need the quartic form; without them the form is left as it was.
  if (c[EnergyCalibration::kCubicTerm] != 0.0 || c[EnergyCalibration::kQuarticTerm] != 0.0) {
    g_PrimaryCalibration.form = kQuarticForm;
  }
  // Runs for a locked calibration too, whose slot may still lack a gain. A slot that has just
  // received a derived default such as 2.933 passes untouched.
  if (g_RecordCalibCoeffs.gain[slot] < 0.001 && g_RecordCalibCoeffs.x2[slot] < kUsableTerm) {
    SetSlotLinear(slot, 1.0);
    if (g_FileCalibration.table.count <= 0) {
      if (g_FileDefault3keV == 1) {
        g_RecordCalibCoeffs.gain[slot] = 3.0;
      } else if (g_PrimaryChannelCount > 1) {
        g_RecordCalibCoeffs.gain[slot] = kFullScaleKev / (g_PrimaryChannelCount - 1);
      }
      g_FileDefaultGain = 3.0;
    }
  }
}
