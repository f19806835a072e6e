// Loads a file the way a recent-files item or the command line does: the path handed in, load
// mode 1, the mode put back afterwards.
#pragma once

#include <string>

#include "load/LoadSpectrumFile.h"
#include "stores/LoadStores.h"

inline void LoadFileByPath(const std::string& path) {
  g_LoadRequestPath = path;
  g_LoadMode = 1;
  LoadSpectrumFile();
  g_LoadMode = 0;
}
