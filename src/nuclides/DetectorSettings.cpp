/*
 * Applies the detector and shielding choices to the shared settings. A type change keeps the
 * peak-width coefficients apart per detector class and either carries the results over or clears
 * them, depending on whether any row is selected. The shielding functions keep thickness, full
 * scale and material in step for the slider and the typed fields, and build the material list on
 * first need.
 */
#include "nuclides/DetectorSettings.h"

#include <algorithm>
#include <cmath>

#include "nuclides/Absorbers.h"
#include "nuclides/AddNuclide.h"
#include "nuclides/DetectorModel.h"
#include "platform/Text.h"
#include "stores/IdentStores.h"

namespace nuclides {

namespace {

bool IsHpge(int type) { return type >= 0 && type <= 2; }

const char* ClassCaption(int detectorClass) {
  static const char* const kNames[] = {"HPGe", "NaI", "LaBr3", "CZT"};
  return kNames[std::clamp(detectorClass, 0, 3)];
}

}  // namespace

TypeChange ChangeDetectorType(int type, void (*recordUndo)()) {
  TypeChange out;
  // Compared with g_PreviousDetectorType and not g_DetectorTypeIndex, so a change is still noticed
  // when the index was already overwritten.
  if (type < 0 || type >= kDetectorTypeCount || type == g_PreviousDetectorType) return out;
  out.changed = true;
  if (recordUndo) recordUndo();
  const int old = g_PreviousDetectorType;
  g_DetectorTypeIndex = type;
  g_Lib3DetectorColumn = DetectorClassOf(type);
  int selected = 0;
  for (int i = 0; i < std::clamp(g_IdentResults.count, 0, kIdentResultRows); ++i) selected += g_IdentResults.rows[i].selected == 1;
  const bool classMayChange = !IsHpge(old) || !IsHpge(type);
  if (classMayChange && selected > 0) {
    // The widths in force are put away under the old class before they are overwritten, so
    // switching back brings them up again.
    std::copy(g_IdentFwhmCoeffs, g_IdentFwhmCoeffs + 3, g_ClassFwhmCoeffs[DetectorClassOf(old)]);
    const double* slot = g_ClassFwhmCoeffs[DetectorClassOf(type)];
    // A zero C1 marks a slot never filled; each class's default C1 is above 0.
    if (slot[1] == 0.0) {
      DefaultFwhmOfClass(DetectorClassOf(type), g_IdentFwhmCoeffs);
    } else {
      std::copy(slot, slot + 3, g_IdentFwhmCoeffs);
    }
  }
  if (classMayChange && selected == 0) {
    std::fill(g_IdentFwhmCoeffs, g_IdentFwhmCoeffs + 3, 0.0);
    g_IdentContinuum.valid = 0;
    g_IdentContinuum.shown = 0;
    BuildAddNuclideList();
    g_IdentResults.count = 0;
    out.resultsCleared = true;
    out.panelCaption = std::string(" New Identification Library Loaded for ") + ClassCaption(DetectorClassOf(type)) + " ";
  }
  // Tested after the clearing above: an emptied list has nothing to update, so no button is
  // marked.
  if (g_IdentResults.count > 0 && (g_ShownResultsAnalysis == 1 || g_ShownResultsAnalysis == 2))
    out.needsUpdateButton = g_ShownResultsAnalysis;
  g_PreviousDetectorType = type;
  LoadDetectorModel();
  return out;
}

std::string AnalysisButtonText(int analysis, bool needsUpdate) {
  std::string text = analysis == 2 ? "Merix's Analysis" : "Telva's Analysis";
  if (needsUpdate) text += "\n(Needs Update)";
  return text;
}

int ThicknessSliderPosition() {
  if (!(g_ShieldMaxThickness > 0.0)) return 0;
  // With a full scale of 10 cm, 5 cm gives 200; a thickness beyond the scale stops at 400.
  return static_cast<int>(std::clamp(g_ShieldThickness * 400.0 / g_ShieldMaxThickness, 0.0, 400.0));
}

double ThicknessFromSlider(int position) {
  // The lift survives the truncation on the way back: 200 of 400 on a 10 cm scale gives 5.0001 cm,
  // which returns to position 200. On that scale position 3 gives 0.0751 and so 0, position 4
  // gives 0.1001 and is kept.
  const double cm = position * g_ShieldMaxThickness / 400.0 + 0.0001;
  return cm < 0.1 ? 0.0 : cm;
}

void SetTypedThickness(double cm) {
  g_ShieldThickness = std::isfinite(cm) && cm > 0.0 ? cm : 0.0;
  if (g_ShieldThickness > g_ShieldMaxThickness) g_ShieldMaxThickness = g_ShieldThickness;
}

bool SetTypedMaxThickness(double cm) {
  // A full scale of 0 would leave the slider position undefined.
  if (!(cm > 0.0) || !std::isfinite(cm)) return false;
  g_ShieldMaxThickness = cm;
  return true;
}

bool SelectShieldMaterial(int index) {
  if (g_AbsorberMaterialCount == 0) BuildAbsorberMaterialList();
  if (index < 0 || index >= g_AbsorberMaterialCount) return false;
  g_ShieldMaterialIndex = index;
  // The full scale never starts below the thickness in force, which therefore survives a change of
  // material.
  g_ShieldMaxThickness = std::max(DefaultMaxThickness(g_AbsorberMaterials[index].name), g_ShieldThickness);
  return true;
}

std::string CompleteMaterialText(const std::string& typed, const std::string& previous, int64_t msSincePrevious) {
  std::string text = typed;
  platform::Trim(text);
  platform::MakeUpper(text);
  if (msSincePrevious >= 1000) return text;
  if (text == "A" && previous == "W") return "WATER";
  // `previous` is compared as it stands, so it must be upper case, as this function returns it.
  if (previous == "WATER" && (text == "T" || text == "E" || text == "R")) return "WATER";
  if (text == "PO") return "POLY";
  if (previous == "POLY" && (text == "L" || text == "Y")) return "POLY";
  return text;
}

int MaterialIndexOfText(const std::string& text) {
  if (g_AbsorberMaterialCount == 0) BuildAbsorberMaterialList();
  std::string wanted = text;
  platform::Trim(wanted);
  platform::MakeUpper(wanted);
  for (int i = 0; i < g_AbsorberMaterialCount; ++i) {
    std::string name = g_AbsorberMaterials[i].name;
    if (platform::MakeUpper(name) == wanted) return i;
  }
  return -1;
}

}  // namespace nuclides
