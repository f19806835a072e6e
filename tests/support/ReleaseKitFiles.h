// What the kit readers allocated for the displayed and the second file.  The program releases it
// when its main window closes; the store reset only zeroes the handles, so a test that loads through
// the kit releases them itself.
#pragma once

#include "readers/plugin/ReaderClient.h"
#include "stores/LoadStores.h"

inline void ReleaseKitFiles() {
  QSR_Free_Record(&g_QsrRecord);
  QSR_Free_File(&g_QsrFile);
  QSR_Free_Record(&g_SecondQsrRecord);
  QSR_Free_File(&g_SecondQsrFile);
}
