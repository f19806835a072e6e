/*
 * Connects the loaded file's detectors with the check boxes of the layout window through numbered
 * slots. Constant tables tie slot k of a layout to a control, while g_LayoutGammaSlots and
 * g_LayoutNeutronSlots hold the number of the detector in slot k, 0 for none. AssignLayoutSlots
 * has to run first, because loading, writing, ticking and captioning all read those two arrays.
 * The chart selection is indexed by detector, so a check mark travels from control to slot to
 * detector and back. Outside type 3 the two tabs share controls, so the marks of one tab must be
 * written to the selection before the other tab is loaded over them.
 */
#include "detectors/LayoutSlots.h"

#include <algorithm>
#include <array>

#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/DetectorLayoutStores.h"
#include "stores/ReadResultStores.h"

namespace detectors {
namespace {

// Gamma and neutron use different controls here, unlike in the other layouts. That lets type 3
// show both kinds at once, and it is why the functions below handle it apart from the tabbed
// layouts.
constexpr SlotEntry kType3Gamma[] = {
    {1202, "GAM#1", 'R'}, {1203, "GAM#2", 'R'}, {1177, "GAM#1", 'L'}, {1178, "GAM#2", 'L'}};
constexpr SlotEntry kType3Neutron[] = {
    {1204, "NEUT#1", 'R'}, {1205, "NEUT#2", 'R'}, {1179, "NEUT#1", 'L'}, {1180, "NEUT#2", 'L'}};

constexpr SlotEntry kType18Gamma[] = {
    {1202, "Aa1", 'R'}, {1203, "Aa2", 'R'}, {1177, "Ba1", 'L'}, {1178, "Ba2", 'L'},
    {1204, "Ca1", 'R'}, {1205, "Ca2", 'R'}, {1179, "Da1", 'L'}, {1180, "Da2", 'L'}};
// Types 18 and 9 show their eight neutron tubes through the same check boxes.
constexpr SlotEntry kPanelNeutron[] = {
    {1177, "Aa1N", 'L'}, {1178, "Aa2N", 'L'}, {1202, "Ba1N", 'R'}, {1203, "Ba2N", 'R'},
    {1179, "Ca1N", 'L'}, {1180, "Ca2N", 'L'}, {1204, "Da1N", 'R'}, {1205, "Da2N", 'R'}};

// The neutron tab of type 9 uses eight of these sixteen controls. LoadChecksFromSelection hides
// the other eight by a literal list, which has to follow any change of controls here.
constexpr SlotEntry kType9Gamma[] = {
    {1202, "Aa1", 'R'}, {1203, "Aa2", 'R'}, {1204, "Aa3", 'R'}, {1205, "Aa4", 'R'},
    {1177, "Ba1", 'L'}, {1178, "Ba2", 'L'}, {1179, "Ba3", 'L'}, {1180, "Ba4", 'L'},
    {1206, "Ca1", 'R'}, {1207, "Ca2", 'R'}, {1208, "Ca3", 'R'}, {1209, "Ca4", 'R'},
    {1181, "Da1", 'L'}, {1182, "Da2", 'L'}, {1183, "Da3", 'L'}, {1184, "Da4", 'L'}};

constexpr std::array<SlotEntry, 32> MakeGenericTable() {
  std::array<SlotEntry, 32> table{};
  // Slot 24 gives 1225 and slot 25 gives 1228: the second offset steps over 1226 and 1227, which
  // are not detector check boxes.
  for (int k = 1; k <= 32; ++k) table[k - 1] = SlotEntry{k <= 24 ? 1201 + k : 1203 + k, "", 'R'};
  return table;
}
constexpr std::array<SlotEntry, 32> kGeneric = MakeGenericTable();

// The bottom-detector layout names its positions for matching only; its check boxes are
// captioned by detector.
constexpr SlotEntry kBottomGamma[] = {
    {1202, "Aa1", 'R'}, {1203, "Ab1", 'R'}, {1204, "Ac1", 'R'}, {1177, "Ba1", 'L'},
    {1178, "Bb1", 'L'}, {1179, "Bc1", 'L'}, {1205, "Ca1", 'R'}, {1206, "Cb1", 'R'},
    {1207, "Cc1", 'R'}, {1180, "Da1", 'L'}, {1181, "Db1", 'L'}, {1182, "Dc1", 'L'},
    {1214, "Ea1", 'R'}, {1215, "Eb1", 'R'}, {1216, "Ec1", 'R'}, {1217, "Ed1", 'R'}};
// Slot for slot the same controls as the gamma table, so a position keeps its check box when the
// tab changes.
constexpr SlotEntry kBottomNeutron[] = {
    {1202, "Aa1N", 'R'}, {1203, "Ab1N", 'R'}, {1204, "Ac1N", 'R'}, {1177, "Ba1N", 'L'},
    {1178, "Bb1N", 'L'}, {1179, "Bc1N", 'L'}, {1205, "Ca1N", 'R'}, {1206, "Cb1N", 'R'},
    {1207, "Cc1N", 'R'}, {1180, "Da1N", 'L'}, {1181, "Db1N", 'L'}, {1182, "Dc1N", 'L'},
    {1214, "Ea1N", 'R'}, {1215, "Eb1N", 'R'}, {1216, "Ec1N", 'R'}, {1217, "Ed1N", 'R'}};

// Type 7: one gamma table for every size class; the sides are the drawings' own.
constexpr SlotEntry kType7Gamma[] = {
    {1202, "Aa1", 'R'}, {1203, "Aa2", 'R'}, {1204, "Aa3", 'R'}, {1177, "Ba1", 'L'}, {1178, "Ba2", 'L'},
    {1179, "Ba3", 'L'}, {1205, "Ca1", 'R'}, {1206, "Ca2", 'R'}, {1207, "Ca3", 'R'}, {1180, "Da1", 'L'},
    {1181, "Da2", 'L'}, {1182, "Da3", 'L'}, {1208, "Ab1", 'R'}, {1209, "Ab2", 'R'}, {1210, "Ab3", 'R'},
    {1183, "Bb1", 'L'}, {1184, "Bb2", 'L'}, {1185, "Bb3", 'L'}, {1211, "Cb1", 'R'}, {1212, "Cb2", 'R'},
    {1213, "Cb3", 'R'}, {1186, "Db1", 'L'}, {1187, "Db2", 'L'}, {1188, "Db3", 'L'}, {1214, "Ea1", 'R'},
    {1215, "Ea2", 'R'}, {1216, "Ea3", 'R'}, {1217, "Eb1", 'R'}, {1218, "Eb2", 'R'}, {1219, "Eb3", 'R'},
    {1220, "Ec1", 'R'}, {1221, "Ec2", 'R'}, {1222, "Ec3", 'R'}};
constexpr SlotEntry kType7Neutron[] = {
    {1177, "Aa1N", 'L'}, {1178, "Aa2N", 'L'}, {1202, "Ba1N", 'R'}, {1203, "Ba2N", 'R'},
    {1179, "Ca1N", 'L'}, {1180, "Ca2N", 'L'}, {1204, "Da1N", 'R'}, {1205, "Da2N", 'R'},
    {1181, "Ab1N", 'L'}, {1182, "Ab2N", 'L'}, {1206, "Bb1N", 'R'}, {1207, "Bb2N", 'R'},
    {1183, "Cb1N", 'L'}, {1184, "Cb2N", 'L'}, {1208, "Db1N", 'R'}, {1209, "Db2N", 'R'},
    {1210, "Ea1N", 'R'}, {1211, "Ea2N", 'R'}, {1212, "Eb1N", 'R'}, {1213, "Eb2N", 'R'},
    {1214, "Ec1N", 'R'}, {1215, "Ec2N", 'R'}};
// The captions stand in the same slots as in kType7Neutron, so a named detector gets the same slot
// number from either table. What differs is the control and side of the first sixteen slots: Aa1N
// is on 1202 at the right here and on 1177 at the left there.
constexpr SlotEntry kType7LargeNeutron[] = {
    {1202, "Aa1N", 'R'}, {1203, "Aa2N", 'R'}, {1177, "Ba1N", 'L'}, {1178, "Ba2N", 'L'},
    {1204, "Ca1N", 'R'}, {1205, "Ca2N", 'R'}, {1179, "Da1N", 'L'}, {1180, "Da2N", 'L'},
    {1206, "Ab1N", 'R'}, {1207, "Ab2N", 'R'}, {1181, "Bb1N", 'L'}, {1182, "Bb2N", 'L'},
    {1208, "Cb1N", 'R'}, {1209, "Cb2N", 'R'}, {1183, "Db1N", 'L'}, {1184, "Db2N", 'L'},
    {1210, "Ea1N", 'R'}, {1211, "Ea2N", 'R'}, {1212, "Eb1N", 'R'}, {1213, "Eb2N", 'R'},
    {1214, "Ec1N", 'R'}, {1215, "Ec2N", 'R'}};

// This layout places by number, so the order of the entries decides where a detector appears:
// detector 9 goes to slot 9 and so to check box 1178.
constexpr SlotEntry kType24Gamma[] = {
    {1202, "", 'R'}, {1177, "", 'L'}, {1203, "", 'R'}, {1204, "", 'R'}, {1205, "", 'R'}, {1206, "", 'R'},
    {1207, "", 'R'}, {1208, "", 'R'}, {1178, "", 'L'}, {1209, "", 'R'}, {1179, "", 'L'}, {1210, "", 'R'},
    {1180, "", 'L'}, {1211, "", 'R'}, {1181, "", 'L'}, {1212, "", 'R'}, {1213, "", 'R'}, {1214, "", 'R'},
    {1215, "", 'R'}, {1216, "", 'R'}, {1217, "", 'R'}, {1182, "", 'L'}};
constexpr std::array<SlotEntry, 16> MakeType24Neutron() {
  std::array<SlotEntry, 16> table{};
  for (int j = 1; j <= 8; ++j) {
    // Right and left controls alternate: j = 1 fills slots 1 and 2 with 1202 and 1177, j = 8 fills
    // slots 15 and 16 with 1209 and 1184.
    table[2 * j - 2] = SlotEntry{1201 + j, "", 'R'};
    table[2 * j - 1] = SlotEntry{1176 + j, "", 'L'};
  }
  return table;
}
constexpr std::array<SlotEntry, 16> kType24Neutron = MakeType24Neutron();

template <std::size_t N>
constexpr SlotTable Table(const SlotEntry (&entries)[N], bool fixedCaptions) {
  return SlotTable{entries, static_cast<int>(N), static_cast<int>(N), fixedCaptions};
}
template <std::size_t N>
constexpr SlotTable Table(const std::array<SlotEntry, N>& entries, int captioned) {
  // The result points into the array it was given, which therefore has to outlive it; the
  // constants above do. captioned may be less than N, as for the generic neutron table.
  return SlotTable{entries.data(), static_cast<int>(N), captioned, false};
}

bool IsType7(LayoutKind kind) {
  return kind == LayoutKind::Type7Small || kind == LayoutKind::Type7Medium || kind == LayoutKind::Type7Large;
}

// Detectors above this number are never placed by name (0: the layout places by number).
int LastNamedDetector(LayoutKind kind) {
  if (kind == LayoutKind::Type18 || kind == LayoutKind::Type9) return 24;
  if (kind == LayoutKind::Bottom || IsType7(kind)) return 33;
  return 0;
}

// Neutron slots the set-up puts into the chart selection.
int NeutronSelectedSlots(LayoutKind kind) { return kind == LayoutKind::Generic ? 22 : NeutronSlotTable(kind).count; }

// Slot counts never pass the slot tables' end, whatever count a file claims.
int BoundedCount(int count) { return std::clamp(count, 0, kLayoutSlotElements - 1); }

// A tab value other than kNeutronTab counts as gamma, as in TabSlotTable, so the table, slots and
// selection fetched for one tab belong together.
int* Slots(int tab) { return tab == kNeutronTab ? g_LayoutNeutronSlots : g_LayoutGammaSlots; }
int* Selection(int tab) { return tab == kNeutronTab ? g_ChartNeutronSelected : g_ChartGammaSelected; }

// A detector is placed where its name equals a slot's caption exactly and its on-flag is 1; one
// that matches no caption gets no slot. Detectors are taken in rising order, so if 3 and 7 are
// both on and both named "Aa1", slot 1 ends up with 7.
void PlaceByName(LayoutKind kind) {
  const SlotTable gamma = GammaSlotTable(kind);
  const SlotTable neutron = NeutronSlotTable(kind);
  for (int d = 1; d <= LastNamedDetector(kind); ++d) {
    for (int k = 1; k <= gamma.count; ++k)
      if (g_GammaDetectorNames[d] == gamma.entries[k - 1].caption && g_GammaDetectorOn[d] == 1)
        g_LayoutGammaSlots[k] = d;
    for (int k = 1; k <= neutron.count; ++k)
      if (g_NeutronDetectorNames[d] == neutron.entries[k - 1].caption && g_NeutronDetectorOn[d] == 1)
        g_LayoutNeutronSlots[k] = d;
  }
}

// Detector k can only go to slot k, so one that is off leaves a gap: with 1 and 3 on and 2 off,
// slots 1 and 3 are filled and slot 2 stays empty. The caller keeps last within the arrays, by a
// fixed 4 or by BoundedCount.
void PlaceByNumber(int last, const int* on, int* slots) {
  for (int k = 1; k <= last; ++k)
    if (on[k] == 1) slots[k] = k;
}

// Ticks the check box of every filled slot of the table and counts them.
int TickFilled(const SlotTable& table, const int* slots, CheckBoxValues& checks) {
  int ticked = 0;
  for (int k = 1; k <= table.count; ++k) {
    // Empty slots are skipped and not unticked, so their check boxes keep the value they had.
    if (slots[k] == 0) continue;
    checks.Set(table.Control(k), 1);
    ++ticked;
  }
  return ticked;
}

}  // namespace

bool IsDetectorCheckBox(int control) {
  return (control >= 1177 && control <= 1200) || (control >= 1202 && control <= 1225) ||
         (control >= 1228 && control <= 1236);
}

std::vector<int> AllDetectorCheckBoxes() {
  std::vector<int> all;
  for (int c = kFirstCheckBox; c <= kLastCheckBox; ++c)
    if (IsDetectorCheckBox(c)) all.push_back(c);
  return all;
}

int CheckBoxValues::Get(int control) const {
  // The test also protects the array index. Ids in the gaps, such as 1201, have an element but
  // read as 0, and so does the 0 that SlotTable::Control gives for a slot outside its table.
  return IsDetectorCheckBox(control) ? values_[control - kFirstCheckBox] : 0;
}

void CheckBoxValues::Set(int control, int value) {
  if (IsDetectorCheckBox(control)) values_[control - kFirstCheckBox] = value;
}

void CheckBoxValues::Clear() { std::fill(std::begin(values_), std::end(values_), 0); }

// Each flag matters for one system type only: large and medium for 7, where large wins if both are
// 1, generic for 9 and bottom for 99. Unlisted types get the generic schematic.
LayoutKind ChooseLayoutKind(int systemType, int genericFlag, int bottomFlag, int mediumFlag, int largeFlag) {
  switch (systemType) {
    case 7:
      if (largeFlag == 1) return LayoutKind::Type7Large;
      return mediumFlag == 1 ? LayoutKind::Type7Medium : LayoutKind::Type7Small;
    case 9: return genericFlag == 1 ? LayoutKind::Generic : LayoutKind::Type9;
    case 18: return LayoutKind::Type18;
    case 3: return LayoutKind::Type3;
    case 24: return LayoutKind::Type24;
    case 99: return bottomFlag == 1 ? LayoutKind::Bottom : LayoutKind::Generic;
    default: return LayoutKind::Generic;
  }
}

SlotTable GammaSlotTable(LayoutKind kind) {
  switch (kind) {
    case LayoutKind::Type3: return Table(kType3Gamma, true);
    case LayoutKind::Type18: return Table(kType18Gamma, true);
    case LayoutKind::Type9: return Table(kType9Gamma, true);
    case LayoutKind::Bottom: return Table(kBottomGamma, false);
    case LayoutKind::Type24: return Table(kType24Gamma, false);
    case LayoutKind::Type7Small:
    case LayoutKind::Type7Medium:
    case LayoutKind::Type7Large: return Table(kType7Gamma, true);
    case LayoutKind::Generic: break;
  }
  return Table(kGeneric, 32);
}

SlotTable NeutronSlotTable(LayoutKind kind) {
  switch (kind) {
    case LayoutKind::Type3: return Table(kType3Neutron, true);
    case LayoutKind::Type18:
    case LayoutKind::Type9: return Table(kPanelNeutron, true);
    case LayoutKind::Bottom: return Table(kBottomNeutron, false);
    case LayoutKind::Type24: return Table(kType24Neutron, 16);
    case LayoutKind::Type7Small:
    case LayoutKind::Type7Medium: return Table(kType7Neutron, true);
    case LayoutKind::Type7Large: return Table(kType7LargeNeutron, true);
    case LayoutKind::Generic: break;
  }
  // The table has 32 slots but only 22 captions, so slots 23 to 32 get empty text.
  // NeutronSelectedSlots repeats the 22 and has to change with it.
  return Table(kGeneric, 22);
}

SlotTable TabSlotTable(LayoutKind kind, int tab) {
  return tab == kNeutronTab ? NeutronSlotTable(kind) : GammaSlotTable(kind);
}

void AssignLayoutSlots(LayoutKind kind, CheckBoxValues& checks) {
  // Placement writes only the slots it fills, so without this reset detectors of the previous file
  // or layout would remain in the others.
  std::fill(std::begin(g_LayoutGammaSlots), std::end(g_LayoutGammaSlots), 0);
  std::fill(std::begin(g_LayoutNeutronSlots), std::end(g_LayoutNeutronSlots), 0);
  const SlotTable gamma = GammaSlotTable(kind);
  const SlotTable neutron = NeutronSlotTable(kind);

  if (kind == LayoutKind::Type3) {
    PlaceByNumber(4, g_GammaDetectorOn, g_LayoutGammaSlots);
    PlaceByNumber(4, g_NeutronDetectorOn, g_LayoutNeutronSlots);
    TickFilled(gamma, g_LayoutGammaSlots, checks);
    TickFilled(neutron, g_LayoutNeutronSlots, checks);
  } else if (LastNamedDetector(kind) > 0) {
    PlaceByName(kind);
    // TickFilled stands first because its ticks are needed whatever the count is; its result of 0
    // then means that no gamma slot was filled by name.
    if (TickFilled(gamma, g_LayoutGammaSlots, checks) == 0 && g_GammaDetectorCount > 0) {
      // No gamma name matched: show the detectors in number order instead.
      for (int k = 1; k <= BoundedCount(g_GammaDetectorCount); ++k) g_LayoutGammaSlots[k] = k;
      // The neutron slots are renumbered too, over any that were matched by name. On-flags are not
      // consulted in this fallback: with three gamma detectors in type 18, slots 1 to 3 are filled
      // and 1202, 1203 and 1177 ticked.
      for (int k = 1; k <= BoundedCount(g_NeutronDetectorCount); ++k) g_LayoutNeutronSlots[k] = k;
      TickFilled(gamma, g_LayoutGammaSlots, checks);
    }
  } else {
    PlaceByNumber(BoundedCount(g_GammaDetectorCount), g_GammaDetectorOn, g_LayoutGammaSlots);
    PlaceByNumber(BoundedCount(g_NeutronDetectorCount), g_NeutronDetectorOn, g_LayoutNeutronSlots);
    // Only gamma is ticked, since the neutron slots lie on the same check boxes and a tick there
    // would show up as a gamma mark.
    TickFilled(gamma, g_LayoutGammaSlots, checks);
  }

  for (int k = 1; k <= gamma.count; ++k)
    if (const int d = g_LayoutGammaSlots[k]; d > 0) g_ChartGammaSelected[d] = checks.Get(gamma.Control(k));
  // The check boxes hold gamma marks at this point, so the neutron selection is set to 1 directly
  // and not read from them.
  for (int k = 1; k <= NeutronSelectedSlots(kind); ++k)
    if (const int d = g_LayoutNeutronSlots[k]; d > 0) g_ChartNeutronSelected[d] = 1;
}

std::vector<int> LoadChecksFromSelection(LayoutKind kind, int tab, CheckBoxValues& checks) {
  std::vector<int> hidden;
  if (kind == LayoutKind::Type3) return hidden;
  const SlotTable table = TabSlotTable(kind, tab);
  const int* slots = Slots(tab);
  const int* selected = Selection(tab);
  // Empty slots write 0, which removes a mark the other tab may have left on the shared check box.
  for (int k = 1; k <= table.count; ++k) checks.Set(table.Control(k), slots[k] > 0 ? selected[slots[k]] : 0);

  auto hideUnused = [&](std::initializer_list<int> controls) {
    for (int c : controls) {
      checks.Set(c, 0);
      hidden.push_back(c);
    }
  };
  // These two layouts hide slot by slot, depending on which detectors were placed; the branches
  // below hide fixed controls that the other tab's table uses and this one's does not.
  if (kind == LayoutKind::Bottom || kind == LayoutKind::Generic) {
    for (int k = 1; k <= table.count; ++k)
      if (slots[k] == 0) hidden.push_back(table.Control(k));
  } else if (kind == LayoutKind::Type24) {
    // The neutron table ends at 1209 on the right and 1184 on the left, the gamma table at 1217
    // and 1182, so each tab hides what only the other needs.
    if (tab == kNeutronTab) hideUnused({1210, 1211, 1212, 1213, 1214, 1215, 1216, 1217});
    else hideUnused({1183, 1184});
  } else if (kind == LayoutKind::Type9 && tab == kNeutronTab) {
    hideUnused({1181, 1182, 1183, 1184, 1206, 1207, 1208, 1209});
  }
  return hidden;
}

void WriteChecksToSelection(LayoutKind kind, int tab, const CheckBoxValues& checks) {
  auto write = [&](int kindTab) {
    const SlotTable table = TabSlotTable(kind, kindTab);
    const int* slots = Slots(kindTab);
    int* selected = Selection(kindTab);
    // Detectors without a slot in this table keep their earlier selection, as there is no check
    // box to read for them.
    for (int k = 1; k <= table.count; ++k)
      if (slots[k] > 0) selected[slots[k]] = checks.Get(table.Control(k));
  };
  if (kind == LayoutKind::Type3) {
    write(kGammaTab);
    write(kNeutronTab);
  } else {
    write(tab == kNeutronTab ? kNeutronTab : kGammaTab);
  }
}

// Changes the check-box values only; the chart selection follows when WriteChecksToSelection is
// called. Nothing is unticked.
void TickPlacedDetectors(LayoutKind kind, int tab, CheckBoxValues& checks) {
  if (kind == LayoutKind::Type3) {
    TickFilled(GammaSlotTable(kind), g_LayoutGammaSlots, checks);
    TickFilled(NeutronSlotTable(kind), g_LayoutNeutronSlots, checks);
    return;
  }
  const int kindTab = tab == kNeutronTab ? kNeutronTab : kGammaTab;
  TickFilled(TabSlotTable(kind, kindTab), Slots(kindTab), checks);
}

std::vector<std::pair<int, std::string>> SlotCaptions(LayoutKind kind, int tab) {
  std::vector<std::pair<int, std::string>> captions;
  auto caption = [&](int kindTab) {
    const SlotTable table = TabSlotTable(kind, kindTab);
    const int* slots = Slots(kindTab);
    const std::string* labels = kindTab == kNeutronTab ? g_NeutronChartLabels : g_GammaChartLabels;
    const std::string* names = kindTab == kNeutronTab ? g_NeutronDetectorNames : g_GammaDetectorNames;
    for (int k = 1; k <= table.count; ++k) {
      std::string text;
      // This test comes first so that a slot past the captioned ones stays blank even when it
      // holds a detector, and names is not read for it.
      if (k > table.captioned) text.clear();
      else if (slots[k] > 0) text = labels[slots[k]];
      else if (table.fixedCaptions) text = table.entries[k - 1].caption;
      else text = names[k];
      captions.emplace_back(table.Control(k), std::move(text));
    }
  };
  if (kind == LayoutKind::Type3) {
    caption(kGammaTab);
    caption(kNeutronTab);
  } else {
    caption(tab == kNeutronTab ? kNeutronTab : kGammaTab);
  }
  return captions;
}

}  // namespace detectors
