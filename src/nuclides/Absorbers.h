// Shielding materials between source and detector: a constant table of mass attenuation
// polynomials, and the fraction of photons of an energy that a slab of one of them lets through.
#pragma once

#include <cstdint>
#include <string>

namespace nuclides {

// One material as 176 bytes of built-in data.  ln(mu/rho) (cm2/g) is a polynomial in
// L = ln(E / 1000 keV): the cubic lowPoly below the edge, the degree-12 mainPoly at and above it.
struct AbsorberRecord {
  char name[12];
  int32_t mode;          // 0 own curve; 1, 2: a mixture from composition table 1 or 2
  double density;        // g/cm3; in a composition record the component's weight fraction
  double lowerLimit;     // keV: below the edge, nothing at or under it gets through
  double lowPoly[4];
  double edge;           // keV, 0 = no edge
  double mainPoly[13];
};
static_assert(sizeof(AbsorberRecord) == 176);

// The materials in combo order, ending with a record named "End".
extern const AbsorberRecord g_AbsorberMaterials[];
// Composition tables 1 (water) and 2 (polyethylene), each two components then "End".
extern const AbsorberRecord g_AbsorberCompositions[2][3];

// Fraction 0..1 of photons of `energyKeV` that `thicknessCm` of material `material` transmits.
// An index outside the table gives 0.
double AbsorberTransmission(int material, double thicknessCm, double energyKeV);

// The material names before "End" joined by ","; also sets g_AbsorberMaterialCount.
std::string BuildAbsorberMaterialList();

// The slider's full scale that suits a material (cm).
double DefaultMaxThickness(const std::string& materialName);

}  // namespace nuclides
