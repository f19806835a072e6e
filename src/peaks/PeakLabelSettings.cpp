#include "peaks/PeakLabelSettings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include "app/MainWindowControls.h"
#include "app/Undo.h"
#include "peaks/RoiCommands.h"
#include "platform/HostServices.h"
#include "platform/Text.h"
#include "stores/AppStores.h"

namespace {

constexpr int kDisplayPeakLabelsCommand = 32870;
constexpr int kLabelChoiceLimit = 100;

const char* const kBackgroundNames[] = {"Auto", "None", "Constant", "Linear", "Quadradic", "Cubic"};

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool ValidRoi(int roi) { return roi >= 1 && roi <= std::min(g_RoiCount, kRoiCapacity); }

// Records the label undo step the first time a change is made.
struct UndoOnce {
  bool taken = false;
  void Take() {
    if (!taken && g_Busy == 0) RecordUndoStep(kUndoRoisAndLabels);
    taken = true;
  }
};

void DeleteLabel(int index) {
  for (int k = index; k + 1 < g_PeakLabelCount; ++k) g_PeakLabels[k] = g_PeakLabels[k + 1];
  if (g_PeakLabelCount > 0) g_PeakLabels[--g_PeakLabelCount] = PeakLabel{};
}

}  // namespace

int FewerGaussians(int gaussians) { return gaussians > 0 ? gaussians - 1 : gaussians; }
int MoreGaussians(int gaussians) { return gaussians < 2 ? gaussians + 1 : gaussians; }

int PreviousBackground(int code) {
  if (code == 0 || code == 100) return code;
  if (code == -1) return 4;
  if (code == 99) return 104;
  return code - 1;
}

int NextBackground(int code) {
  if (code == -1 || code == 99) return code;
  if (code == 4) return -1;
  if (code == 104) return 99;
  return code + 1;
}

int ToggledStep(int code) {
  if (code > 98) return code - 100;
  if (code < 20) return code + 100;
  return code;
}

RoiSettingsView ViewOfRoiSettings(int slot) {
  RoiSettingsView view;
  if (slot < 0 || slot > kRoiCapacity) return view;
  const int g = g_RoiTable.gaussians[slot], code = g_RoiTable.background[slot];
  view.gaussians = g >= 2 ? "Auto" : std::to_string(g);
  view.tailEnabled = g != 0;
  view.tailChecked = g != 0 && g_RoiTable.lowerTail[slot] == 1;
  const int model = code > 98 ? code - 100 : code;
  view.background = g == 0 || model < -1 || model > 4 ? "Linear" : kBackgroundNames[model + 1];
  view.backgroundEnabled = g != 0;
  view.stepEnabled = code != 0 && code != 100 && g != 0;
  view.stepChecked = view.stepEnabled && code >= 99;
  return view;
}

std::vector<std::string> LabelChoices() {
  std::set<std::string> texts;
  for (int k = 0; k < std::min(g_PeakLabelCount, kPeakLabelCapacity); ++k) {
    if (!g_PeakLabels[k].text.empty() && static_cast<int>(texts.size()) < kLabelChoiceLimit) {
      texts.insert(g_PeakLabels[k].text);
    }
  }
  std::vector<std::string> choices{"(none)"};
  choices.insert(choices.end(), texts.begin(), texts.end());
  return choices;
}

bool MeansNoLabel(const std::string& text) {
  const std::string upper = Upper(text);
  return upper.empty() || upper == "LABEL" || upper.find("NONE") != std::string::npos;
}

void ApplyLabelText(const std::string& comboText, int roi) {
  std::string text = comboText;
  platform::Trim(text);
  g_LastLabelText = text;
  const bool none = MeansNoLabel(text);
  if (none) g_LastLabelText = "Label";
  const bool shown = g_PrimaryLabelsShown != 0;
  const int linked = g_LinkedLabel >= 0 && g_LinkedLabel < g_PeakLabelCount ? g_LinkedLabel : -1;
  UndoOnce undo;
  bool changed = false;
  if (none && linked >= 0) {
    if (shown) {
      undo.Take();
      DeleteLabel(linked);
    }
  } else if (!none && linked >= 0) {
    PeakLabel& label = g_PeakLabels[linked];
    if (label.text != text) {
      undo.Take();
      label.text = text;
      changed = true;
    }
    if (g_PickedCentroid > 0 && shown && label.position != g_PickedCentroid) {
      undo.Take();
      label.position = g_PickedCentroid;
    }
  } else if (!none && ValidRoi(roi)) {
    const double c = g_PickedCentroid;
    const int slot = roi - 1;
    if (c >= g_RoiTable.lowerChannel[slot] && c <= g_RoiTable.upperChannel[slot]) {
      int near = -1;
      for (int k = 0; k < g_PeakLabelCount && near < 0; ++k) {
        if (std::fabs(g_PeakLabels[k].position - c) < 2) near = k;
      }
      if (near >= 0) {
        undo.Take();
        g_PeakLabels[near].text = text;
        if (c > 0) g_PeakLabels[near].position = c;
      } else if (g_PeakLabelCount >= kPeakLabelCapacity) {
        platform::Host().MessageBox("Number of PeakLabels may not exceed 500!", "Vantorel Warning",
                                    platform::MB_OK | platform::MB_ICONWARNING);
      } else {
        undo.Take();
        PeakLabel& label = g_PeakLabels[g_PeakLabelCount++];
        label = PeakLabel{};
        label.position = c;
        label.text = text;
        changed = true;
      }
    }
  }
  if (!shown && changed && g_PeakLabelsShown == 1) {
    platform::Host().MessageBox("Peak Labels are currently turned off.\nThey will now be turned on.",
                                "Peak Label Change", platform::MB_OK | platform::MB_ICONINFORMATION);
    g_PrimaryLabelsShown = 1;
    Controls().CheckCommand(kDisplayPeakLabelsCommand, true);
  }
  if (g_PeakLabelCount > 0 && g_PeakLabelsShown != 1) {
    g_PrimaryLabelsShown = 1;
    SetPeakLabelDisplayLive(true);
    Controls().CheckCommand(kDisplayPeakLabelsCommand, true);
  } else if (g_PeakLabelCount == 0 && g_PeakLabelsShown == 1 && g_SecondLabelsShown == 0) {
    g_PrimaryLabelsShown = 0;
    g_SecondLabelsShown = 0;
    SetPeakLabelDisplayLive(false);
  }
}
