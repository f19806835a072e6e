// The Marker Line Calculator as the plot's draw fills it: the identification capability's
// modeless window implements this view and is PlotUpcalls::markerCalculator while it is open.
// Every draw with the marker line on writes its eight fields and enables or disables its seven
// check boxes, then refreshes it.
#pragma once

#include <string>

// Read-only fields, by control id.
inline constexpr int kCalculatorMarkerEnergyEdit = 1010;        // Marker Line Energy (E, keV)
inline constexpr int kCalculatorScatterEdit = 1011;             // Scattering Energy (keV)
inline constexpr int kCalculatorSingleEscapeEdit = 1012;        // E - 511 keV
inline constexpr int kCalculatorDoubleEscapeEdit = 1013;        // E - 1022 keV
inline constexpr int kCalculatorSingleEscapeSourceEdit = 1025;  // E + 511 keV
inline constexpr int kCalculatorDoubleEscapeSourceEdit = 1005;  // E + 1022 keV
inline constexpr int kCalculatorSumPeakEdit = 1006;             // E * 2
inline constexpr int kCalculatorComptonEdgeEdit = 1014;         // Compton Edge (keV)

// Check boxes of the companion lines, by control id.
inline constexpr int kCalculatorScatterBox = 1024;
inline constexpr int kCalculatorSingleEscapeBox = 1077;
inline constexpr int kCalculatorDoubleEscapeBox = 1027;
inline constexpr int kCalculatorSingleEscapeSourceBox = 1028;
inline constexpr int kCalculatorDoubleEscapeSourceBox = 1029;
inline constexpr int kCalculatorComptonEdgeBox = 1026;
inline constexpr int kCalculatorSumPeakBox = 1023;

class MarkerCalculatorView {
 public:
  virtual ~MarkerCalculatorView() = default;
  // Sets the string member behind a field; Refresh shows it.
  virtual void SetFieldText(int editId, const std::string& text) = 0;
  virtual void EnableCheckBox(int boxId, bool enabled) = 0;
  // Brings the controls up to date with the members.
  virtual void Refresh() = 0;
};

