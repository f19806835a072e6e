// The reader of Canberra AVA XML files (SpectrumReader::ReadCanberraAva): one spectrum under an
// `mcadata` root in the maker's namespace, with numbered `parameter` elements for the instrument
// text, the remark and the energy calibration.  The reader keeps no state between calls, so the
// primary and second-spectrum modes are the same.
#pragma once

#include "load/SpectrumReader.h"

inline constexpr const char* kCanberraAvaDevicePath = "CANBERRA/AVA/";
// The scheme and host of the maker's namespace URI as the root tag writes it (23 characters).  A
// placeholder of the right length until the maker's published string is put here; the test
// fixtures take it from this constant.
inline constexpr const char* kCanberraAvaNamespaceDomain = "https://ns.example.test";
