/*
 * Connects callers that want spectra with the built-in file readers. QSR_Load_File opens the path,
 * wraps the open file in a table of I/O callbacks and offers it to the readers in kReaders until
 * one accepts it. That reader's id is kept, so QSR_Get_Record, which needs a successful load
 * first, goes straight to the same reader. Readers fill their own Reader_ structures, and the
 * QSR_Copy_ functions check these against their storage sizes before passing the values to the
 * client. During loading -1 means "not my file", a lower result is an error, and zero or more is
 * success.
 */
#include "readers/plugin/ReaderClient.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "load/SpectrumReader.h"
#include "platform/Files.h"
#include "platform/HostServices.h"
#include "platform/Text.h"
#include "readers/plugin/BuiltInReaders.h"

namespace {

// Relies on TableOver having stored a KitIo as the context.
KitIo& Io(void* context) { return *static_cast<KitIo*>(context); }

// A null buffer or a count of zero or less reads nothing, so no negative count reaches the
// conversion to size_t.
int64_t IoRead(void* context, void* buffer, int64_t bytes) {
  if (buffer == nullptr || bytes <= 0) return 0;
  return static_cast<int64_t>(Io(context).file.Read(buffer, static_cast<size_t>(bytes)));
}

// A position equal to the size is allowed, one beyond it is refused. `io.size` must therefore be
// set before a reader uses the table.
int IoSeek(void* context, uint32_t position) {
  KitIo& io = Io(context);
  if (position > io.size) return -1;
  return io.file.Seek(position) ? 0 : -1;
}

int64_t IoTell(void* context) { return Io(context).file.Tell(); }
int64_t IoSize(void* context) { return Io(context).size; }
const char* IoFileName(void* context) { return Io(context).name.c_str(); }

// Returns -1 once the user has cancelled and 0 otherwise. Without a window there is nothing to
// show or cancel, so the reader is told to go on.
int IoProgress(void* context, int32_t done, int32_t total, int32_t recordsDone, int32_t recordsTotal) {
  KitIo& io = Io(context);
  if (!io.running || !io.window) return 0;
  // 50 of 200 shows 25. Multiplying by 100.0 keeps the sum in floating point, where a 32-bit
  // product would overflow above about 21 million; a total of zero shows an empty bar.
  io.window->SetBar(total > 0 ? static_cast<int>(100.0 * done / total) : 0);
  char line[100];
  if (recordsTotal > 0) {
    std::snprintf(line, sizeof line, "Records Processed:  %ld of %ld", static_cast<long>(recordsDone),
                  static_cast<long>(recordsTotal));
  } else {
    std::snprintf(line, sizeof line, "Progress:  %ld of %ld", static_cast<long>(done), static_cast<long>(total));
  }
  io.window->SetLine(line);
  return io.window->Cancelled() ? -1 : 0;
}

}  // namespace

// The table holds a pointer to `io`, not a copy, so `io` must outlive it. The callbacks are plain
// functions and learn from `context` which file is meant.
Reader_IO_Table TableOver(KitIo& io) {
  Reader_IO_Table table;
  table.read = &IoRead;
  table.seek = &IoSeek;
  table.tell = &IoTell;
  table.size = &IoSize;
  table.file_name = &IoFileName;
  table.progress = &IoProgress;
  table.context = &io;
  return table;
}

