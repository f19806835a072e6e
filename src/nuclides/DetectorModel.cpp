/*
 * Turns a detector type index into the numbers the identification works with. DetectorTypeForFile
 * picks a type from a file's facts, LoadDetectorModel copies that type's table row into the shared
 * globals, and DetectorEfficiencyAt evaluates the copied curve. The energy hold is read from the
 * table through g_DetectorTypeIndex at each call, so LoadDetectorModel must follow every change of
 * that index, or one type's curve is used with another type's hold.
 */
#include "nuclides/DetectorModel.h"

#include <algorithm>
#include <cmath>

#include "nuclides/Absorbers.h"
#include "platform/Text.h"
#include "stores/IdentStores.h"

namespace nuclides {

const char* const kDetectorTypeCaptions[kDetectorTypeCount] = {
    "HPGe   (150% Rel Eff)", "HPGe   (77%  Rel Eff)", "HPGe   (10%  Rel Eff)",
    "NaI(Tl)  Generic",      "LaBr3   Generic",       "CZT     Generic",
};

namespace {

struct TypeModel {
  // Coefficients of ln(efficiency) as a polynomial in ln(E / 1 MeV), constant term first; at 1000
  // keV the logarithm is 0 and only the first counts, for type 1 exp(-6.8231), about 0.00109.
  double efficiency[7];
  double divisor;
  double singleEscape[4];
  double doubleEscape[4];
  // Below this energy (keV) the curve is held at its value there; 0 when it is used as it stands.
  double holdBelow = 0.0;
};

constexpr double kHpgeSingle[4] = {-0.088, 3.14e-05, 1.967e-08, -1.264e-12};
constexpr double kHpgeDouble[4] = {0.007, -1.39e-05, 9.164e-09, -5.905e-13};

// Rows stand in the order of kDetectorTypeCaptions. Empty braces are zeros, so loading such a type
// also wipes the escape ratios of the type before it.
constexpr TypeModel kModels[kDetectorTypeCount] = {
    {{-6.17400955590145, -0.472056277157794, -0.0713406275819151, -0.0742115063103631, -0.0123634946014086,
      0.010402232315662, 0},
     0.007535,
     {kHpgeSingle[0], kHpgeSingle[1], kHpgeSingle[2], kHpgeSingle[3]},
     {kHpgeDouble[0], kHpgeDouble[1], kHpgeDouble[2], kHpgeDouble[3]}},
    {{-6.8231, -0.5746, -0.0101, -0.0659, -0.0224, 0.0097, 0},
     0.0050213,
     {kHpgeSingle[0], kHpgeSingle[1], kHpgeSingle[2], kHpgeSingle[3]},
     {kHpgeDouble[0], kHpgeDouble[1], kHpgeDouble[2], kHpgeDouble[3]}},
    {{-8.84552, -0.83834, 0.053686, -0.34054, -0.15981, 0, 0}, 0.002481, {-0.299, 0.0001771, 0, 0}, {-0.251, 0.0001784, 0, 0}},
    {{-9.41768513, -1.66271265, -0.17904941, 0.084738509, 0, 0, 0}, 0.001005, {}, {}},
    {{-10.5025709236315, -1.19008179122532, 0.103635239380463, 0.00452536111745618, -0.101193223712831,
      -0.0242169970398506, 0},
     0.00023088,
     {},
     {},
     // The LaBr3 polynomial turns upward below its fitted range and passes 1 near 10 keV; held at
     // 30 keV it stays an efficiency.
     30.0},
    {{-12.67495528, -2.003285144, 0.307004425, 0.200068171, 0, 0, 0}, 0.00019869, {}, {}},
};

constexpr double kClassFwhm[4][3] = {{3.5, 0.001, 0}, {1.65, 0.8, 0.01}, {0.86, 0.4, 0.006}, {0.86, 0.4, 0.006}};

// The tag rules of a path: later tags win.
void ApplyPathTags(const std::string& upper, int& type) {
  if (platform::Contains(upper, "NAI")) type = 3;
  if (platform::Contains(upper, "HPGE")) type = 2;
  if (platform::Contains(upper, "LABR")) type = 4;
  if (platform::Contains(upper, "CZT")) type = 5;
}

std::string Upper(std::string s) { return platform::MakeUpper(s); }

}  // namespace

int DetectorClassOf(int type) {
  // Types 0, 1 and 2 share class 0, then 3, 4 and 5 give 1, 2 and 3; an index outside the range
  // lands in the nearest class.
  if (type <= 2) return 0;
  return type >= 5 ? 3 : type - 2;
}

void DefaultFwhmOfClass(int detectorClass, double out[3]) {
  const int c = detectorClass < 0 || detectorClass > 3 ? 0 : detectorClass;
  for (int i = 0; i < 3; ++i) out[i] = kClassFwhm[c][i];
}

int DetectorTypeForFile(const DetectorFileFacts& f) {
  const int n = f.channelCount;
  int type = 3;
  // 8192 channels give type 2 and 32768 give type 0, but a tag found below still replaces either.
  if (n > 4000) type = 2;
  if (n > 30000) type = 0;
  ApplyPathTags(Upper(f.filePath), type);
  const std::string device = Upper(f.devicePath);
  if (platform::Contains(device, "MORVIL/AMPTEK") && n == 1024) type = 4;
  // Run after the file path's tags, so the device path wins when the two disagree; the fixed rules
  // that follow override both.
  ApplyPathTags(device, type);
  if (n == 256) type = 3;
  if (platform::Contains(Upper(f.instrumentText), "TOTEM PLUS")) type = 3;
  if (platform::Contains(device, "SAM940/")) type = 3;
  if (platform::Contains(device, "BRUKER/RADSENTRY/") && n == 4096) type = 3;
  if (platform::Contains(device, "DETECTIVE/")) type = 2;
  if (platform::Contains(device, "ORTEC/CHN/GBOX/") && n > 16000) type = 0;
  return type;
}

void LoadDetectorModel() {
  int type = g_DetectorTypeIndex;
  // Only the local copy falls back to type 2; g_DetectorTypeIndex keeps its value, and
  // EfficiencyHoldEnergy makes the same fallback to stay in step.
  if (type < 0 || type >= kDetectorTypeCount) type = 2;
  const TypeModel& m = kModels[type];
  for (int i = 0; i < 7; ++i) g_EfficiencyCoeffs[i] = m.efficiency[i];
  g_EfficiencyDivisor = m.divisor;
  for (int i = 0; i < 4; ++i) {
    g_EscapeRatioSingle[i] = m.singleEscape[i];
    g_EscapeRatioDouble[i] = m.doubleEscape[i];
  }
}

double EfficiencyHoldEnergy() {
  const int type = g_DetectorTypeIndex < 0 || g_DetectorTypeIndex >= kDetectorTypeCount ? 2 : g_DetectorTypeIndex;
  return kModels[type].holdBelow;
}

double DetectorEfficiencyAt(double energyKeV) {
  // Written as a negation so that NaN is turned away too, before the logarithm.
  if (!(energyKeV > 0.0)) return 0.0;
  const double l = std::log(std::max(energyKeV, EfficiencyHoldEnergy()) / 1000.0);
  double exponent = 0.0;
  for (int i = 6; i >= 0; --i) exponent = exponent * l + g_EfficiencyCoeffs[i];
  double eff = std::exp(exponent);
  // The transmission takes the true energy, not the held one: LaBr3 at 20 keV uses its 30 keV
  // efficiency with the shield's 20 keV absorption.
  if (g_ShieldThickness > 0.00001) eff *= AbsorberTransmission(g_ShieldMaterialIndex, g_ShieldThickness, energyKeV);
  return eff;
}

}  // namespace nuclides
