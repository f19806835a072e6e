/*
 * Decides what the store dialogs show and accept, and copies the current calibration into a slot.
 * StoreCurrentCalibration drives the whole run: it resets the outcome, runs the dialog through its
 * upcall, then saves the slots and refreshes the combo and captions according to
 * g_StoreDialogOutcome. A description has to pass CheckStoreDescription before
 * StoreCalibrationIntoSlot runs, because the second takes the name from g_StoreDescription, which
 * the first sets. In a slot, deviation pairs take precedence over a table, and the pair count
 * includes two end points that are left out of what the analyst sees.
 */
#include "calibration/StoredCalibrationDialogs.h"

#include <algorithm>

#include "app/MainWindowControls.h"
#include "app/NumericHelpers.h"
#include "app/ShellHelpers.h"
#include "calibration/CalibrationUpcalls.h"
#include "calibration/CalibrationWindow.h"
#include "calibration/StoredCalibrations.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

namespace {

// Has to equal kLineLimit in StoredCalibrations.cpp, or CheckStoreDescription would accept records
// that the reader cuts.
constexpr int kRecordLineLimit = 256;  // the slot file's reader keeps this much of a line

bool ValidSlot(int s) { return s >= 0 && s < kStoredCalibrationCount; }

void FillCoefficients(SlotDisplay& d, const CalibrationPolynomial& c) {
  d.edits[0] = platform::FormatPrintf("%.3f", c.offset);
  d.edits[1] = FormatDialogGain(c.gain);
  d.edits[2] = platform::FormatPrintf("%.2E", c.second);
  d.edits[3] = platform::FormatPrintf("%.2E", c.third);
  d.edits[4] = platform::FormatPrintf("%.2E", c.fourth);
}

// A signed value in the view's columns: 6 digits, a blank in place of a minus sign.
std::string ViewNumber(double v) { return (v >= 0 ? " " : "") + FormatDecimalDigits(v, 6); }

// The gap loses two blanks for each further digit of the channel number, up to four digits.
std::string ChannelRow(int c, double energy) {
  const char* gap = c < 10 ? "                 " : c < 100 ? "               " : c < 1000 ? "             " : "           ";
  return std::to_string(c) + gap + FormatDecimalDigits(energy, 6);
}

}  // namespace

EnergyCalibration& CalibrationToStore() { return TargetCalibration(); }

std::string FormatDialogGain(double gain) {
  // The format is chosen from the unrounded gain, so 9.9996 still takes three decimals and shows
  // as "10.000".
  return platform::FormatPrintf(gain < 1 ? "%.4f" : gain < 10 ? "%.3f" : "%.2f", gain);
}

// Later choices override earlier ones: first the first empty slot when preselection is on, then
// the combo item, then g_StoreDialogComboEmptyItem. Combo items 0 and 1 are fixed entries, so item
// 2 stands for slot 0.
int StoreDialogStartSlot() {
  int start = -1;
  if (g_StoreDialogPreselect == 1) {
    for (int s = 0; s < kStoredCalibrationCount && start < 0; ++s) {
      if (g_StoredCalibrations[s].empty != 0) start = s;
    }
  }
  if (g_StoreDialogComboItem > 1) start = g_StoreDialogComboItem - 2;
  if (g_StoreDialogComboEmptyItem > 1) start = g_StoreDialogComboEmptyItem - 2;
  return ValidSlot(start) ? start : -1;
}

SlotDisplay DescribeSlot(int s) {
  SlotDisplay d;
  if (!ValidSlot(s) || g_StoredCalibrations[s].empty != 0) return d;
  const StoredCalibration& slot = g_StoredCalibrations[s];
  FillCoefficients(d, slot.coefficients);
  if (slot.deviationCount > 0) {
    d.showExtras = true;
    // The stored count includes the two end points around the real pairs: a slot with
    // deviationCount 5 shows "3".
    d.count = std::to_string(slot.deviationCount - 2);
    d.extrasCaption = "Deviation Pairs\rIncluded";
  } else if (slot.tableLength > 0) {
    d.showExtras = true;
    d.count = std::to_string(slot.tableLength);
    d.extrasCaption = slot.boundary == 1 ? "Boundary Energies\rUsed" : "Exact Energies\rUsed";
  }
  return d;
}