namespace {

void StartLoadingWindow(KitIo& io, const QSR_File_Data& file) {
  io.window = platform::Host().CreateProgressWindow();
  // The host may supply no window; the load then goes on without one.
  if (!io.window) return;
  io.window->SetTitle("Loading File ...");
  io.window->SetCancelText("Cancelling the operation");
  io.window->SetBar(0);
  // If neither coordinate is above zero, the window stays where the host put it.
  if (file.dialog_centre_x > 0 || file.dialog_centre_y > 0) {
    const platform::Rect r = io.window->WindowRect();
    // Keeps the window's own size: a centre of 500 and a width of 300 give 350 to 650.
    const int left = file.dialog_centre_x - r.Width() / 2;
    const int top = file.dialog_centre_y - r.Height() / 2;
    io.window->SetWindowRect(platform::Rect{left, top, left + r.Width(), top + r.Height()});
  }
  io.window->Show();
  io.running = true;
}

// Also works when no window was made, so QSR_Load_File can call it whether or not one was asked
// for.
void StopLoadingWindow(KitIo& io) {
  if (io.window) io.window->Hide();
  io.window.reset();
  io.running = false;
}

// A result equal to `bytes` means there is no terminator within the buffer, which is how the copy
// functions notice text that would run on. A null pointer counts as empty text.
size_t TextLength(const char* text, size_t bytes) { return text == nullptr ? 0 : strnlen(text, bytes); }

// Cuts the reader's text at `length` characters (its buffer holds `bytes`) and copies it.
void CopyCut(char* destination, int destinationSize, char* source, int bytes, int length) {
  if (source == nullptr || bytes <= 0) {
    destination[0] = '\0';
    return;
  }
  // The cut is made in the reader's own buffer, at its last byte at the latest: a length of 499
  // with 200 bytes cuts at 199.
  const int cut = std::min(length, bytes - 1);
  source[cut] = '\0';
  KitCopyText(destination, destinationSize, source);
}

// Ties a reader's id to its two entry points. BuiltIn_Load_File stores the id of the reader that
// accepted the file, and BuiltIn_Get_Record finds the row again by it, so the ids must differ.
struct ReaderRow {
  int id;
  int (*load)(Reader_File_Data*, Reader_IO_Table*, int);
  int (*get)(Reader_File_Data*, Reader_IO_Table*, Reader_Record_Data*, int, int, int, int);
};

// In the order they are tried: a reader tried earlier gets the first word on a file.
constexpr ReaderRow kReaders[] = {
    {kPdr78ReaderId, &Pdr78Reader_Load_File, &Pdr78Reader_Get_Record},
    {kA004ReaderId, &A004Reader_Load_File, &A004Reader_Get_Record},
    {kLynxReaderId, &LynxReader_Load_File, &LynxReader_Get_Record},
    {kSpcReaderId, &SpcReader_Load_File, &SpcReader_Get_Record},
    {kChnReaderId, &ChnReader_Load_File, &ChnReader_Get_Record},
};

constexpr const char* kMultiChannelScalerNote = "  (Note: Multi-Channel Scaler Data)";
// Must equal the code that ReadUnits in ChnReader.cpp sets for "Sec".
constexpr int kSecondsUnitsCode = 4;
constexpr int kMostSummaryCharacters = 4999;

}  // namespace

// ---- The client ---------------------------------------------------------------------------------------

int64_t QSR_File_Size(const char* path) {
  // The failures have separate codes, which QSR_Load_File turns into different messages: -8 for a
  // path that is null or cannot be opened, -1 for a size that cannot be found.
  platform::File file;
  if (path == nullptr || !OpenForLoad(file, path)) return -8;
  const int64_t size = file.Size();
  return size < 0 ? -1 : size;
}

// Returns zero or more on success, -1 when no reader knows the file, and -2 or lower on an error,
// with the reason in error_message. The structure must be initialised before the first call,
// because its version and its pointers are looked at before anything is allocated.
int QSR_Load_File(QSR_File_Data* file, const char* path, int flags) {
  if (file->header_version != QSR_HEADER_VERSION) {
    KitCopyText(file->error_message, "QSR_HEADER_VERSION does not match.");
    return -2;
  }
  // Lets go of what an earlier load left, so one structure can serve for file after file. It
  // follows the version test because it depends on the structure's layout.
  QSR_Free_File(file);
  file->error_message[0] = '\0';
  // strlen below must not be given a null pointer.
  if (path == nullptr) path = "";
  if (std::strlen(path) > static_cast<size_t>(kQsrLongestPath)) {
    std::snprintf(file->error_message, sizeof file->error_message, "File path to long for QSR, %d max char.",
                  kQsrLongestPath);
    return -2;
  }
  if (QSR_Alloc_File_Data(file) < 0) return -2;
  const int64_t size = QSR_File_Size(path);
  // Reader_IO_Table works with 32-bit positions, so 4294967295 bytes is the largest size that
  // `io.size` can hold without loss.
  if (size < 0 || size > 0xFFFFFFFFLL) {
    KitCopyText(file->error_message, size == -8 ? "Could Not Open File."
                                     : size < 0 ? "Error getting file size."
                                                : "File too large for 32 bit operating system.");
    return -2;
  }
  KitIo io;
  io.size = static_cast<uint32_t>(size);
  io.name = GetFileNamePart(path);
  if ((flags & kQsrShowLoadingWindow) != 0) StartLoadingWindow(io, *file);

  // Stays -2 if the open below fails. From here on every path runs through StopLoadingWindow and
  // Close, so an early return would leave the window up.
  int result = -2;
  if (!OpenForLoad(io.file, path)) {
    KitCopyText(file->error_message, "Could not open spectrum file.");
  } else {
    Reader_IO_Table table = TableOver(io);
    int readerId = 0;
    Reader_File_Data* reader = file->reader_file_data;
    result = BuiltIn_Load_File(reader, &table, flags, &readerId);
    if (result < 0) {
      KitCopyText(file->error_message, reader->error_message);
    } else {
      // Path, size and id are set only after the copy has succeeded. QSR_Get_Record needs all
      // three: it opens the file again by this path, and it refuses a structure whose id is 0.
      const int copied = QSR_Copy_File_Data(file, reader);
      if (copied < 0) {
        result = copied;
      } else {
        KitCopyText(file->file_path, path);
        file->file_size = size;
        file->reader_id = readerId;
        file->plugin_module = nullptr;
      }
    }
  }
  StopLoadingWindow(io);
  io.file.Close();
  // Replaces whatever message the last reader left when it turned the file down.
  if (result == -1) KitCopyText(file->error_message, "File Not Recognized.");
  return result;
}

