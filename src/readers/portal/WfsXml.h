// The WFS measurement file: an XML file whose root element is "wfs", holding one start time, one
// sample duration, one neutron measurement whose gross-count list has a value per sample, and one
// gamma spectrum element per sample.  The reader takes the whole file into memory and finds what
// it needs by plain byte search; the file is not probed (its extension and first line name it),
// and the displayed sample is stored by the reader itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wfs {

inline constexpr int kChannelLimit = 32900;
inline constexpr double kNoSampleTime = 0.02;

// The most bytes the reader asks memory for when it takes a file in; a larger file is answered
// as a refused allocation.  Returns the previous limit (tests lower it).
int64_t SetBufferLimit(int64_t bytes);

// Value `index` (from 1) of the list that starts at `at`: the text is cut at every blank and
// every '<', and each piece between two cuts is one value (an empty piece is 0).  False when
// the text ends before that value.
bool ListValue(std::string_view text, size_t at, int index, double& out);
// The values of a spectrum list starting at `at`, up to its first '<' (at most `limit` kept).
std::vector<double> SpectrumValues(std::string_view text, size_t at, int limit);

}  // namespace wfs

// Opens the file (record 0: counts its samples and shows the last) or shows sample `record`.
// `text` is not used: the file is g_CurrentFilePath.  0 on success; 1 when the file cannot be
// opened or read, or holds no spectrum.
int ReadWfsXml(const std::string& text, int record);
// Sample `record` (0: the last) into the read result for a waterfall row.  1 on success, 0 on
// the same failures as ReadWfsXml.
int ReadWfsXmlForWaterfall(const std::string& text, int record);
