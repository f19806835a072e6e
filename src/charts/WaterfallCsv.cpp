/*
 * Writes records as CSV lines through a staged file. ExportCsv rejects the loaded file as target,
 * then reads the records in order, collects their lines in memory and appends them in blocks of
 * about a megabyte. The target is replaced only by the final commit, which a failed read still
 * reaches but a failed write does not.
 */
#include "charts/WaterfallCsv.h"

#include <cerrno>
#include <cstdio>

#include "charts/ChartExportFiles.h"
#include "platform/Files.h"

namespace waterfall {

namespace {

constexpr size_t kFlushBytes = size_t{1} << 20;
constexpr size_t kLongestProposedName = 99;

// Drops a decimal for each power of ten from 1 to 1000, which keeps about five significant digits:
// 0.01234, 1.2346, 12.346, 123.46, 1234.6. The formats carry the separating comma.
void AppendRate(std::string& out, double rate) {
  const char* format = ",%.5f";
  if (rate >= 1000.0)
    format = ",%.1f";
  else if (rate >= 100.0)
    format = ",%.2f";
  else if (rate >= 10.0)
    format = ",%.3f";
  else if (rate >= 1.0)
    format = ",%.4f";
  char text[64];
  std::snprintf(text, sizeof text, format, rate);
  out += text;
}

}  // namespace

std::string CsvHeader(int channelCount) {
  std::string header = "Spectrum,Livetime";
  for (int c = 0; c < channelCount; ++c) header += ",cps";
  header += "\r\n";
  return header;
}

std::string CsvLine(int record, const Record& record_) {
  // The substitute is at least 0.031, so the divisions below cannot meet a zero live time.
  const double live = UsableLiveTime(record_.liveTime, record_.realTime);
  char lead[64];
  std::snprintf(lead, sizeof lead, "%06d,%.4f", record, live);
  std::string line = lead;
  const int channels = std::min(record_.channelCount, int(record_.counts.size()));
  for (int c = 0; c < channels; ++c) AppendRate(line, record_.counts[size_t(c)] / live);
  line += "\r\n";
  return line;
}

std::string ProposedCsvName(const std::string& loadedName) {
  // A name without a dot is kept whole, since find then returns npos; one that starts with a dot
  // yields an empty proposal.
  if (loadedName.empty() || loadedName.size() > kLongestProposedName) return "";
  return loadedName.substr(0, loadedName.find('.'));
}

bool ExportNeedsWarning(int records) { return records > kExportWarnAbove; }

std::string ExportWarningText(int records, int channels) {
  char text[256];
  std::snprintf(text, sizeof text,
                "Saving %d records with %d channels each.\nThis will result in a very large file and may take "
                "time.\n\nContinue with Save?",
                records, channels);
  return text;
}

std::string ExportReadErrorText(int record, const std::string& supportAddress) {
  char text[256];
  std::snprintf(text, sizeof text,
                "Error reading Spectrum #%d\nData write operation halted.\n\nIf this file contains valid spectra, "
                "\nplease send copy to ",
                record);
  return text + supportAddress;
}

ExportResult ExportCsv(const std::string& target, const std::string& loadedFile, int records,
                       const RecordReader& read, const ExportProgress& progress) {
  ExportResult result;
  if (SameFileOnDisk(target, loadedFile)) {
    result.status = ExportStatus::SameAsLoadedFile;
    return result;
  }
  platform::StagedFile staged;
  if (!staged.Begin(target)) {
    result.status = ExportStatus::OpenFailed;
    result.error = errno;
    return result;
  }
  std::string pending;
  auto flush = [&]() {
    // The buffer is emptied even when the append fails, so the caller must act on the result.
    if (pending.empty()) return true;
    const bool ok = staged.Append(pending);
    pending.clear();
    return ok;
  };
  int shown = 0;
  for (int n = 1; n <= records; ++n) {
    Record record;
    if (!read(n, record)) {
      // With no first record the channel count is unknown, so the header goes out without its cps
      // columns.
      if (n == 1) pending = "Spectrum,Livetime";
      result.status = ExportStatus::ReadFailed;
      result.failedRecord = n;
      break;
    }
    if (n == 1) pending += CsvHeader(record.channelCount);
    pending += CsvLine(n, record);
    if (pending.size() >= kFlushBytes && !flush()) {
      result.status = ExportStatus::WriteFailed;
      result.error = errno;
      return result;
    }
    // Widened first because n * 100 overflows an int above 21474836 records.
    const int percent = int(int64_t(n) * 100 / records);
    if (percent > shown) {
      shown = percent;
      if (progress) progress(percent);
    }
  }
  // Also reached after a failed read, to keep the earlier lines. A write failure here replaces the
  // ReadFailed status.
  if (!flush() || !staged.Commit()) {
    result.status = ExportStatus::WriteFailed;
    result.error = errno;
  }
  return result;
}

}  // namespace waterfall