// Opens the file anew for each record, so the file must still be at the path it was loaded from.
// The two unnamed arguments are ignored; the readers get 1 for both.
int QSR_Get_Record(QSR_File_Data* file, QSR_Record_Data* record, int number, int, int, int last) {
  if (file->reader_file_data == nullptr || file->valid_marker != kKitValidMarker || file->reader_id == 0) {
    KitCopyText(file->error_message, "Invalid QSR_File_Data structure.");
    return -2;
  }
  // A record may be reused from file to file. If it belongs to another reader, module or marker,
  // its buffers are freed and allocated again; otherwise it is only reset.
  if (record->reader_id != file->reader_id || record->plugin_module != file->plugin_module ||
      record->valid_marker != file->valid_marker) {
    // Must come before the new id is stored, because QSR_Free_Record looks at the record's old
    // reader_id to decide whether there is reader data to free.
    QSR_Free_Record(record);
    if (QSR_Alloc_Record_Data(record) < 0) {
      KitCopyText(file->error_message, record->error_message);
      return -2;
    }
    record->reader_id = file->reader_id;
    record->plugin_module = file->plugin_module;
  } else {
    QSR_Reset_Record_Data(record);
  }
  file->error_message[0] = '\0';
  record->error_message[0] = '\0';

  KitIo io;
  if (!OpenForLoad(io.file, file->file_path)) {
    KitCopyText(file->error_message, "Could not open spectrum file.");
    return -2;
  }
  // The clamp keeps the 64-bit size within what the 32-bit field can hold.
  io.size = static_cast<uint32_t>(std::clamp<int64_t>(file->file_size, 0, 0xFFFFFFFFLL));
  io.name = GetFileNamePart(file->file_path);
  Reader_IO_Table table = TableOver(io);
  Reader_File_Data* readerFile = file->reader_file_data;
  // The first 1 matters: ChnReader_Read_Record reads nothing for any other value.
  const int result = BuiltIn_Get_Record(readerFile, &table, record->reader_record_data, number, 1, 1, last);
  if (result < 0) {
    if (readerFile->error_message[0] != '\0') KitCopyText(file->error_message, readerFile->error_message);
  } else if (QSR_Copy_Record_Data(record, record->reader_record_data) < 0) {
    KitCopyText(file->error_message, record->error_message);
    return -2;
  }
  return result;
}

// The reader's data goes first, while reader_file_data can still be reached through the client
// structure. An id of zero or less means no reader accepted a file, so that step is left out.
int QSR_Free_File(QSR_File_Data* file) {
  int result = 0;
  if (file->reader_file_data != nullptr && file->reader_id > 0) result = Free_File_Data(file->reader_file_data);
  QSR_Release_File_Data(file);
  return result;
}

