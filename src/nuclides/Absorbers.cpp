#include "nuclides/Absorbers.h"

#include <cmath>
#include <cstring>

#include "stores/IdentStores.h"

namespace nuclides {

// Coefficients of "Fe" and "Pb" and of the three mixture components are the reference rows the
// program was designed with.  Every other element is fitted by tools/absorbers/fit_absorbers.py
// to the Elam, Ravel and Sieber photon cross-sections (ElamDB12.txt, version 1.2) from 20 keV
// (or the lower limit) to 3 MeV; that script documents how the data are extended above 1 MeV.
const AbsorberRecord g_AbsorberMaterials[] = {
    {"Al", 0, 2.7, 20, {0, 0, 0, 0}, 0, {-2.79006681, -0.49109701, -0.0392960422, 0.0140997697, 0.00490432197, 0.00263925464, 0.0125549464, 0.00573673628, -0.00465835166, -0.00490904374, -0.00163983716, -0.000238785902, -1.28601875e-05}},
    {"Be", 0, 1.85, 20, {0, 0, 0, 0}, 0, {-2.87405434, -0.490077319, -0.0528211426, 0.00638813977, 0.0122996269, 0.00108305445, -0.0079135668, -0.00367487585, 0.00154282585, 0.00184559344, 0.000652583409, 0.000105381526, 6.63711551e-06}},
    {"Bi", 0, 9.75, 20, {-3.88280304, -0.977735991, 0.49276862, 0.0499837334}, 90.5, {-2.6230361, -0.918302815, 0.338193762, 0.00980934627, 0.143397474, -0.0573409615, -0.128635516, 0.0232370713, 0.0705511895, 0.0109397203, -0.0158950623, -0.00757436918, -0.00100546446}},
    {"C", 0, 1.7, 20, {0, 0, 0, 0}, 0, {-2.75563773, -0.49017615, -0.0504723464, 0.0087891973, 0.0130331688, 0.00168318853, -0.0066339305, -0.00324250654, 0.00107374477, 0.00136355836, 0.00046667885, 7.07081638e-05, 4.0686549e-06}},
    {"Cd", 0, 8.65, 20, {-2.9830007, 0.592281574, 0.771317099, 0.0592814026}, 26.7, {-2.84031916, -0.587230132, 0.0711219652, 0.0191987893, 0.0971390071, -0.0285843584, -0.0162442464, 0.0050167325, -0.000733024203, -0.00206214934, -0.000499456893, -1.79291583e-05, 3.35555418e-06}},
    {"Cu", 0, 8.96, 20, {0, 0, 0, 0}, 0, {-2.82919474, -0.509467517, -0.0257877284, 0.0210576836, 0.0856645771, 0.0269702233, -0.0429975191, -0.0412491825, 0.00227953782, 0.0136929342, 0.00573425688, 0.000977219832, 6.18935935e-05}},
    {"Fe", 0, 7.87, 20, {0, 0, 0, 0}, 0, {-2.816796629, -0.501723909, 0.003254426, 0.025527468, 0.006529176, -0.003174083, 0.006723853, -0.001742898, -0.001228698, 0.000273452, 9.68e-05, -1.15e-05, -3.15e-06}},
    {"Pb", 0, 11.4, 20, {-3.801817754, -0.87003333, 0.522642638, 0.052479592}, 88.0, {-2.648278267, -0.909965002, 0.401601412, 0.025206945, 0.022485529, -0.05174788, -0.00638907, 0.018040553, -0.00094379, -0.002611887, 0.000371168, 0.000138993, -2.76e-05}},
    {"Poly", 2, 0.93, 20, {0, 0, 0, 0}, 0, {0}},
    {"Pu", 0, 19.9, 23.1, {-3.47117526, -0.911799836, 0.535758626, 0.0584202085}, 122.0, {-2.48660895, -1.04665593, 0.413021323, 0.0497151016, 0.087839243, -0.0829853563, -0.110854284, 0.0428671176, 0.0803628988, 0.0100231014, -0.0221097783, -0.0111181735, -0.00162208852}},
    {"Sn", 0, 7.31, 20, {-3.00062392, 0.528756025, 0.763642043, 0.0593166742}, 29.2, {-2.84460199, -0.599368129, 0.0839905117, 0.0155538288, 0.10400948, -0.0320396507, -0.0211477323, 0.00786396257, 0.00158689779, -0.00243957368, -0.00108937051, -0.000173077391, -9.9108799e-06}},
    {"U", 0, 18.7, 21.76, {-3.46871099, -0.823956602, 0.562701484, 0.0607807547}, 116.0, {-2.53257821, -1.02226377, 0.403467445, 0.0327571975, 0.0870125993, -0.0622526815, -0.0888225937, 0.0323008375, 0.0548471629, 0.00430040882, -0.0141514111, -0.00624157702, -0.000819824064}},
    {"W", 0, 19.3, 20, {-4.15674868, -0.941497927, 0.489352091, 0.0473078843}, 69.5, {-2.71034849, -0.814098962, 0.265696161, -0.021367467, 0.159004282, -0.0027250771, -0.0893310261, -0.0247265815, 0.0147889539, 0.0124294708, 0.00477223659, 0.0011387377, 0.000124117012}},
    {"Water", 1, 1.0, 20, {0, 0, 0, 0}, 0, {0}},
    {"End", 0, 0, 0, {0, 0, 0, 0}, 0, {0}},
};

const AbsorberRecord g_AbsorberCompositions[2][3] = {
    {
        {"H", 1, 0.11189, 0, {0, 0, 0, 0}, 0,
         {-2.069079975, -0.488847565, -0.053883819, -0.002228186, 0.001450091, 0.001227376, -0.000129071,
          -0.00011001, 1.43e-05, 6.26e-06, -4.97e-07, -1.62e-07, 0}},
        {"O", 1, 0.8881, 0, {0, 0, 0, 0}, 0,
         {-2.753968083, -0.489286304, -0.044753507, 0.009751991, 0.005726225, -0.000457808, -0.000382827,
          0.000266691, 2.59e-05, -3.87e-05, 2.33e-07, 1.4e-06, 0}},
        {"End", 0, 0, 0, {0, 0, 0, 0}, 0, {0}},
    },
    {
        {"H", 2, 0.143716, 0, {0, 0, 0, 0}, 0,
         {-2.069079975, -0.488847565, -0.053883819, -0.002228186, 0.001450091, 0.001227376, -0.000129071,
          -0.00011001, 1.43e-05, 6.26e-06, -4.97e-07, -1.62e-07, 0}},
        {"C", 2, 0.856284, 0, {0, 0, 0, 0}, 0,
         {-2.755135438, -0.48910531, -0.04744635, 0.006420958, 0.004253975, 0.000229231, -0.000204655, 9.7e-05,
          6.93e-06, -1.51e-05, 4.74e-07, 4.8e-07, 0}},
        {"End", 0, 0, 0, {0, 0, 0, 0}, 0, {0}},
    },
};

namespace {

constexpr int kRecordLimit = 200;

bool IsEnd(const AbsorberRecord& r) { return std::strcmp(r.name, "End") == 0; }

double Polynomial(const double* c, int terms, double x) {
  double sum = 0.0;
  for (int i = terms - 1; i >= 0; --i) sum = sum * x + c[i];
  return sum;
}

// mu/rho of one record at E, or a negative value when E lies at or under its lower limit below
// the edge, where nothing gets through.
double MassAttenuation(const AbsorberRecord& r, double energyKeV) {
  const double l = std::log(energyKeV / 1000.0);
  if (r.edge > energyKeV) {
    if (energyKeV <= r.lowerLimit) return -1.0;
    return std::exp(Polynomial(r.lowPoly, 4, l));
  }
  return std::exp(Polynomial(r.mainPoly, 13, l));
}

}  // namespace

double AbsorberTransmission(int material, double thicknessCm, double energyKeV) {
  if (material < 0 || material > g_AbsorberMaterialCount || !(energyKeV > 0.0)) return 0.0;
  const AbsorberRecord& r = g_AbsorberMaterials[material];
  if (IsEnd(r)) return 0.0;
  if (r.mode == 0) {
    const double mu = MassAttenuation(r, energyKeV);
    return mu < 0.0 ? 0.0 : std::exp(-thicknessCm * mu * r.density);
  }
  if (r.mode != 1 && r.mode != 2) return 0.0;
  double product = 1.0;
  for (const AbsorberRecord& k : g_AbsorberCompositions[r.mode - 1]) {
    if (IsEnd(k)) break;
    const double mu = MassAttenuation(k, energyKeV);
    if (mu < 0.0) return 0.0;
    product *= std::exp(-thicknessCm * mu * k.density * r.density);
  }
  return product;
}

std::string BuildAbsorberMaterialList() {
  std::string list;
  int count = 0;
  for (; count < kRecordLimit && !IsEnd(g_AbsorberMaterials[count]); ++count) {
    if (count > 0) list += ",";
    list += g_AbsorberMaterials[count].name;
  }
  g_AbsorberMaterialCount = count;
  return list;
}

double DefaultMaxThickness(const std::string& name) {
  struct Default {
    const char* name;
    double cm;
  };
  static constexpr Default kDefaults[] = {{"Al", 10}, {"Be", 10}, {"Bi", 2}, {"C", 10}, {"Poly", 20}, {"Water", 20},
                                         {"Pb", 3}, {"Pu", 2}, {"U", 2}, {"W", 2}};
  for (const auto& d : kDefaults)
    if (name == d.name) return d.cm;
  return 5.0;
}

}  // namespace nuclides
