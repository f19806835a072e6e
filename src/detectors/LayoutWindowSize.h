// Size, title and place of the detector layout window beside the count-rate chart.
#pragma once

#include <string>

#include "platform/HostServices.h"

namespace detectors {

struct LayoutWindowSize {
  float factorX = 1.0f;  // times the window's designed width
  float factorY = 1.0f;  // times the chart window's height
  int mediumFlag = 0;    // type 7 with 13 to 25 gamma detectors
  int largeFlag = 0;     // type 7 with more than 25
  std::string title = "  Detector Layout";
};

LayoutWindowSize ChooseLayoutWindowSize(int systemType, int gammaCount, int neutronCount, int genericFlag,
                                        int bottomFlag);

// The window's frame: width and height from the base sizes and factors, placed left of the chart
// with the bottom edges aligned; never left of the screen's x = 0.
platform::Rect PlaceLayoutWindow(int baseWidth, int baseHeight, const LayoutWindowSize& size,
                                 const platform::Rect& chartFrame);

}  // namespace detectors
