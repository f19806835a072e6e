// Loads a file the way a recent-files item or the command line does: the path handed in, load
// mode 1, the mode put back afterwards.  The loader alone: what it left to the shell's open-file
// command comes back.
#pragma once

#include <string>

#include "load/LoadSpectrumFile.h"
#include "stores/LoadStores.h"

inline LoadRun LoadFileByPath(const std::string& path) {
  g_LoadRequestPath = path;
  g_LoadMode = 1;
  const LoadRun run = LoadSpectrumFile();
  g_LoadMode = 0;
  return run;
}
