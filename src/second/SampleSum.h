// Summing the samples the count-rate chart shows into one spectrum (g_SampleSum and its
// companions), one timer tick at a time so that the summing dialog stays responsive.  Records of
// an MPS file (system type 3) and of a WFS XML file (type 4) are read directly; every other record
// is converted to an SPE file by the conversion library, which stays loaded for the whole run.
#pragma once

#include <string>
#include <string_view>

#include "load/MorvilBridge.h"
#include "platform/ByteFields.h"
#include "platform/Timers.h"

// The summing dialog's controls.
inline constexpr int kSumTotalText = 1061;
inline constexpr int kSumFirstText = 1062;
inline constexpr int kSumLastText = 1063;
inline constexpr int kSumDoneText = 1064;
inline constexpr int kSumPercentText = 1065;
inline constexpr int kSumTimerId = 1;

// What the summing needs of its dialog.
class SampleSumView {
 public:
  virtual ~SampleSumView() = default;
  virtual void SetText(int controlId, const std::string& text) = 0;
  virtual void SetProgress(int percent) = 0;
  // Ends the dialog (the outcome is in g_SampleSumAccepted).
  virtual void Close() = 0;
};

// One run of the summing dialog over g_ChartFirstShown .. g_ChartLastShown.
class SampleSumRun {
 public:
  SampleSumRun(SampleSumView& view, platform::WindowTimers& timers);
  ~SampleSumRun();
  SampleSumRun(const SampleSumRun&) = delete;
  SampleSumRun& operator=(const SampleSumRun&) = delete;

  // The dialog's start: clears the sum, fills the texts, binds the library when the file needs
  // it and starts the first tick.  False when it closed at once (cancelled).
  bool Begin();
  // "Stop": the sum so far is accepted.  Cancel (and closing the window): it is not.
  void Stop();
  void Cancel();
  bool Closed() const { return closed_; }

 private:
  void OnTimer(int id);
  void End(bool accepted);
  void Release();  // timer, working folder and library back
  bool ConvertAndAdd(int record);  // false when the run had to end

  SampleSumView& view_;
  platform::WindowTimers& timers_;
  MorvilConvertExport convert_ = nullptr;
  bool libraryBound_ = false;
  bool closed_ = false;
};

// The steps of one record, also for the fuzz targets.
// MPS: one record of 10,597 bytes (the included gamma detectors' 1024 channels and their A and B
// words); false when the record is short.
bool AddPortalSumRecord(const platform::ByteFields& record);
// WFS: the channel list at the start of `text`, split at blanks and "<", ending at the first "<".
void AddXmlSumChannels(std::string_view text);
// The converted record's SPE file: times and channels into the sum; false when it cannot be opened.
bool AddConvertedSumFile(const std::string& path);
