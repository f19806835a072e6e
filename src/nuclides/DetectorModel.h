// The six detector types the identification knows: which library column applies, the full-energy
// efficiency curve, the escape-peak ratios and the default peak widths; and the efficiency with
// the shielding setting applied.
#pragma once

#include <string>

namespace nuclides {

inline constexpr int kDetectorTypeCount = 6;

// Captions of the type combo, index 0..5.
extern const char* const kDetectorTypeCaptions[kDetectorTypeCount];

// Library column and detector class of a type: 0 HPGe (types 0-2), 1 NaI, 2 LaBr3, 3 CZT.
int DetectorClassOf(int type);
// The class's default FWHM C0, C1, C2 in channels.
void DefaultFwhmOfClass(int detectorClass, double out[3]);

// What the type choice looks at for a loaded file.
struct DetectorFileFacts {
  int channelCount = 0;
  std::string filePath;
  std::string devicePath;
  std::string instrumentText;
};
// The detector type that fits a loaded file: NaI unless the channel count or the tags in its
// paths and instrument text say otherwise (later rules overwrite earlier ones).
int DetectorTypeForFile(const DetectorFileFacts& facts);

// Loads the efficiency curve, its divisor and both escape cubics of g_DetectorTypeIndex.
void LoadDetectorModel();

// The energy (keV) below which the curve of g_DetectorTypeIndex is held at its value there, 0 for
// a curve used as it stands (only LaBr3 holds, at 30 keV).
double EfficiencyHoldEnergy();

// Absolute full-energy efficiency at `energyKeV` of the model in force (its curve held below
// EfficiencyHoldEnergy()), times the shielding's transmission at `energyKeV` when a thickness is set.
double DetectorEfficiencyAt(double energyKeV);

}  // namespace nuclides
