/*
 * Answers the plug-in kit's two release calls with a report that names the call and, judged by the
 * pointer's address, the structure passed.
 */
#include "shell/PluginKitRecords.h"

#include "app/StandInCalls.h"

namespace {
const char* Which(const void* p) {
  if (p == &g_QsrRecord || p == &g_QsrFile) return "primary";
  if (p == &g_SecondQsrRecord || p == &g_SecondQsrFile) return "second";
  return "other";
}
}  // namespace

void QSR_Free_Record(QSR_Record_Data* record) {
  ReportStandInCall(std::string("QSR_Free_Record ") + Which(record));
}

void QSR_Free_File(QSR_File_Data* file) { ReportStandInCall(std::string("QSR_Free_File ") + Which(file)); }