// Keeps the same order as QSR_Free_File, but drops the result of Free_Record_Data and returns 0.
int QSR_Free_Record(QSR_Record_Data* record) {
  if (record->reader_record_data != nullptr && record->reader_id > 0) Free_Record_Data(record->reader_record_data);
  QSR_Release_Record_Data(record);
  return 0;
}

// Makes all its checks before it changes any client field other than error_message, so a refusal
// (-2) leaves the client's counts and texts as they were. Missing storage counts as a capacity of
// zero, and then a single record or detector is already too many.
int QSR_Copy_File_Data(QSR_File_Data* client, Reader_File_Data* reader) {
  client->error_message[0] = '\0';
  const Reader_File_Storage* s = reader->storage;
  const int records = s != nullptr ? s->record_capacity : 0;
  const int detectors = s != nullptr ? s->detector_capacity : 0;
  const int summarySize = s != nullptr ? s->file_analysis_summary_size : 0;
  // Limited to what is allocated, so that a wrong count cannot send `longName` past the end of the
  // name arrays. The wrong count itself is reported by the checks below.
  const int gammas = std::clamp(reader->num_of_gamma_dets, 0, detectors);
  const int neutrons = std::clamp(reader->num_of_neut_dets, 0, detectors);
  auto longName = [](char** names, int count) {
    for (int i = 0; names != nullptr && i < count; ++i) {
      // The client keeps a name in 30 bytes: 29 characters and the terminator.
      if (TextLength(names[i], 100) > 29) return true;
    }
    return false;
  };
  const char* failure = nullptr;
  if (TextLength(reader->error_message, 100) >= 100) {
    failure = "reader_file_data->error_message to large.";
  } else if (reader->num_of_records > records) {
    failure = "num_of_records larger than storage.";
  } else if (reader->num_of_gamma_dets > detectors) {
    failure = "reader_file_data->num_of_gamma_dets larger than storage.";
  } else if (reader->num_of_neut_dets > detectors) {
    failure = "reader_file_data->num_of_neut_dets larger than storage.";
  } else if (longName(reader->gamma_det_string, gammas)) {
    failure = "reader_file_data->gamma_det_string larger than 29 char.";
  } else if (longName(reader->neut_det_string, neutrons)) {
    failure = "reader_file_data->neut_det_string larger than 29 char.";
  } else if (TextLength(reader->instrument_serial, 100) > 99) {
    failure = "reader_file_data->instrument_serial larger than 99.";
  } else if (TextLength(reader->instrument_manufacturer, 100) > 99) {
    failure = "reader_file_data->instrument_manufacturer larger than 99.";
  } else if (TextLength(reader->instrument_description, 200) > 199) {
    // The client's description holds 199 characters, and so does the reader's buffer.
    failure = "reader_file_data->instrument_description larger than 199.";
  } else if (reader->file_analysis_summary != nullptr &&
             TextLength(reader->file_analysis_summary, static_cast<size_t>(summarySize)) >= static_cast<size_t>(summarySize)) {
    failure = "file_analysis_summary larger than file_analysis_summary_size.";
  } else if (TextLength(reader->file_reader_string, 200) > 199) {
    // An unterminated buffer: its text would run past the 200 bytes it has.
    failure = "reader_file_data->file_reader_string larger than 511.";
  }
  if (failure != nullptr) {
    KitCopyText(client->error_message, failure);
    return -2;
  }
  KitCopyText(client->error_message, reader->error_message);
  client->num_of_records = reader->num_of_records;
  // Detectors beyond MAX_NUMBER_DETECTORS are dropped without an error.
  client->num_of_gamma_dets = std::min(reader->num_of_gamma_dets, MAX_NUMBER_DETECTORS);
  client->num_of_neut_dets = std::min(reader->num_of_neut_dets, MAX_NUMBER_DETECTORS);

  auto copyDetectors = [](int count, const uint8_t* flags, char** names, const char* unnamed, uint8_t* clientFlags,
                          char (*clientNames)[30]) {
    // Walks the client's whole arrays, not just `count` entries, so flags and names from an
    // earlier file are cleared.
    for (int i = 0; i < MAX_NUMBER_DETECTORS; ++i) {
      const bool counted = i < count;
      clientFlags[i] = counted && flags != nullptr ? flags[i] : 0;
      clientNames[i][0] = '\0';
      if (!counted || names == nullptr || names[i] == nullptr) continue;
      // An empty name is replaced in the reader's buffer as well, numbered from 1: the first gamma
      // detector becomes "Gam#1". This needs name buffers of 100 bytes.
      if (names[i][0] == '\0') std::snprintf(names[i], 100, unnamed, i + 1);
      KitCopyText(clientNames[i], names[i]);
    }
  };
  copyDetectors(std::min(gammas, MAX_NUMBER_DETECTORS), reader->gamma_det_flag, reader->gamma_det_string, "Gam#%d",
                client->gamma_det_flag, client->gamma_det_string);
  copyDetectors(std::min(neutrons, MAX_NUMBER_DETECTORS), reader->neut_det_flag, reader->neut_det_string, "Neut#%d",
                client->neut_det_flag, client->neut_det_string);

  if (reader->instrument_serial != nullptr) KitCopyText(client->instrument_serial, reader->instrument_serial);
  if (reader->instrument_manufacturer != nullptr) {
    KitCopyText(client->instrument_manufacturer, reader->instrument_manufacturer);
  }
  if (reader->instrument_description != nullptr) {
    KitCopyText(client->instrument_description, reader->instrument_description);
  }
  CopyCut(client->file_analysis_summary, sizeof client->file_analysis_summary, reader->file_analysis_summary,
          summarySize, kMostSummaryCharacters);
  if (reader->file_reader_string != nullptr) KitCopyText(client->file_reader_string, reader->file_reader_string);
  return 0;
}

