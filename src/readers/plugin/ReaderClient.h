// The built-in reader kit's front door.  A caller keeps a QSR_File_Data and a QSR_Record_Data per
// spectrum; QSR_Load_File finds the reader that claims a file and QSR_Get_Record reads one record
// through it.  Each call opens the file and closes it again before it returns.
//
// Results: a count or 0 on success, -1 when no reader claims a file, -2 or below on error with the
// text in error_message; -3 from QSR_Get_Record when a record ends before its data do.
#pragma once

#include <cstdint>

#include "readers/plugin/ReaderRecords.h"

// Bit of the load flags that shows the loading window while the file loads.
inline constexpr int kQsrShowLoadingWindow = 0x08;
// Longest path the kit takes.
inline constexpr int kQsrLongestPath = 1000;

int QSR_Load_File(QSR_File_Data* file, const char* path, int flags);
// `number` counts from 1; the two integers after it are ignored and `last` is passed to the reader.
int QSR_Get_Record(QSR_File_Data* file, QSR_Record_Data* record, int number, int, int, int last);
// Release what a reader attached; both are safe on records that never held anything.
int QSR_Free_File(QSR_File_Data* file);
int QSR_Free_Record(QSR_Record_Data* record);
// Bytes in the file; -8 when it cannot be opened, -1 when its size cannot be read.
int64_t QSR_File_Size(const char* path);

// What a reader filled, checked and copied into the client's records.
int QSR_Copy_File_Data(QSR_File_Data* client, Reader_File_Data* reader);
int QSR_Copy_Record_Data(QSR_Record_Data* client, Reader_Record_Data* reader);
