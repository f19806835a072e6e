// The ways a file is tried after every reader of the probe chain declined it, before the
// conversion library: the refusal of photon-line and neutron-group tables, the multi-record
// instrument module, and the reader plug-in kit.
#pragma once

#include <functional>
#include <string>

enum class FallbackOutcome {
  Loaded,   // a fallback loaded the file: the load completion follows
  Ended,    // the load ended here (refused or failed; messages shown, g_Busy 0)
  NotTaken  // no fallback knows the file: the conversion library is next
};

FallbackOutcome RunFallbackLoaders();

// Whether a file's first bytes name a Detective instrument: the readers' test, the isDetectiveFile
// slot of load/LoadUpcalls.h.
bool IsDetectiveFile(const std::string& path);

// A series sample the time series could not hold is counted, not written: the rates the module
// hands over for detectors whose columns are short.
int InstallModuleRates(const struct SpectrumRecord& record, int records);
