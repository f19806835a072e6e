#include "calibration/CalibrationPageView.h"

namespace {
CalibrationPageView* s_view = nullptr;
}  // namespace

RecordingPageView& DefaultPageView() {
  static RecordingPageView view;
  return view;
}

CalibrationPageView& PageView() { return s_view != nullptr ? *s_view : DefaultPageView(); }

CalibrationPageView* SetCalibrationPageView(CalibrationPageView* view) {
  CalibrationPageView* previous = s_view;
  s_view = view;
  return previous;
}
