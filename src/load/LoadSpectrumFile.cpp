#include "load/LoadSpectrumFile.h"

#include "app/StandInCalls.h"

std::string g_LoadRequestPath;
int g_LoadMode = 0;
int g_BatchPending = 0;
std::string g_BatchFiles[kBatchFileCapacity];
int g_QuietLoad = 0;
int g_KeepRoisOnLoad = 0;

void LoadSpectrumFile() { ReportStandInCall("LoadSpectrumFile"); }
