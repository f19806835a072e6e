// PFPA pedestrian, waypoint and vehicle monitor records: 1,024-channel spectra, plain or
// Huffman-coded, one record per read.
#pragma once

#include "morvil/Spectrum.h"

namespace morvil {

inline constexpr uint32_t kPfpaPedestrianMarker = 0xA5A5A5A5u;
inline constexpr uint32_t kPfpaWaypointMarker = 0xA6A6A6A6u;
inline constexpr uint32_t kPfpaVehicleMarker = 0xA7A7A7A7u;

// Reads record RecordNumber of InputPath; RecordCount is the file's number of records.
void ReadPfpaBinary(TSpectrum& s);

}  // namespace morvil
