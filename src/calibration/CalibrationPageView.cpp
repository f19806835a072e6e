/*
 * Looks up the view pointer on each call, falling back to one recorder built on first use.
 */
#include "calibration/CalibrationPageView.h"

#include "calibration/CalibrationUpcalls.h"

RecordingPageView& DefaultPageView() {
  static RecordingPageView view;
  return view;
}

CalibrationPageView& PageView() {
  CalibrationPageView* page = CalibrationUpcallTable().pageView;
  return page != nullptr ? *page : DefaultPageView();
}