// Checks the reader's record against its storage sizes, then hands its values to the client.
// Without storage none of the buffer sizes are known, so that case fails at once.
int QSR_Copy_Record_Data(QSR_Record_Data* client, Reader_Record_Data* reader) {
  KitCopyText(client->error_message, reader->error_message);
  Reader_Record_Storage* s = reader->storage;
  if (s == nullptr) return -2;
  const int channels = reader->number_of_channels;
  // Ends the three resizable texts at the last byte of their buffers before they are copied. A
  // text that fills its buffer without a terminator loses its last character.
  if (reader->record_analysis_results != nullptr && s->analysis_capacity > 0) {
    reader->record_analysis_results[s->analysis_capacity - 1] = '\0';
  }
  if (reader->record_description != nullptr && s->description_capacity > 0) {
    reader->record_description[s->description_capacity - 1] = '\0';
  }
  if (reader->alarm_text != nullptr && s->alarm_capacity > 0) reader->alarm_text[s->alarm_capacity - 1] = '\0';
  const char* failure = nullptr;
  if (TextLength(reader->error_message, 100) >= 100) {
    failure = "reader_file_data->error_message to large.";
  } else if (channels < 0 || s->channel_capacity < channels) {
    failure = "number_of_channels larger than storage.";
  } else if (TextLength(reader->channel_units_string, 100) > 99) {
    failure = "channel_units_string larger than 99.";
  } else if (reader->energy_calib_type == kQsrExactEnergies && s->energy_capacity < channels) {
    failure = "exact energies larger than storage.";
  } else if (reader->energy_calib_type == kQsrBorderEnergies && s->energy_capacity < channels + 1) {
    // Channels share their borders, so there is one more border than channels: 1024 channels need
    // 1025 energies.
    failure = "border energies larger than storage.";
  } else if (reader->calib_num_of_coef > 5) {
    failure = "calib_num_of_coef is larger than 5.";
  } else if (reader->fwhm_num_of_coef > 5) {
    failure = "fwhm_num_of_coef is larger than 5.";
  } else if (TextLength(reader->gps_elevation_units, 10) > 9) {
    failure = "gps_elevation_units larger than 9.";
  }
  if (failure != nullptr) {
    KitCopyText(client->error_message, failure);
    return -2;
  }
  client->number_of_channels = channels;
  client->live_time = reader->live_time;
  client->real_time = reader->real_time;
  client->neutron_counts = reader->neutron_counts;
  client->neutron_count_time = reader->neutron_count_time;
  client->background_flag = reader->background_flag;
  client->channel_units_code = reader->channel_units_code;
  client->energy_calib_type = reader->energy_calib_type;
  client->energy_units_code = reader->energy_units_code;
  client->calib_num_of_coef = reader->calib_num_of_coef;
  client->calib_flag = reader->calib_flag;
  client->fwhm_flag = reader->fwhm_flag;
  client->fwhm_num_of_coef = reader->fwhm_num_of_coef;
  client->start_year = reader->start_year;
  client->start_month = reader->start_month;
  client->start_day = reader->start_day;
  client->start_hour = reader->start_hour;
  client->start_minute = reader->start_minute;
  client->start_second = reader->start_second;
  client->time_zone_flag = reader->time_zone_flag;
  client->time_zone_hours = reader->time_zone_hours;
  client->gps_latitude = reader->gps_latitude;
  client->gps_longitude = reader->gps_longitude;
  client->gps_elevation = reader->gps_elevation;
  client->gps_valid = reader->gps_valid;
  // These two hand over the reader's pointers, not the values. The client sees the reader's
  // arrays, so they must not be used after the reader's record has been resized or freed.
  client->channel_data = reader->channel_data;
  client->channel_energies = reader->channel_energies;

  CopyCut(client->record_analysis_results, sizeof client->record_analysis_results, reader->record_analysis_results,
          s->analysis_capacity, 499);
  CopyCut(client->record_description, sizeof client->record_description, reader->record_description,
          s->description_capacity, 499);
  CopyCut(client->alarm_text, sizeof client->alarm_text, reader->alarm_text, s->alarm_capacity, 99);
  CopyCut(client->channel_units_string, sizeof client->channel_units_string, reader->channel_units_string,
          sizeof reader->channel_units_string, 99);
  CopyCut(client->energy_units_string, sizeof client->energy_units_string, reader->energy_units_string,
          sizeof reader->energy_units_string, 99);

  // Zeroed first, because a reader with room for fewer than ten coefficients fills only the
  // beginning.
  std::fill(std::begin(client->calib_coef), std::end(client->calib_coef), 0.0);
  std::fill(std::begin(client->fwhm_coef), std::end(client->fwhm_coef), 0.0);
  if (reader->calib_coef != nullptr) {
    std::copy_n(reader->calib_coef, std::min(s->calib_capacity, 10), client->calib_coef);
  }
  if (reader->fwhm_coef != nullptr) std::copy_n(reader->fwhm_coef, std::min(s->fwhm_capacity, 10), client->fwhm_coef);

  int pairs = 0;
  const int most = reader->deviation_energy != nullptr && reader->deviation_value != nullptr
                       ? std::min(s->deviation_capacity, kQsrMaxDeviationPairs)
                       : 0;
  // A zero energy ends the list, so three pairs followed by a zero give a count of 3. Without a
  // zero the list ends at the reader's capacity or at kQsrMaxDeviationPairs, whichever is smaller.
  while (pairs < most && reader->deviation_energy[pairs] != 0.0f) {
    client->deviation_energy[pairs] = reader->deviation_energy[pairs];
    client->deviation_value[pairs] = reader->deviation_value[pairs];
    ++pairs;
  }
  client->deviation_count = pairs;
  // The closing zero pair goes behind the last one, so the client's arrays need room for
  // kQsrMaxDeviationPairs + 1 entries.
  client->deviation_energy[pairs] = 0.0f;
  client->deviation_value[pairs] = 0.0f;
  KitCopyText(client->gps_elevation_units, reader->gps_elevation_units);
  return 0;
}

