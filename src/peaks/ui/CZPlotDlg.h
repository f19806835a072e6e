// The FWHM plot window: FWHM against channel with the curve, drawn by peaks/FwhmPlot.h from
// g_FwhmPlotData.  At most one is open; each new plot replaces it.
#pragma once

#include <QDialog>
#include <QImage>

#include "app/ui/DialogBuilder.h"

class CZPlotDlg : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kCloseId = 2, kDoNotShowId = 1023, kFwhmId = 1011, kChannelId = 1010;

  explicit CZPlotDlg(QWidget* owner);
  ~CZPlotDlg() override;

  // Opens a fresh window over g_FwhmPlotData (the open one is closed first); closes the open one.
  static void Open(QWidget* owner);
  static void CloseOpen();
  static CZPlotDlg* Current();

  QWidget* Control(int id) const { return controls_.Find(id); }
  // The picture the window paints.
  QImage Picture();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  DialogControls controls_;
};
