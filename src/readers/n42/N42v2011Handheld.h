// The reader of N42 2011 files of hand-held identifiers, and of any other N42 2011 document the
// system reader left (SpectrumReader::ReadN42v2011Handheld).  Every spectrum is one record; it
// names its calibration by id, and the gross neutron counts after it give its neutron value.  Each
// open mode (primary, second spectrum) keeps its own neutron ids, calibrations and the enclosing
// measurements of records that start at a later spectrum (g_N42HandheldSlots).
#pragma once

#include "load/SpectrumReader.h"

inline constexpr const char* kN42IntrinsicRemark = " Intrinsic / Factory Bkgd";
// The neutron alarm level of RadSeeker files (counts per second).
inline constexpr double kRadSeekerNeutronAlarmLevel = 1.0;