// ---- Dispatch and the shared reader entries -----------------------------------------------------------

int BuiltIn_Load_File(Reader_File_Data* file, Reader_IO_Table* table, int flags, int* readerId) {
  // A reader that returns -1 must leave file->storage null, because RunReaderLoad refuses a
  // structure that still has storage.
  for (const ReaderRow& row : kReaders) {
    const int result = row.load(file, table, flags);
    // Anything below -1 ends the search, so an error such as a failed allocation is reported as
    // such and not as an unknown file.
    if (result < -1) return result;
    if (result >= 0) {
      if (readerId != nullptr) *readerId = row.id;
      // BuiltIn_Get_Record chooses the reader by this id.
      if (file->storage != nullptr) file->storage->reader_id = row.id;
      return result;
    }
  }
  return -1;
}

// Passes the request to the reader whose id was stored at load time. An id that is not in kReaders
// gives -2 without setting a message.
int BuiltIn_Get_Record(Reader_File_Data* file, Reader_IO_Table* table, Reader_Record_Data* record, int number,
                       int a, int b, int c) {
  if (file->storage == nullptr) {
    KitCopyText(file->error_message, "Get Record Failed: Invalid Reader_File_Data structure.");
    return -2;
  }
  const int id = file->storage->reader_id;
  for (const ReaderRow& row : kReaders) {
    if (row.id != id) continue;
    const int result = row.get(file, table, record, number, a, b, c);
    // A CHN record with seconds as its energy units gets the note added to its description. The
    // room passed on is what the text leaves: a capacity of 64 with 20 characters used gives 44.
    if (result >= 0 && id == kChnReaderId && record->energy_units_code == kSecondsUnitsCode &&
        record->record_description != nullptr && record->storage != nullptr) {
      const size_t used = std::strlen(record->record_description);
      KitCopyText(record->record_description + used, record->storage->description_capacity - static_cast<int>(used),
                  kMultiChannelScalerNote);
    }
    return result;
  }
  return -2;
}

