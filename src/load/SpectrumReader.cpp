/*
 * Gives format readers their common file handling and passes on what they read. A frame opens and
 * measures the file, then serves positioned reads and reports progress during an open. The free
 * functions after it compute chart rates, fill summing slot 1 from the read stores and raise the
 * calibration warning.
 */
#include "load/SpectrumReader.h"

#include "app/CProgressBarDlg.h"
#include "app/NumericHelpers.h"
#include "app/PromptDialogs.h"
#include "load/LoadSpectrumFile.h"
#include "load/ReadResult.h"
#include "load/XmlScan.h"

SpectrumReader g_SpectrumReader;

ReaderFrame::ReaderFrame(const std::string& path, int mode) : mode_(mode) {
  g_CorruptCharCount = 0;
  if (!OpenForLoad(*file_, path)) return;
  length_ = file_->Size();
  // A length of 0, also left by a failed open, makes ReadAt return nothing and StepOpenProgress do
  // nothing.
  if (length_ < 0) length_ = 0;
}

bool ReaderFrame::SeekTo(int64_t position) {
  MarkXmlWindowUsedUp();
  return file_->Seek(position);
}

void ReaderFrame::StepOpenProgress(int64_t position, int growth) {
  if (mode_ != READER_OPEN && mode_ != READER_OPEN_SECOND) return;
  if (g_QuietLoad != 0 || g_ProgressDialog == nullptr || length_ <= 0) return;
  const int percent = static_cast<int>(static_cast<double>(position) * 100.0 / static_cast<double>(length_));
  // With growth 1 the starting -3 lets 0 percent through; after that 1 is skipped and 2 is shown.
  if (lastPercent_ + growth < percent) {
    g_ProgressDialog->SetProgress(percent);
    lastPercent_ = percent;
  }
}

void ReaderFrame::FinishOpenProgress() {
  if (g_QuietLoad != 0 || g_ProgressDialog == nullptr) return;
  g_ProgressDialog->Finish();
}

void ReaderFrame::RaiseOpenProgress() {
  if (g_QuietLoad != 0 || g_ProgressDialog == nullptr) return;
  g_ProgressDialog->Raise();
}

std::string ReaderFrame::ReadAt(int64_t position, size_t bytes) {
  std::string out;
  if (position < 0 || position >= length_ || !file_->Seek(position)) return out;
  // In a 100-byte file, 20 bytes from position 90 become 10; the second resize drops what a short
  // read left unfilled.
  out.resize(static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(bytes), length_ - position)));
  out.resize(file_->Read(out.data(), out.size()));
  return out;
}

double WindowRate(const double* counts, int channels, int& low, int& end, int floor, int ceiling, double seconds) {
  low = std::max({low, floor, 0});
  end = std::min(end, ceiling);
  double sum = 0.0;
  // The spectrum's length limits the sum but not the caller's end: with end 1000 and 512 channels,
  // the sum stops at 511 and end stays 1000.
  for (int c = low; c < std::min(end, channels); ++c) sum += counts[c];
  return seconds > 0.0 ? sum / seconds : 0.0;
}

void ReaderEcefToGeodetic(const double xyz[3], double out[3]) { EcefToGeodetic(xyz, out); }

bool FillSumSlotOne(const double* counts, int count) {
  g_SumSlotStart[1] = 0;
  // Channel c goes to element c + 2, hence the two elements held back.
  if (count < 0 || count > kSumSlotElements - 2) {
    g_SumSlotChannels[1] = 0;
    return false;
  }
  g_SumSlotChannels[1] = count;
  for (int c = 0; c < count; ++c) g_SumSlotSpectra[c + 2] = counts[c];
  return true;
}

bool HandOverReadToSumSlot() {
  const int count = std::clamp(g_ReadChannelCount, 0, kReadChannelCapacity);
  // Read channels start at element 1. The times and neutron values below are handed over even when
  // the counts did not fit.
  const bool filled = FillSumSlotOne(g_ReadCounts + 1, count);
  g_SumSlotLiveTime = g_ReadLiveTime;
  g_SumSlotRealTime = g_ReadRealTime;
  g_SumSlotNeutronCounts = g_ReadNeutronCounts;
  g_SumSlotNeutronTime = g_ReadNeutronTime;
  g_SumStartDate = g_ReadStartDate;
  g_SumStartTime = g_ReadStartTime;
  return filled;
}

void ShowCalibrationWarning(const std::string& text) {
  // The text is stored even when the prompt is suppressed.
  g_CalibrationWarningText = text;
  if (g_QuietLoad == 0 && g_NoCalibrationWarning == 0) RunPromptDialog(PromptDialog::NoCalibration);
}