SlotDisplay DescribeCalibrationToStore() {
  SlotDisplay d;
  const EnergyCalibration& c = CalibrationToStore();
  FillCoefficients(d, c.Polynomial());
  if (c.pairs.on > 0) {
    d.showExtras = true;
    d.count = std::to_string(c.pairs.count - 2);
    d.extrasCaption = "Deviation Pairs\rIncluded";
  } else if (c.table.count > 0) {
    d.showExtras = true;
    d.count = std::to_string(c.table.count);
    d.extrasCaption = "Exact Energies\rUsed";
  }
  return d;
}

std::string CheckStoreDescription(const std::string& typed, int slot, bool& clearEdit) {
  clearEdit = false;
  const std::string text = platform::Trimmed(typed);
  // Tested without regard to case. ReadSlot takes a record starting with "<Empty Slot>" as an
  // empty slot, and PrefillFromCaptions skips captions whose name contains "EMPTY", so such a name
  // would be lost on the next start.
  if (platform::ToUpper(text).starts_with("EMPTY")) {
    clearEdit = true;
    return "Please enter a different description.";
  }
  if (text.empty()) return "Please enter a description.";
  // The slot file marks an empty slot by a '>' right after the '<', and its reader keeps only
  // the first 256 characters of a record line: such a name would not come back.
  StoredCalibration probe;
  probe.empty = 0;
  probe.name = text;
  probe.coefficients = CalibrationToStore().Polynomial();
  const EnergyCalibration& c = CalibrationToStore();
  // The same test as in StoreCalibrationIntoSlot, so that the probe gets the heading the real
  // record will have. If one condition changes, the other must follow.
  if (c.pairs.on >= 1 && c.pairs.count > 2) {
    probe.deviationCount = c.pairs.count;
  } else if (c.table.count > 0) {
    probe.tableLength = std::min(c.table.count, kStoredTableMaxLength);
    // RecordHead prints the smaller of tableLength and the table's capacity, so the probe needs a
    // table of full size. Otherwise 4096 entries could be measured with a shorter number in the
    // heading.
    probe.table.resize(static_cast<size_t>(probe.tableLength));
  }
  if (text.starts_with(">") || StoredRecordLineLength(probe) > kRecordLineLimit) {
    return "Please enter a different description.";
  }
  // The shared state changes only after the text is accepted; a refused description leaves the
  // earlier values in place.
  g_StoreDescription = text;
  g_StoredSlotJustStored = slot;
  g_StoreDialogComboItem = 0;
  return std::string();
}

void StoreCalibrationIntoSlot(int s) {
  if (!ValidSlot(s)) return;
  StoredCalibration& slot = g_StoredCalibrations[s];
  EnergyCalibration& c = CalibrationToStore();
  slot.empty = 0;
  slot.name = g_StoreDescription;
  slot.coefficients = c.Polynomial();
  // The three kind fields are cleared before one kind is filled in. A leftover deviationCount
  // would make the record writer and the views prefer the old pairs over a new table.
  slot.tableLength = 0;
  slot.boundary = 0;
  slot.deviationCount = 0;
  // A count of 2 or less means that there are no real pairs, just the end points, so the table is
  // stored instead even while pairs are on.
  if (c.pairs.on < 1 || c.pairs.count <= 2) {
    if (c.table.count > 0) {
      c.table.count = std::min(c.table.count, kStoredTableMaxLength);
      const int count = c.table.count;
      // The storage is replaced only when it lacks room for two entries beyond the last; a larger
      // table from an earlier store is reused.
      if (slot.TableCapacity() < count + 2) slot.table.assign(static_cast<size_t>(count + 3), 0.0);
      slot.tableLength = count;
      slot.boundary = c.table.boundary;
      for (int k = 0; k < count; ++k) slot.table[static_cast<size_t>(k)] = c.table[k];
    }
  } else {
    if (&c == &g_PrimaryCalibration) c.pairs.count = std::min(c.pairs.count, kDeviationPairCapacity);
    // Clamped for either source, since the loop below fills the slot's arrays up to this count.
    // Only the primary has its own count cut as well.
    slot.deviationCount = std::clamp(c.pairs.count, 0, kDeviationPairCapacity);
    for (int k = 0; k < slot.deviationCount; ++k) {
      slot.deviationEnergies[k] = c.pairs.energies[k];
      slot.deviations[k] = c.pairs.deviations[k];
    }
  }
}

