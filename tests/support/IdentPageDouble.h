// An identification page for logic tests, set as the page's handle for its life: its controls are
// the controls in force (as when no page is open), and what the page draws or reads itself goes to
// the functions a test sets (nothing when unset).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "nuclides/IdentPageView.h"
#include "nuclides/NuclidesUpcalls.h"

class IdentPageDouble : public IdentPageView {
 public:
  IdentPageDouble() : previous_(NuclidesUpcallTable().identPage) { NuclidesUpcallTable().identPage = this; }
  ~IdentPageDouble() override { NuclidesUpcallTable().identPage = previous_; }
  IdentPageDouble(const IdentPageDouble&) = delete;
  IdentPageDouble& operator=(const IdentPageDouble&) = delete;

  std::function<void(const nuclides::PanelPicture&)> onPaint;
  std::function<void(double cm)> onShowThickness;

  void PaintResultsPanel(const nuclides::PanelPicture& picture) override {
    if (onPaint) onPaint(picture);
  }
  void DrawHeightLabel(bool) override {}
  void ReadAnalysisControls() override {}
  void PlaceColumnHeaders(nuclides::AnalysisKind) override {}
  void ShowThickness(double cm) override {
    if (onShowThickness) onShowThickness(cm);
  }

  void ShowControl(int id, bool shown) override { Controls().ShowControl(id, shown); }
  void EnableControl(int id, bool enabled) override { Controls().EnableControl(id, enabled); }
  void SetControlText(int id, const std::string& text) override { Controls().SetControlText(id, text); }
  std::string ControlText(int id) override { return Controls().ControlText(id); }
  void CheckControl(int id, int state) override { Controls().CheckControl(id, state); }
  void EnableCommand(int id, bool enabled) override { Controls().EnableCommand(id, enabled); }
  void CheckCommand(int id, bool checked) override { Controls().CheckCommand(id, checked); }
  void SetCommandText(int id, const std::string& text) override { Controls().SetCommandText(id, text); }
  void SetComboItems(int id, const std::vector<std::string>& items) override { Controls().SetComboItems(id, items); }
  void SelectComboItem(int id, int index) override { Controls().SelectComboItem(id, index); }
  int ComboSelection(int id) override { return Controls().ComboSelection(id); }
  void SetControlBitmap(int id, int resource) override { Controls().SetControlBitmap(id, resource); }

 private:
  IdentPageView* previous_;
};
