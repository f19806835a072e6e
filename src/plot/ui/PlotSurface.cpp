#include "plot/ui/PlotSurface.h"

#include <algorithm>

#include "platform/qt/QtConvert.h"
#include "plot/PlotStore.h"

namespace {

QImage MarginImage(int width, int height) {
  QImage image(std::max(0, width), std::max(0, height), QImage::Format_RGB32);
  image.fill(platform::qt::ToQColor(kButtonFaceColour));
  return image;
}

}  // namespace

PlotSurface::PlotSurface(int width, int height) : image_(MarginImage(width, height)), canvas_(image_) {}

void PlotSurface::Resize(int width, int height) { image_ = MarginImage(width, height); }

std::unique_ptr<platform::Canvas> PlotSurface::CreatePicture(int width, int height) {
  return std::make_unique<platform::qt::QtCanvas>(width, height);
}
