// An open chart window that keeps what the chart's logic tells it and draws on a recording canvas.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "charts/ChartWindow.h"
#include "platform/RecordingCanvas.h"

// A window that keeps what the chart's logic tells it; what the commands outside the chart ask of
// it does nothing (a test overrides what it watches).
class RecordingChartWindow : public OpenChartWindow {
 public:
  explicit RecordingChartWindow(platform::Size surfaceSize = {1200, 400}) : surface(surfaceSize.cx, surfaceSize.cy) {}
  void SetText(int id, const std::string& text) override { texts[id] = text; }
  void Show(int id, bool shown) override { this->shown[id] = shown; }
  void Enable(int id, bool enabled) override { this->enabled[id] = enabled; }
  void SetCheck(int id, int state) override { checks[id] = state; }
  int Check(int id) const override { return checks.count(id) ? checks.at(id) : 0; }
  void EnableMenuItem(int id, bool on) override { menu[id] = on; }
  void SetTitle(const std::string& t) override { title = t; }
  platform::Point ControlPos(int id) const override {
    return positions.count(id) ? positions.at(id) : platform::Point{id % 100, 200 + id % 50};
  }
  void MoveControl(int id, platform::Point p) override { positions[id] = p; }
  void PlaceControl(int id, const platform::Rect& r) override { positions[id] = {r.left, r.top}; }
  platform::Size ClientSize() const override { return client; }
  platform::Size WindowSize() const override { return {client.cx + 16, client.cy + 58}; }
  void Repaint() override {}
  const ChartMembers& Members() const override { return members; }
  platform::Canvas& Surface() override { return surface; }
  std::unique_ptr<platform::Canvas> CreatePicture(int w, int h) override {
    return std::make_unique<platform::RecordingCanvas>(w, h);
  }
  void RecomputeGammaTotals() override {}
  void RecomputeNeutronTotals() override {}
  void RefreshAfterOpen() override {}
  void ShowAllSamples() override {}
  void Restore() override {}
  void UpdateControls() override {}
  void RebuildForFile() override {}
  void CloseWindow() override {}
  platform::Rect FrameRect() const override { return {}; }

  std::map<int, std::string> texts;
  std::map<int, bool> shown, enabled, menu;
  std::map<int, int> checks;
  std::map<int, platform::Point> positions;
  std::string title;
  platform::Size client{900, 306};
  ChartMembers members;
  platform::RecordingCanvas surface;
};
