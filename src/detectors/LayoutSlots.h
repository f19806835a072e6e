// The detector layout window's slot tables: which check box shows slot k of each kind in each
// schematic, with the fixed position caption of the panel layouts, and the rules that fill the
// slots from the loaded file's detectors and move check marks to and from the chart selection.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace detectors {

enum class LayoutKind { Type3, Type18, Generic, Type9, Bottom, Type7Small, Type7Medium, Type7Large, Type24 };

inline constexpr int kGammaTab = 0;
inline constexpr int kNeutronTab = 1;

// The window's 57 detector check boxes: 1177 .. 1200, 1202 .. 1225 and 1228 .. 1236.
inline constexpr int kFirstCheckBox = 1177;
inline constexpr int kLastCheckBox = 1236;
bool IsDetectorCheckBox(int control);
std::vector<int> AllDetectorCheckBoxes();

// The check-box values the window exchanges with its controls, by control id.
class CheckBoxValues {
 public:
  int Get(int control) const;
  void Set(int control, int value);  // ignored for ids that are not detector check boxes
  void Clear();

 private:
  int values_[kLastCheckBox - kFirstCheckBox + 1] = {};
};

// Slot k of a table is entries[k - 1].  side is where the check box lies beside its box.
struct SlotEntry {
  int control = 0;
  const char* caption = "";  // fixed position caption; "" where the layout has none
  char side = 'R';
};

struct SlotTable {
  const SlotEntry* entries = nullptr;
  int count = 0;         // slots this table serves (1 .. count)
  int captioned = 0;     // slots 1 .. captioned take a caption; the rest get an empty one
  bool fixedCaptions = false;
  int Control(int slot) const { return slot >= 1 && slot <= count ? entries[slot - 1].control : 0; }
};

// The schematic of a system type (the size classes of type 7 as the window set them).
LayoutKind ChooseLayoutKind(int systemType, int genericFlag, int bottomFlag, int mediumFlag, int largeFlag);
SlotTable GammaSlotTable(LayoutKind kind);
SlotTable NeutronSlotTable(LayoutKind kind);
// The table of a tab; type 3 has no tab and shows both kinds.
SlotTable TabSlotTable(LayoutKind kind, int tab);

// Fills g_LayoutGammaSlots and g_LayoutNeutronSlots from the loaded file's detectors (names,
// on-flags and counts of the read result), ticks the check boxes of the placed detectors and
// copies them into the chart selection: the set-up every schematic starts with.
void AssignLayoutSlots(LayoutKind kind, CheckBoxValues& checks);

// The chart selection of the tab's kind into the tab's check boxes; returns the check boxes the
// tab leaves hidden.  Type 3 is left as its set-up made it.
std::vector<int> LoadChecksFromSelection(LayoutKind kind, int tab, CheckBoxValues& checks);
// The check boxes back into the chart selection (type 3: both kinds).  Empty slots write nothing.
void WriteChecksToSelection(LayoutKind kind, int tab, const CheckBoxValues& checks);
// "All On": ticks the check box of every slot of the tab that holds a detector.
void TickPlacedDetectors(LayoutKind kind, int tab, CheckBoxValues& checks);

// The caption of every check box of the tab's table, in slot order: the chart's sigma label of
// the slot's detector, else the fixed position caption (panel layouts) or the name of the
// detector numbered like the slot.
std::vector<std::pair<int, std::string>> SlotCaptions(LayoutKind kind, int tab);

}  // namespace detectors