// Does the checks that readers share, then runs the reader's own `header` function. On failure it
// frees what `header` may have allocated, which leaves the structure ready for the next reader.
int RunReaderLoad(Reader_File_Data* file, Reader_IO_Table* table, int flags, ReaderHeaderFunction header) {
  file->error_message[0] = '\0';
  if (file->header_version != READER_HEADER_VERSION) {
    std::snprintf(file->error_message, sizeof file->error_message,
                  "Plugin header version (%d) does not match Client header version (%d).",
                  static_cast<int>(READER_HEADER_VERSION), static_cast<int>(file->header_version));
    return -2;
  }
  // Allocating over existing storage would lose it, so the caller has to free it first.
  if (file->storage != nullptr) {
    KitCopyText(file->error_message, "Reader_File_Data struct must be de-allocated first.");
    return -2;
  }
  const int result = header(file, table, flags);
  if (result < 0) {
    // The message is set aside while the structure is freed and then put back, so the caller can
    // still read why the load failed.
    char kept[100];
    KitCopyText(kept, file->error_message);
    Free_File_Data(file);
    KitCopyText(file->error_message, kept);
  }
  return result;
}

// Checks the file, then the record's storage, then the record number, and only then calls `read`.
// Storage is allocated on first use, so a caller may pass a record that has none yet.
int RunReaderGet(Reader_File_Data* file, Reader_IO_Table* table, Reader_Record_Data* record, int number, int a,
                 int b, int c, ReaderRecordFunction read) {
  file->error_message[0] = '\0';
  record->error_message[0] = '\0';
  if (file->storage == nullptr) {
    KitCopyText(file->error_message, "Get Record: Invalid Reader_File_Data.");
    return -2;
  }
  if (file->storage->valid_marker != kKitValidMarker) {
    KitCopyText(file->error_message, "Get Record: Invalid Reader_File_Data format.");
    return -2;
  }
  bool madeNow = false;
  if (record->storage == nullptr) {
    const int made = Alloc_Record_Data(record);
    if (made < 0) {
      KitCopyText(file->error_message, record->error_message);
      return made;
    }
    madeNow = true;
  }
  if (record->storage->valid_marker != kKitValidMarker) {
    KitCopyText(file->error_message, "Get Record: Reader_Record_Data not formated by this reader.");
    return -2;
  }
  // A reused record is reset because `read` may leave fields unset, as ReadStartDate does when a
  // date is missing.
  if (!madeNow) Reset_Record_Data(record);
  // Records are numbered from 1, so 0 is refused.
  if (number < 1 || number > file->num_of_records) {
    KitCopyText(file->error_message, "Invalid record requested");
    return -2;
  }
  const int result = read(file, table, record, number, a, b, c);
  // QSR_Get_Record looks for the reason in the file structure, so a message that was left only in
  // the record is copied there. One already in the file structure is kept.
  if (result < 0 && file->error_message[0] == '\0' && record->error_message[0] != '\0') {
    KitCopyText(file->error_message, record->error_message);
  }
  return result;
}

// ---- Shared field reading -----------------------------------------------------------------------------

