// "Summing Spectra": the modal dialog over one summing run (second/SampleSum.h); its timer fires
// inside the dialog's own event loop.
#pragma once

#include <QProgressBar>

#include "app/ui/PromptDialogBase.h"
#include "platform/qt/QtTimers.h"
#include "second/SampleSum.h"

class CSumDlg : public PromptDialogBase, private SampleSumView {
  Q_OBJECT
 public:
  static constexpr int kProgressId = 1060, kStopId = 1024, kCancelId = 2;
  explicit CSumDlg(QWidget* parent);
  ~CSumDlg() override;
  // Runs the dialog over the samples the chart shows; the outcome is in g_SampleSumAccepted.
  static void Run(QWidget* parent);

 protected:
  void reject() override;

 private:
  void SetText(int controlId, const std::string& text) override;
  void SetProgress(int percent) override;
  void Close() override;

  QProgressBar* bar_ = nullptr;
  platform::qt::QtTimers timers_;
  SampleSumRun run_;
};
