/*
 * Builds the peak-finder page and passes events between its controls and the finder functions.
 * Clicks and detector choices go out through the connections made in the constructor; results come
 * back through the MainWindowControls overrides, which look widgets up by template id. The page
 * registers itself in the upcall table as finderPageControls. The detector combo lives outside
 * controls_, so Control and the combo methods treat its id separately.
 */
#include "peaks/ui/CMainTab6Dlg.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "peaks/PeakFinderPage.h"
#include "peaks/PeaksUpcalls.h"
#include "platform/qt/QtConvert.h"

using namespace finder_page;
using platform::qt::ToQString;

namespace {
using K = ControlKind;
}  // namespace

CMainTab6Dlg::CMainTab6Dlg(QWidget* mainWindow) : MainTabPage(mainWindow), controls_(this, TemplateFont()) {
  controls_.Create({0, K::Group, "Input", 4, 0, 150, 80});
  controls_.Create({0, K::Label, "Detector Type", 10, 10, 60, 8});
  combo_ = new QComboBox(this);
  combo_->setObjectName(QString::number(kDetectorCombo));
  combo_->setFont(TemplateFont());
  combo_->setGeometry(controls_.Map(72, 8, 70, 14));
  const char* const labels[3] = {"FWHM_C0", "FWHM_C1", "FWHM_C2"};
  for (int term = 0; term < 3; ++term) {
    // Rows are 16 units apart, at y 26, 42 and 58. The first row has no check box, so term 1 uses
    // kTermChecks[0] and term 2 uses kTermChecks[1].
    const int y = 26 + term * 16;
    controls_.Create({0, K::Label, labels[term], 10, y + 2, 40, 8});
    controls_.Create({kCoefficientEdits[term], K::Edit, "", 56, y, 60, 12});
    if (term > 0) controls_.Create({kTermChecks[term - 1], K::Check, "", 122, y + 1, 10, 10});
  }
  controls_.Create({kFindPeaksButton, K::Button, "Find Peaks", 164, 6, 70, 14});
  controls_.Create({0, K::Label, "Peak Finder Time", 164, 26, 70, 8});
  controls_.Create({kTimeEdit, K::ReadOnlyEdit, "", 164, 36, 70, 12});
  controls_.Create({kTailingCheck, K::Check, "Low Energy Tailing", 164, 54, 80, 10});
  controls_.Create({kNewCurveButton, K::Button, "New FWHM Curve", 250, 6, 80, 14});
  controls_.Create({kShowGraphCheck, K::Check, "Show FWHM Graph", 250, 24, 80, 10});
  controls_.Create({0, K::Label, "Status", 250, 40, 60, 8});
  controls_.Create({kStatusEdit, K::ReadOnlyEdit, "", 250, 50, 80, 12});
  controls_.Create({0, K::Label, "CNTL + E:  Clears Display", 250, 70, 100, 8});

  // currentIndexChanged also fires for changes made by code and gives -1 for an emptied combo, so
  // both tests are needed before the index counts as a user's choice.
  connect(combo_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (filling_ == 0 && index >= 0) SelectDetectorType(index);
  });
  connect(controls_.Get<QPushButton>(kFindPeaksButton), &QPushButton::clicked, this, [] { OnFindPeaks(); });
  connect(controls_.Get<QPushButton>(kNewCurveButton), &QPushButton::clicked, this, [] { OnNewFwhmCurve(); });
  connect(controls_.Get<QCheckBox>(kShowGraphCheck), &QCheckBox::clicked, this, [] { OnToggleShowFwhmGraph(); });
  connect(controls_.Get<QCheckBox>(kTailingCheck), &QCheckBox::clicked, this, [] { OnToggleLowEnergyTailing(); });
  for (int term = 1; term <= 2; ++term) {
    connect(controls_.Get<QCheckBox>(kTermChecks[term - 1]), &QCheckBox::clicked, this,
            [term] { OnToggleFinderTerm(term); });
  }
  // Registered once the controls exist and before InitFinderPage, so that the page can already be
  // reached through the table during its first setup.
  PeaksUpcallTable().finderPageControls = this;
  InitFinderPage();
}

CMainTab6Dlg::~CMainTab6Dlg() {
  // A handle that meanwhile points to another page is left alone.
  if (PeaksUpcallTable().finderPageControls == this) PeaksUpcallTable().finderPageControls = nullptr;
}

QWidget* CMainTab6Dlg::Control(int id) const { return id == kDetectorCombo ? combo_ : controls_.Find(id); }

void CMainTab6Dlg::ShowControl(int id, bool shown) {
  if (QWidget* w = Control(id)) w->setVisible(shown);
}

void CMainTab6Dlg::EnableControl(int id, bool enabled) {
  if (QWidget* w = Control(id)) w->setEnabled(enabled);
}

void CMainTab6Dlg::SetControlText(int id, const std::string& text) {
  controls_.SetText(id, text);
  // repaint draws at once instead of waiting for the event loop, so a text set during a long
  // calculation is still seen.
  if (QWidget* w = Control(id)) w->repaint();
}

std::string CMainTab6Dlg::ControlText(int id) { return controls_.Text(id); }

void CMainTab6Dlg::CheckControl(int id, int state) {
  QSignalBlocker block(Control(id));
  controls_.SetCheck(id, state);
}

void CMainTab6Dlg::SetComboItems(int id, const std::vector<std::string>& items) {
  if (id != kDetectorCombo) return;
  // clear and the first addItem can both change the current index; without the flag such a change
  // could reach SelectDetectorType.
  filling_ = 1;
  combo_->clear();
  for (const std::string& item : items) combo_->addItem(ToQString(item));
  filling_ = 0;
}

void CMainTab6Dlg::SelectComboItem(int id, int index) {
  if (id != kDetectorCombo) return;
  filling_ = 1;
  combo_->setCurrentIndex(index);
  filling_ = 0;
}

int CMainTab6Dlg::ComboSelection(int id) { return id == kDetectorCombo ? combo_->currentIndex() : -1; }
