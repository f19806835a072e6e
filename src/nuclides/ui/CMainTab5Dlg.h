// The identification page, the fifth tab page: the two analysis buttons, the detector type and
// shielding controls, Add Nuclide, and the results panel drawn by the program with its scroll
// bar, the "Peak Height Adjust" slider, Clear, Delete and "Display Residuals".  The page only
// shows controls and forwards their notifications: the panel's logic is
// nuclides/ResultsPanel.h, the analyses nuclides/IdentAnalysisRun.h, the rest
// shell/IdentPageCommands.h.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <QImage>

#include "app/MainWindowControls.h"
#include "app/ui/DialogBuilder.h"
#include "app/ui/MainTabPage.h"
#include "nuclides/AddNuclide.h"
#include "nuclides/IdentAnalysisRun.h"
#include "nuclides/IdentPageView.h"
#include "nuclides/ResultsPanel.h"
#include "shell/IdentPageCommands.h"

class QComboBox;
class QScrollBar;
class QSlider;

class CMainTab5Dlg : public MainTabPage, public IdentPageView {
  Q_OBJECT
 public:
  explicit CMainTab5Dlg(QWidget* mainWindow);
  ~CMainTab5Dlg() override;

  // The control with a template id of this page (null for an unknown id).
  QWidget* Control(int id) const;
  // The panel's picture as last painted.
  QImage PanelImage() const;
  // Where visible row `row` lies on the panel widget (an empty rectangle when it is not drawn).
  QRect RowRect(int row) const;

  // MainWindowControls, for this page's ids.  Sliders and the scroll bar take their position as
  // text.
  void ShowControl(int id, bool shown) override;
  void EnableControl(int id, bool enabled) override;
  void SetControlText(int id, const std::string& text) override;
  std::string ControlText(int id) override;
  void CheckControl(int id, int state) override;
  void EnableCommand(int, bool) override {}
  void CheckCommand(int, bool) override {}
  void SetComboItems(int id, const std::vector<std::string>& items) override;
  void SelectComboItem(int id, int index) override;
  int ComboSelection(int id) override;

  // IdentPageView: what the page draws or reads itself.
  void PaintResultsPanel(const nuclides::PanelPicture& picture) override;
  void DrawHeightLabel(bool shown) override;
  void ReadAnalysisControls() override;
  void PlaceColumnHeaders(nuclides::AnalysisKind kind) override;
  void ShowThickness(double cm) override;

  // The panel widget's mouse and paint handling.
  void PanelClicked(int y, bool right, bool ctrl);
  void PaintPanel(class QPainter& painter);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  void Connect();
  QComboBox* Combo(int id) const;

  DialogControls controls_;
  QWidget* panel_ = nullptr;
  QScrollBar* scrollBar_ = nullptr;
  QSlider* heightSlider_ = nullptr;
  QWidget* heightLabel_ = nullptr;
  QComboBox* typeCombo_ = nullptr;
  QComboBox* materialCombo_ = nullptr;
  QComboBox* addCombo_ = nullptr;
  nuclides::PanelLayout layout_;
  std::vector<int> rowBottoms_;
  QRect headerRects_[3];
  int filling_ = 0;  // 1 while the program itself sets a control: its notification is not the user's
  ident_page::MaterialTyping materialTyping_;
  nuclides::AddNuclideTyping addTyping_;
};
