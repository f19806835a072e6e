// "ROI #n Settings": the small modeless window beside the highlighted peak that edits the ROI's
// fit settings and the text of its peak label (peaks/PeakLabelSettings.h holds what it does).
#pragma once

#include <QDialog>
#include <QHash>

#include "app/ModelessWindow.h"

class QComboBox;

class CPeakLabel2Dlg : public QDialog, public ModelessWindow {
  Q_OBJECT
 public:
  static constexpr int kLabelComboId = 1103, kOkId = 1, kGaussiansTextId = 1010, kFewerGaussiansId = 1024,
                       kMoreGaussiansId = 1025, kGaussiansHintId = 1279, kGaussiansCaptionId = 1280,
                       kTailId = 1105, kBackgroundCaptionId = 1278, kBackgroundTextId = 1011,
                       kPreviousBackgroundId = 1026, kNextBackgroundId = 1027, kStepId = 1106;

  explicit CPeakLabel2Dlg(QWidget* parent);
  ~CPeakLabel2Dlg() override;

  // Opens the window beside the requested point of `parent` (g_LabelDialogX/Y), or refreshes the
  // open one, and makes it PeaksUpcalls::peakLabelWindow.  The main window installs this as the
  // ROI commands' up-call.
  static void Show(QWidget* parent);
  static CPeakLabel2Dlg* Current();

  QWidget* Control(int id) const { return controls_.value(id); }
  QComboBox* Combo() const { return combo_; }

  void Destroy() override;
  void OnOK();
  // Cancel, Esc and the close box: forgets the window without applying the label text.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Refresh();
  void Place(QWidget* parent);
  void Press(int id);

  QHash<int, QWidget*> controls_;
  QComboBox* combo_ = nullptr;
  bool closing_ = false;
};
