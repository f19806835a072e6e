// The SAM940 hand-held identifier's N42 files: one record per Spectrum element, the identifier's
// reported nuclides as the file's analysis text and remark, and one energy calibration for the
// whole file.  The file is walked with the chunked scanners, so a record's position is the file
// position right after its Spectrum start tag.
#pragma once

#include "load/SpectrumReader.h"

namespace sam940 {

inline constexpr int kRecordLimit = 99999;
inline constexpr int kChannelLimit = 9000;
inline constexpr int kDetectTags = 200;
inline constexpr int kInfoTags = 300;

}  // namespace sam940
