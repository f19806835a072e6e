// The MPS detector file: the binary log of a two-pod portal, one fixed-size record a second with
// no header.  Each record holds, per pod, two 1024-channel gamma spectra with their clock and live
// counters and two neutron counters.  The file is not probed: its extension names it, and the
// reader stores the displayed record itself.
#pragma once

#include <cstdint>
#include <string>

namespace mps {

inline constexpr int64_t kRecordBytes = 10597;
inline constexpr int kChannels = 1024;
inline constexpr int kShowMode = 3;       // the record into record slot 1
inline constexpr int kWaterfallMode = 6;  // the record into the read result

}  // namespace mps

// Opens the file: counts its records, sets up its four gamma and four neutron detectors (switching
// an empty gamma detector out of the sum) and shows the last record dated at the file's
// modification time.  0 on success; 1 when the file cannot be opened or holds no whole record.
int ReadMpsFile(const std::string& path);
// Record `record` (from 1) of g_CurrentFilePath: mode 3 shows it, mode 6 leaves it in the read
// result.  1; 0 when the file cannot be opened.
int ReadMpsRecord(int mode, int record);
