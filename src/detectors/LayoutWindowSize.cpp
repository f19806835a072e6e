/*
 * Picks the detector layout window's scale factors and title from the system type and detector
 * counts, then turns them into a frame beside the chart. The rows run in sequence, so one call can
 * pass through several of them.
 */
#include "detectors/LayoutWindowSize.h"

#include <algorithm>

namespace detectors {

LayoutWindowSize ChooseLayoutWindowSize(int systemType, int gammaCount, int neutronCount, int genericFlag,
                                        int bottomFlag) {
  // Later rows override earlier ones.
  LayoutWindowSize size;
  if (systemType == 9 && genericFlag == 0) size.factorX = 1.12f, size.factorY = 1.0f;
  if (systemType == 7 && gammaCount >= 13 && gammaCount <= 25) {
    size.factorX = 1.2f, size.factorY = 1.3f;
    size.mediumFlag = 1;
  }
  if (systemType == 7 && gammaCount > 25) {
    size.factorX = 1.2f, size.factorY = 1.6f;
    size.largeFlag = 1;
  }
  if (systemType == 24) size.factorX = 1.05f, size.factorY = 1.7f;
  if (systemType == 99 || systemType == 88 || genericFlag == 1) {
    const int n = std::max(gammaCount, neutronCount);
    // Both steps use the larger count: 13 to 24 detectors give 1.12 by 1.0, and 25 or more give
    // 1.12 by 1.3.
    size.factorX = n > 12 ? 1.12f : 0.9f;
    size.factorY = n > 24 ? 1.3f : 1.0f;
    size.title = "  Detectors";
    if (bottomFlag == 1) size.factorX = 1.2f, size.factorY = 1.3f;
  }
  return size;
}

platform::Rect PlaceLayoutWindow(int baseWidth, int baseHeight, const LayoutWindowSize& size,
                                 const platform::Rect& chartFrame) {
  const int w = static_cast<int>(static_cast<float>(baseWidth) * size.factorX);
  const int h = static_cast<int>(static_cast<float>(baseHeight) * size.factorY);
  // With the chart's left edge at 300 and w = 480, x is 0, not -180, so the window overlaps the
  // chart.
  const int x = std::max(chartFrame.left - w, 0);
  const int y = chartFrame.top + chartFrame.Height() - h;
  return {x, y, x + w, y + h};
}

}  // namespace detectors
