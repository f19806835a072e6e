// What the binary spectrum readers of this folder share: their entries for the loader and the
// small field conversions more than one of them makes.
#pragma once

#include <string>

#include "platform/ByteFields.h"

// The readers' entries (one <Format>Entry.cpp beside each reader).
struct ProbeRow;
extern const ProbeRow kAspectMkcEntry;
extern const ProbeRow kPccBinaryEntry;

// The channels an MKC read keeps.
inline constexpr int kMkcChannelLimit = 8192;

// A fixed-width number text as the instruments write it: the bytes up to the first NUL, read by
// the C conversion rule (leading blanks skipped, the number ends at the first byte that cannot
// continue it, no number gives 0).
double FixedWidthNumber(const platform::ByteFields& fields, int64_t offset, int64_t width);
