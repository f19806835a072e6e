// The data behind the waterfall as comma-separated text: one line per record with its number,
// its live time and the count rate of every channel, at full channel resolution (the records
// are read again, whatever the image's columns or rows combined).
#pragma once

#include <functional>
#include <string>

#include "charts/WaterfallModel.h"

namespace waterfall {

// Above this many records the user is asked before saving.
constexpr int kExportWarnAbove = 10000;

std::string CsvHeader(int channelCount);                 // with its line end
std::string CsvLine(int record, const Record& record_);  // with its line end
// The name offered in the save dialog: the loaded file's name up to its first dot, or nothing
// for a name of 100 characters or more.
std::string ProposedCsvName(const std::string& loadedName);
bool ExportNeedsWarning(int records);
std::string ExportWarningText(int records, int channels);
std::string ExportReadErrorText(int record, const std::string& supportAddress);

enum class ExportStatus { Written, SameAsLoadedFile, OpenFailed, ReadFailed, WriteFailed };
struct ExportResult {
  ExportStatus status = ExportStatus::Written;
  int failedRecord = 0;  // the record that could not be read
  int error = 0;         // errno of a failed open or write
};

// Percent done, called when it grows.
using ExportProgress = std::function<void(int percent)>;

// Writes records 1..records to `target`, which must not be the loaded file itself (it is read
// while the export runs).  The lines go to a staged copy that replaces the target when the
// export ends, also when a record cannot be read: the lines before it are kept.
ExportResult ExportCsv(const std::string& target, const std::string& loadedFile, int records,
                       const RecordReader& read, const ExportProgress& progress = {});

}  // namespace waterfall
