// The plot fixture with what the drawing tests share: markers and spectra put in place, and the
// recorded operations of the picture searched by kind, pen and position.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "plot/PlotFixture.h"
#include "plot/PlotLayers.h"

class DrawFixture : public PlotFixture {
 protected:
  using Op = platform::CanvasOp;
  using Kind = platform::CanvasOp::Kind;

  // Markers through the wrapper: X values (kind 1), categories and first texts.
  static void SetMarkers(const std::vector<double>& positions, const std::vector<int>& categories,
                         const std::vector<std::string>& texts1 = {}) {
    const size_t n = positions.size();
    std::vector<int> kinds(n, 1), sources(n, 0), searchPeaks(n, -1);
    std::vector<std::string> t1(n), t2(n, "keV");
    for (size_t i = 0; i < n; ++i) t1[i] = i < texts1.size() ? texts1[i] : "M" + std::to_string(i);
    SetPlotLineMarkers(static_cast<int>(n), positions, categories, t1, t2, kinds, sources, searchPeaks);
  }

  // A spectrum of `channels` identical values over an identity calibration, shown over X 0 .. xMax.
  void ShowSpectrum(int channels, double value, double xMax) {
    g_PrimaryChannelCount = channels;
    g_PlotXMin = 0, g_PlotXMax = xMax;
    SetPlotXRange(0, xMax);
    LoadPrimary(std::vector<double>(static_cast<size_t>(channels), value));
    for (int c = 0; c < channels; ++c) g_PrimaryCounts[c + 1] = value;
  }

  // The operations of a fresh full draw.
  std::vector<Op> Draw() {
    Picture().Clear();
    RedrawPlot();
    return Picture().Ops();
  }

  static int FirstIndex(const std::vector<Op>& ops, const std::function<bool(const Op&)>& match) {
    for (size_t i = 0; i < ops.size(); ++i) {
      if (match(ops[i])) return static_cast<int>(i);
    }
    return -1;
  }
  static std::vector<const Op*> All(const std::vector<Op>& ops, const std::function<bool(const Op&)>& match) {
    std::vector<const Op*> found;
    for (const Op& op : ops) {
      if (match(op)) found.push_back(&op);
    }
    return found;
  }
  // A vertical line at column x from row `top` to row `bottom`.
  static std::function<bool(const Op&)> VerticalAt(int x, int top, int bottom) {
    return [=](const Op& op) {
      return op.kind == Kind::LineTo && op.points[0].x == x && op.points[1].x == x && op.points[0].y == top &&
             op.points[1].y == bottom;
    };
  }
  static std::function<bool(const Op&)> TextIs(const std::string& text) {
    return [=](const Op& op) { return op.kind == Kind::TextOut && op.text == text; };
  }
  static std::function<bool(const Op&)> OfKindWithPen(Kind kind, const platform::Pen& pen) {
    return [=](const Op& op) { return op.kind == kind && op.pen == pen; };
  }
  static const Op* TextOp(const std::vector<Op>& ops, const std::string& text) {
    const int i = FirstIndex(ops, TextIs(text));
    return i < 0 ? nullptr : &ops[static_cast<size_t>(i)];
  }
};
