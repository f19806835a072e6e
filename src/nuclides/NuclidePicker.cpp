#include "nuclides/NuclidePicker.h"

#include <algorithm>

#include "calibration/LinePickerModel.h"
#include "platform/Text.h"

std::vector<std::string> PickerComboNames(const Lib1CalibLines& lines, int resolutionMask) {
  std::vector<std::string> names{"Background"};
  std::vector<std::string> distinct;
  const int count = std::clamp(lines.count, 0, kCalibLineCapacity);
  for (int k = 0; k < count; ++k) {
    const Lib1CalibLines::SortedLine& line = lines.byEnergy[k];
    if (!PickerKindAllowed(line.kind, resolutionMask)) continue;
    if (std::find(distinct.begin(), distinct.end(), line.source) != distinct.end()) continue;
    names.push_back(line.source);
    if (static_cast<int>(distinct.size()) < kPickerDistinctNameLimit) distinct.push_back(line.source);
  }
  return names;
}

std::string PickerPresetText(bool rowSelected, const std::string& source) {
  if (!rowSelected) return "Make Selection";
  std::string text = source;
  const int daughter = platform::Find(text, "(D)", 1);
  if (daughter >= 1) text = platform::Left(text, daughter);
  static const char* const kBackground[] = {"K-40",   "Th-227", "Th-228", "Th-230", "Th-231", "Th-232", "Th-234",
                                            "Pa-231", "Bi-214", "Bi-212", "Pb-214", "Pb-212", "Pb-210", "Pb-211",
                                            "Tl-208", "Ac-228", "Ra-223", "Ra-224", "Ra-226", "Rn-219", ""};
  for (const char* name : kBackground)
    if (text == name) return "Background";
  if (text == "Pa-234m") return "U-238";
  if (text == "Pu-241" || text == "Pu-240") return "Pu-239";
  if (text == "Np-237") return "Pa-233";
  return text;
}
