#include "readers/plugin/BuiltInReaders.h"

namespace {

int Pdr78Reader_Read_Header(Reader_File_Data*, Reader_IO_Table*, int) { return -1; }

int Pdr78Reader_Read_Record(Reader_File_Data*, Reader_IO_Table*, Reader_Record_Data*, int, int, int, int) { return -2; }

}  // namespace

int Pdr78Reader_Load_File(Reader_File_Data* file, Reader_IO_Table* table, int flags) {
  return RunReaderLoad(file, table, flags, &Pdr78Reader_Read_Header);
}

int Pdr78Reader_Get_Record(Reader_File_Data* file, Reader_IO_Table* table, Reader_Record_Data* record, int number,
                         int a, int b, int c) {
  return RunReaderGet(file, table, record, number, a, b, c, &Pdr78Reader_Read_Record);
}