std::vector<std::string> SlotViewRows(int s, std::string& column) {
  std::vector<std::string> rows;
  column.clear();
  if (!ValidSlot(s)) return rows;
  const StoredCalibration& slot = g_StoredCalibrations[s];
  if (slot.deviationCount > 0) {
    column = "Deviation Pairs";
    // Entries 0 and deviationCount - 1 are the end points and are not listed: a count of 5 gives
    // rows for entries 1 to 3.
    for (int k = 1; k <= slot.deviationCount - 2; ++k) {
      const double d = slot.deviations[k];
      // A negative deviation gets one blank fewer, because its minus sign takes up that column.
      rows.push_back(ViewNumber(slot.deviationEnergies[k]) + (d >= 0 ? "     " : "    ") +
                     FormatDecimalDigits(d, 6));
    }
  } else if (slot.tableLength > 0) {
    const int length = std::min(slot.tableLength, slot.TableCapacity());
    if (slot.boundary == 1) {
      column = "Channel     Lower En(Kev)";
      // A boundary table holds one more edge than it has channels: 5 entries give rows for
      // channels 0 to 3, then the upper edge of channel 3.
      for (int c = 0; c < length - 1; ++c) rows.push_back(ChannelRow(c, slot.table[static_cast<size_t>(c)]));
      rows.push_back("                  " + FormatDecimalDigits(slot.table[static_cast<size_t>(length - 1)], 6));
    } else {
      column = "Channel     Energy(Kev)";
      for (int c = 0; c < length; ++c) rows.push_back(ChannelRow(c, slot.table[static_cast<size_t>(c)]));
    }
  }
  return rows;
}

bool ClearStoredSlot(int s) {
  if (!ValidSlot(s) || g_StoredCalibrations[s].empty != 0) return false;
  // Names taken from caption rows are fixed-width cuts that can end in padding, which would
  // otherwise stand before the question mark.
  std::string name = g_StoredCalibrations[s].name;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (platform::Host().MessageBox("Do you want to clear: " + platform::ShownLine(name) + "?", "Clear Stored Calibration?",
                                  platform::MB_OKCANCEL) != platform::IDOK) {
    return false;
  }
  // Changes the slot in memory only; the file follows when StoreCurrentCalibration saves after a
  // dialog outcome above 0.
  SetSlotEmpty(g_StoredCalibrations[s]);
  return true;
}

void RunStoreDialog() { Upcall(CalibrationUpcallTable().runStoreDialog, "RunStoreDialog"); }

void StoreCurrentCalibration() {
  g_StoreDialogPreselect = 1;
  // Reset before the dialog runs, so an outcome left by an earlier run cannot trigger a save.
  g_StoreDialogOutcome = 0;
  RunStoreDialog();
  if (g_StoreDialogOutcome > 0) {
    // A failed save has already shown its error: the store must not then be reported as done.
    const bool saved = SaveStoredCalibrations();
    MainWindowControls& controls = Controls();
    if (g_StoreDialogOutcome == 1 && g_StoreDialogComboEmptyItem == 0) {
      // The selection and the edit text are read before the rebuild, which replaces the items. For
      // the two fixed items the text is put back too, since it may differ from the item's own.
      const int item = controls.ComboSelection(kStoredCalibComboId);
      const std::string text = controls.ControlText(kStoredCalibComboId);
      RebuildStoredCalibrationCombo();
      controls.SelectComboItem(kStoredCalibComboId, item);
      if (item == 0 || item == 1) controls.SetControlText(kStoredCalibComboId, text);
    } else if (g_StoreDialogOutcome == 2) {
      RebuildStoredCalibrationCombo();
      // The two fixed items come first, so slot 0 is item 2.
      controls.SelectComboItem(kStoredCalibComboId, g_StoredSlotJustStored + 2);
      g_StoredCalibrationChoice = g_StoredSlotJustStored + 2;
    } else {
      RebuildStoredCalibrationCombo();
    }
    CalibrationFocusMainWindow();
    RebuildStoredCalibrationCaptions();
    if (g_StoreDialogOutcome == 2 && saved) {
      PostMessageLine("INFO> Calibration Settings Stored.");
      CalibrationShowStatusText(" Calibration Settings Stored. ");
    }
  }
  // While g_StoreDialogComboEmptyItem is set, the outcome stays readable after this function
  // returns.
  if (g_StoreDialogComboEmptyItem == 0) g_StoreDialogOutcome = 0;
  g_StoreDialogPreselect = 0;
}

void RestoreStoredComboText() { Controls().SetControlText(kStoredCalibComboId, g_StoredComboText); }
