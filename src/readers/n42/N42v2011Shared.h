// What the N42 2011 readers share: the energy calibrations a file defines by id, and the positions
// its measurements give.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "readers/common/N42TagScanner.h"
#include "stores/ReadResultStores.h"

namespace n42 {

// The id of a calibration tag (as written; the tag's upper-cased copy finds "ID=", else
// "REFERENCE=", after its first character): the text between the next pair of double quotes, or
// of single quotes when no double quote follows.  False without either attribute.
bool CalibrationId(std::string_view raw, std::string_view up, std::string& id);

// Reads the elements of an EnergyCalibration whose start tag the scanner stands on, up to its end
// tag or 20 tags: the coefficients (offset, gain, x^2, x^3, x^4 as written), the boundary
// energies, and the deviation pairs with their end markers.
void ReadCalibrationElements(N42TagScanner& scan, N42IdCalibration& calibration);

// Detection's first steps: the file opens with an XML declaration and its root RadInstrumentData
// comes within its first 5 tags.  The scanner is left after the root.
// A file without the declaration is taken when its first element is the root in the 2011 namespace
// (OpensAsUndeclaredN42v2011).
bool OpensAsN42v2011(SpectrumReader& reader, ReaderFrame& frame, N42TagScanner& scan);
bool OpensAsUndeclaredN42v2011(ReaderFrame& frame, N42TagScanner& scan);

// The namespace of N42.42-2011 documents.
inline constexpr const char* kN42v2011Namespace = "http://physics.nist.gov/N42/2011/N42";

// An EnergyCalibration start tag with an id adds the calibration to `calibrations`; beyond
// kN42IdCalibrations it is left out and the cut reported.
void AddCalibration(N42TagScanner& scan, std::vector<N42IdCalibration>& calibrations);

// The index of `id` among the first `count` ids of a detector list (compared exactly), or -1.
int DetectorIndex(const std::string* ids, int count, const std::string& id);

// The value of a reference attribute (`attribute` given with its '=' and opening double quote):
// the text up to the next double quote, when the attribute stands after the tag's first character.
bool ReferencedId(std::string_view raw, std::string_view attribute, std::string& id);

// A GeographicPoint start tag whose validity, when it gives one, begins with VALID: its latitude,
// longitude and elevation (up to 8 tags, until its end tag).  False, with nothing read, for a
// point marked otherwise.  `take(axis, value)` gets each value given; the scanner is left on the
// last tag read.
template <typename Fn>
bool ReadGeographicPoint(N42TagScanner& scan, Fn&& take);

// The same test alone: whether the point's tag (upper-cased) is to be taken.
bool IsValidPoint(std::string_view up);

// The axis a tag inside a GeographicPoint gives (0 latitude, 1 longitude, 2 elevation), -1 none.
int PointAxis(std::string_view raw);

template <typename Fn>
bool ReadGeographicPoint(N42TagScanner& scan, Fn&& take) {
  if (!IsValidPoint(scan.Up())) return false;
  for (int n = 0; n < 8 && scan.Next(); ++n) {
    if (platform::StartsWith(scan.Raw(), "</GeographicPoint")) break;
    const int axis = PointAxis(scan.Raw());
    if (axis >= 0) take(axis, platform::Atof(scan.TrimmedText()));
  }
  return true;
}

}  // namespace n42
