#include "readers/plugin/BuiltInReaders.h"

namespace {

int SpcReader_Read_Header(Reader_File_Data*, Reader_IO_Table*, int) { return -1; }

int SpcReader_Read_Record(Reader_File_Data*, Reader_IO_Table*, Reader_Record_Data*, int, int, int, int) { return -2; }

}  // namespace

int SpcReader_Load_File(Reader_File_Data* file, Reader_IO_Table* table, int flags) {
  return RunReaderLoad(file, table, flags, &SpcReader_Read_Header);
}

int SpcReader_Get_Record(Reader_File_Data* file, Reader_IO_Table* table, Reader_Record_Data* record, int number,
                         int a, int b, int c) {
  return RunReaderGet(file, table, record, number, a, b, c, &SpcReader_Read_Record);
}
