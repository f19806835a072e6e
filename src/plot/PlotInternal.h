// Helpers and the steps of one engine call, shared by the engine's sources.  Not for the rest of
// the program: it talks to the engine through plot/PlotEngine.h.
#pragma once

#include <cmath>
#include <span>
#include <string>

#include "platform/Canvas.h"

namespace plotdetail {

// Pixel positions far outside any picture are kept within this distance, so that converting them
// to int is always defined and the canvas can still clip what they draw.
inline constexpr double kFarPixel = 4194304.0;

// A pixel coordinate computed in double, truncated toward zero; non-finite and far values are
// brought within kFarPixel first (NaN goes to the far negative side).
inline int PixelOf(double v) {
  if (!(v >= -kFarPixel)) return -static_cast<int>(kFarPixel);
  if (v > kFarPixel) return static_cast<int>(kFarPixel);
  return static_cast<int>(v);
}

// An integer argument passed as a double, truncated toward zero; NaN reads as 0 and values beyond
// the int range stop at its ends.
inline int TruncToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(v);
}

// A colour passed as a double (0x00BBGGRR).
inline platform::Colour ColourOf(double v) {
  if (!(v > 0.0)) return 0;
  if (v >= 4294967295.0) return 0xFFFFFFu;
  return static_cast<platform::Colour>(v) & 0xFFFFFFu;
}

// Element k of an argument array, 0 (or "") when the array is shorter.
inline double Arg(std::span<const double> args, size_t k) { return k < args.size() ? args[k] : 0.0; }
inline const std::string& TextArg(std::span<const std::string> texts, size_t k) {
  static const std::string empty;
  return k < texts.size() ? texts[k] : empty;
}

// The engine's message boxes: no caption, OK only.
void PlotMessage(const std::string& text);

// The off-screen pictures (made by APLOT_INIT).
platform::Canvas& PlotPicture();
platform::Canvas& SigmaPicture();

// Engine steps (the dispatch order is in PlotEngine.cpp).
void LoadPrimaryValues(std::span<const double> cmd, std::span<const double> data);
void LoadSecondValues(std::span<const double> cmd, std::span<const double> data);
// False when a window is missing (the message was shown).
bool ComputePrimaryPoints();
bool ComputeSecondPoints();
void RescaleTraces();
void StoreLineMarkers(std::span<const double> cmd, std::span<const double> data,
                      std::span<const std::string> text);
void RecomputeMarkerPixels();
void ApplyColours(std::span<const double> cmd);
void MakeAllPens();
void RebuildCategoryPensIfNeeded();
void DrawStatusText(const std::string& text);
void LayoutPrimaryLabels();
void LayoutSecondLabels();
void ShowPlotPicture();

// Selects a font, pen, brush or colours into a canvas for one scope and puts the previous ones
// back at its end, as drawing code does with SelectObject.
class CanvasSelection {
 public:
  explicit CanvasSelection(platform::Canvas& canvas) : canvas_(canvas) {}
  ~CanvasSelection();
  CanvasSelection(const CanvasSelection&) = delete;
  CanvasSelection& operator=(const CanvasSelection&) = delete;
  CanvasSelection& Font(const platform::Font& font);
  CanvasSelection& Pen(const platform::Pen& pen);
  CanvasSelection& TextColour(platform::Colour colour);
  CanvasSelection& Background(platform::Colour colour, platform::BackgroundMode mode);

 private:
  platform::Canvas& canvas_;
  bool font_ = false, pen_ = false, text_ = false, background_ = false;
  platform::Font oldFont_;
  platform::Pen oldPen_;
  platform::Colour oldText_ = 0, oldBackground_ = 0;
  platform::BackgroundMode oldMode_ = platform::BackgroundMode::Opaque;
};

}  // namespace plotdetail
