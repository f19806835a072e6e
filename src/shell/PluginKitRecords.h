// The reader plug-in kit's file and record structures that the program keeps for its whole run:
// one pair for the displayed file and one for the second-spectrum loaders.  The plug-in kit fills
// the release functions; until then they only report their calls.
#pragma once

#include "load/QSR_Records.h"
#include "stores/AppStores.h"

// Release what a reader attached to a structure.
void QSR_Free_Record(QSR_Record_Data* record);
void QSR_Free_File(QSR_File_Data* file);
