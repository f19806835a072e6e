// The identification page's detector and shielding settings as plain logic: a change of detector
// type (which may swap the FWHM triple or clear the results), the material choice with its
// default slider range, the thickness from the slider or typed, and the typed material names.
#pragma once

#include <cstdint>
#include <string>

namespace nuclides {

struct TypeChange {
  bool changed = false;         // false: the type was already in force
  bool resultsCleared = false;  // the list was cleared for the new library column
  std::string panelCaption;     // " New Identification Library Loaded for ... " when cleared
  int needsUpdateButton = 0;    // 1 or 2: that analysis's button reads "(Needs Update)"
};

// Changes g_DetectorTypeIndex to `type` and loads its model.  `recordUndo` runs once before the
// first change.
TypeChange ChangeDetectorType(int type, void (*recordUndo)());

// The caption of an analysis button, plain or marked as out of date.
std::string AnalysisButtonText(int analysis, bool needsUpdate);

// The slider (0..400) position of a thickness on the current full scale.
int ThicknessSliderPosition();
// The thickness a slider position stands for: below 0.1 cm it is 0.
double ThicknessFromSlider(int position);
// A thickness typed into its edit: kept as typed; a thickness above the full scale widens it.
void SetTypedThickness(double cm);
// A full scale typed into its edit.  0 or less is refused (false) and the previous one kept.
bool SetTypedMaxThickness(double cm);
// Selects material `index` and resets the full scale to the material's default, or to the
// thickness when that is larger.  False when the index is not a material.
bool SelectShieldMaterial(int index);

// What the material box's typing becomes: "A" after "W" completes to WATER, "PO" to POLY, and
// letters of those words typed on within a second stay the word.  The result is upper case.
std::string CompleteMaterialText(const std::string& typed, const std::string& previous, int64_t msSincePrevious);
// The material index of a typed name (upper-cased, trimmed), or -1.
int MaterialIndexOfText(const std::string& text);

}  // namespace nuclides