bool ReadBytesAt(Reader_IO_Table* table, uint32_t position, void* buffer, int64_t count) {
  // True only when all `count` bytes arrive. After a short read the buffer may be partly filled,
  // so callers should not use it on false.
  if (table->seek(table->context, position) != 0) return false;
  return table->read(table->context, buffer, count) == count;
}

// Compares upper-cased letters with the shortest prefixes that tell the months apart: "Sep"
// matches "S" and gives 9, while June and July need all three letters. Letters that match nothing
// give 0.
int KitMonthFromLetters(std::string letters) {
  platform::MakeUpper(letters);
  static constexpr struct {
    const char* prefix;
    int month;
  } kMonths[] = {{"JA", 1},  {"F", 2},   {"MAR", 3}, {"AP", 4}, {"MAY", 5}, {"JUN", 6},
                 {"JUL", 7}, {"AU", 8},  {"S", 9},   {"O", 10}, {"N", 11},  {"D", 12}};
  for (const auto& m : kMonths) {
    if (platform::StartsWith(letters, m.prefix)) return m.month;
  }
  return 0;
}

// Reads a length byte and then that many characters, at most `longest`: a length of 200 with a
// limit of 63 gives 63. If the file ends early the text is shorter, or empty.
std::string ReadCountedText(Reader_IO_Table* table, uint32_t position, int longest) {
  uint8_t length = 0;
  if (!ReadLeAt(table, position, length)) return {};
  std::string text(std::min<int>(length, longest), '\0');
  // Reads on from where ReadLeAt left the file, just behind the length byte, so no seek may come
  // between the two.
  const int64_t got = text.empty() ? 0 : table->read(table->context, text.data(), static_cast<int64_t>(text.size()));
  text.resize(static_cast<size_t>(std::max<int64_t>(got, 0)));
  return text;
}

size_t KitLineSource::TableBytes::Read(char* buffer, size_t bytes) {
  const int64_t got = table_->read(table_->context, buffer, static_cast<int64_t>(bytes));
  // A negative result becomes 0, because size_t cannot carry an error code.
  return got > 0 ? static_cast<size_t>(got) : 0;
}

void KitLineSource::TableBytes::Seek(int64_t position) { table_->seek(table_->context, static_cast<uint32_t>(position)); }

int64_t KitLineSource::TableBytes::Tell() { return table_->tell(table_->context); }

// `lines_` is built over `bytes_`, so the class must declare `bytes_` first: members are
// constructed in the order of declaration, not in the order written here.
KitLineSource::KitLineSource(const Reader_IO_Table* table) : bytes_(table), lines_(bytes_) {}

// Copies the next line without its end and returns its length. An empty line gives 0 and the end
// of the data gives -1, so callers must test for a negative result. `destination` needs maximum +
// 1 bytes.
int64_t KitLineSource::ReadLine(char* destination, int maximum) {
  if (destination == nullptr || maximum < 0) return 0;
  // The line end is looked for, and a CR LF or LF CR pair recognised, among the `maximum` bytes
  // from the line's start only, as one read of that many bytes would show them.  A piece is at
  // most the longest line the source holds; the rest of a longer line comes in the next call.
  const std::string_view bytes = lines_.Peek(static_cast<size_t>(std::min(maximum, kTextLineLimit)));
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c != '\0' && c != '\n' && c != '\r') continue;
    std::memcpy(destination, bytes.data(), i);
    destination[i] = '\0';
    size_t next = i + 1;
    // CR LF is skipped as one line end, but LF LF is two, and the second gives an empty line.
    // "AB", CR, LF returns 2 and skips 4 bytes. After a zero byte no pair is looked for.
    if (c != '\0' && next < bytes.size() && (bytes[next] == '\n' || bytes[next] == '\r') && bytes[next] != c) ++next;
    lines_.Skip(next);
    return static_cast<int64_t>(i);
  }
  if (!bytes.empty()) std::memcpy(destination, bytes.data(), bytes.size());
  destination[bytes.size()] = '\0';
  // If a line is exactly as long as the piece, its line end is still to come, and the next call
  // returns an empty line for it.
  lines_.Skip(bytes.size());
  return bytes.empty() ? -1 : static_cast<int64_t>(bytes.size());
}

int64_t ReadTextLine(const Reader_IO_Table* table, char* destination, int maximum) {
  KitLineSource lines(table);
  return lines.ReadLine(destination, maximum);
}
