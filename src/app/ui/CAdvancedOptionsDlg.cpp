/*
 * Edits a set of options on four tab pages, writing each change straight into the AdvancedOptions
 * object that the caller passed in. One table binds the check boxes to their fields, and the same
 * table serves for connecting, showing and reading them. ShowWorkingCopies carries values from the
 * object to the controls; the signal handlers and ReadControls carry them back. Cancel does not
 * undo changes to the working object, so the caller must use it only after the dialog is accepted.
 */
#include "app/ui/CAdvancedOptionsDlg.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>

#include "platform/Numbers.h"
#include "platform/qt/QtConvert.h"

namespace {

using K = ControlKind;

const ControlSpec kTemplate[] = {
    {CAdvancedOptionsDlg::kApplyId, K::Button, "Apply", 240, 20, 50, 16},
    {CAdvancedOptionsDlg::kRestoreDefaultsId, K::Button, "Restore\rDefaults", 240, 44, 50, 24},
    {CAdvancedOptionsDlg::kCancelId, K::Button, "Cancel", 240, 76, 50, 16},
};

// Ids are unique only within a page: 1258 is on pages 1 and 2, and 1261 on pages 1 and 3. Each
// page therefore has its own DialogControls, and a lookup needs both page and id.
const ControlSpec kPage1[] = {
    {1261, K::Check, "  Display legends when available.", 8, 8, 210, 10},
    {1256, K::Check, "  Enable display animation.", 8, 22, 210, 10},
    {1258, K::Check, "  Display spectra using histograms (instead of Point-to-Point.)", 8, 36, 218, 10},
    {1030, K::Check, "  Autoscale up/down when scrolling or dragging spectrum.", 8, 50, 218, 10},
    {1031, K::Check, " Presentation Mode (Used for Overhead Projectors; \r Makes Lines Thicker)", 8, 64, 218, 18},
    {1263, K::Check, "  Always check \"Allow Multiple Nuclides Displayed\"", 8, 86, 218, 10},
};
const ControlSpec kPage2[] = {
    {1262, K::Check, "  Always open file parameters window when loading new file.", 8, 6, 220, 10},
    {1258, K::Check,
     "  Clear secondary spectrum when loading primary spectrum.\r  (changes affect current session only)", 8, 20, 220,
     18},
    {1257, K::Check, "  Warn user when calibration could not be found in file.", 8, 42, 220, 10},
    {1029, K::Check,
     "  Ask user, 'Do you want to continue using calibration changes,' \r  when opening new file. (current session only)",
     8, 56, 220, 18},
    {1030, K::Check, "  \"Auto Zoom Out\" when loading new files  (Cntl-Shift  L)\r  (current session only)", 8, 78,
     220, 18},
    {0, K::Label, "Number of previously opened files displayed \runder \"File\" menu.  (0 - 9)", 8, 102, 170, 18},
    {1010, K::ReadOnlyEdit, "", 182, 104, 20, 12},
    {CAdvancedOptionsDlg::kRecentCountSpinId, K::VScrollBar, "", 203, 104, 9, 12},
};
const ControlSpec kPage3[] = {
    {1260, K::Check, "  Include border on graphics display output.", 8, 8, 220, 10},
    {1259, K::Check, "  Color in border on graphics display output.", 8, 22, 220, 10},
    {1261, K::Check, "  Use standard set of colors for graphics output (recommended).", 8, 36, 220, 10},
    {1262, K::Check, "  Make Spectrum Lines Thicker (recommended)", 8, 50, 220, 10},
};
const ControlSpec kPage4[] = {
    {0, K::Group, "Peak Fitting", 4, 2, 222, 52},
    {1281, K::Check, " Always default to \"Auto\" number of Gaussians\r when creating (Cntl-left-mouse drag) a new ROI.",
     10, 12, 212, 18},
    {1432, K::Check, "Allow Dragging of ROI Edges", 10, 36, 212, 10},
    {0, K::Group, "Nuclide Search Tab", 4, 58, 222, 52},
    {0, K::Label, "Default Search Width (keV) for \rHigh Resolution Spectra (HPGe)", 10, 68, 160, 18},
    {1010, K::Edit, "", 176, 70, 40, 12},
    {0, K::Label, "Default Search Width (keV) for \rLow Resolution Spectra (NaI, LaBr3)", 10, 90, 160, 18},
    {1011, K::Edit, "", 176, 92, 40, 12},
};

const char* const kTabTexts[] = {"   Display   ", " Loading Files ", " Graphics Out ", " ROI / Peak Tools "};

// Check box id and working copy of each page.
struct CheckBinding {
  // Pages count from 1, as in Page(). The pointer to member lets one loop reach any int option of
  // whichever AdvancedOptions object is in use.
  int page;
  int id;
  int AdvancedOptions::*field;
};
// A new check box needs an entry both in its page's template and here; without the entry here it
// appears but changes nothing.
const CheckBinding kChecks[] = {
    {1, 1261, &AdvancedOptions::showLegend},
    {1, 1256, &AdvancedOptions::animationOn},
    {1, 1258, &AdvancedOptions::histogramMode},
    {1, 1030, &AdvancedOptions::autoscaleAfterDrag},
    {1, 1031, &AdvancedOptions::presentationMode},
    {1, 1263, &AdvancedOptions::alwaysAllowMultNuclides},
    {2, 1262, &AdvancedOptions::autoDisplayFileInfo},
    {2, 1258, &AdvancedOptions::clearSecondOnLoad},
    {2, 1257, &AdvancedOptions::warnNoCalibration},
    {2, 1029, &AdvancedOptions::askCalibrationChange},
    {2, 1030, &AdvancedOptions::autoZoomOut},
    {3, 1260, &AdvancedOptions::printBorder},
    {3, 1259, &AdvancedOptions::shadedBorder},
    {3, 1261, &AdvancedOptions::autoColors},
    {3, 1262, &AdvancedOptions::thickerLines},
    {4, 1281, &AdvancedOptions::autoFit},
    {4, 1432, &AdvancedOptions::allowEdgeDrag},
};

}  // namespace

// Only a reference to `working` is kept, so the object must outlive the dialog.
CAdvancedOptionsDlg::CAdvancedOptionsDlg(QWidget* parent, AdvancedOptions& working)
    : PromptDialogBase(parent, " Advanced User Preferences", kTemplate, 296, 190), working_(working) {
  setObjectName(QStringLiteral("CAdvancedOptionsDlg"));
  setWindowFlag(Qt::WindowStaysOnTopHint, false);
  // Push buttons in a QDialog are auto-default, which would let Enter press one of them.
  for (int id : {kApplyId, kRestoreDefaultsId, kCancelId}) {
    if (auto* b = Controls().Get<QPushButton>(id)) b->setAutoDefault(false);
  }
  BuildPages();
  OnClick(kApplyId, [this] { OnApply(); });
  OnClick(kCancelId, [this] { reject(); });
  OnClick(kRestoreDefaultsId, [this] { OnRestoreDefaults(); });
}

CAdvancedOptionsDlg::~CAdvancedOptionsDlg() = default;

// Creates the pages first, since the connections below look the controls up through Page(). Values
// are shown once everything is connected.
void CAdvancedOptionsDlg::BuildPages() {
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QString::number(kTabControlId));
  tabs_->setGeometry(Controls().Map(4, 4, 232, 182));
  const std::span<const ControlSpec> specs[] = {kPage1, kPage2, kPage3, kPage4};
  for (int i = 0; i < 4; ++i) {
    auto* page = new QWidget(tabs_);
    pages_[static_cast<size_t>(i)] = std::make_unique<DialogControls>(page, font());
    pages_[static_cast<size_t>(i)]->Create(specs[i]);
    // The style pads its tabs itself; the spaces that pad them in the template would push the
    // last title past the dialog's edge.
    tabs_->addTab(page, QString::fromUtf8(kTabTexts[i]).trimmed());
  }
  for (const CheckBinding& b : kChecks) {
    if (auto* box = Page(b.page).Get<QAbstractButton>(b.id)) {
      connect(box, &QAbstractButton::toggled, this,
              [this, field = b.field](bool checked) { working_.*field = checked ? 1 : 0; });
    }
  }
  // The scroll bar serves only as a pair of arrows. Its range is 0 to 2 and it rests at 1, so
  // there is room for a step either way; the real count is in working_.maxLastFiles.
  if (auto* spin = Page(2).Get<QScrollBar>(kRecentCountSpinId)) {
    spin->setRange(0, 2);
    spin->setValue(1);
    connect(spin, &QScrollBar::actionTriggered, this, [this, spin](int action) {
      if (action == QAbstractSlider::SliderSingleStepAdd || action == QAbstractSlider::SliderPageStepAdd) {
        OnRecentCountSpin(1);
      } else if (action == QAbstractSlider::SliderSingleStepSub || action == QAbstractSlider::SliderPageStepSub) {
        OnRecentCountSpin(-1);
      }
      // actionTriggered comes after the slider position has moved but before the value follows it.
      // Putting the position back to 1 here keeps the value at 1, ready for the next click.
      spin->setSliderPosition(1);
    });
  }
  double AdvancedOptions::*widths[] = {&AdvancedOptions::searchWidthHpge, &AdvancedOptions::searchWidthNai};
  for (int i = 0; i < 2; ++i) {
    if (auto* edit = Page(4).Get<QLineEdit>(1010 + i)) {
      // textEdited is sent for typing but not for setText, so showing a formatted width does not
      // parse it back into the working copy.
      connect(edit, &QLineEdit::textEdited, this, [this, field = widths[i]](const QString& text) {
        working_.*field = ParseSearchWidth(platform::qt::ToStdString(text));
      });
    }
  }
  for (int page = 1; page <= 4; ++page) ShowWorkingCopies(page);
  // Connected after the pages are added, so adding the first tab does not call this. Tab index 0
  // is page 1.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { currentPage_ = index + 1; });
  tabs_->setCurrentIndex(0);
  currentPage_ = 1;
}

// Out-of-range pages are clamped, so 0 gives page 1 and 9 gives page 4. The pages must have been
// built.
DialogControls& CAdvancedOptionsDlg::Page(int page) { return *pages_[static_cast<size_t>(std::clamp(page, 1, 4) - 1)]; }

void CAdvancedOptionsDlg::SelectPage(int page) { tabs_->setCurrentIndex(std::clamp(page, 1, 4) - 1); }

void CAdvancedOptionsDlg::ShowWorkingCopies(int page) {
  DialogControls& controls = Page(page);
  for (const CheckBinding& b : kChecks) {
    if (b.page != page) continue;
    if (auto* box = controls.Get<QAbstractButton>(b.id)) {
      // Without the blocker, setChecked could send toggled and write into the working copy that is
      // only being shown.
      QSignalBlocker block(box);
      // Only the value 1 shows as checked; any other value, such as 2, shows as unchecked.
      box->setChecked(working_.*b.field == 1);
    }
  }
  if (page == 2) controls.SetText(1010, platform::FormatPrintf("%ld", static_cast<long>(working_.maxLastFiles)));
  if (page == 4) {
    controls.SetText(1010, FormatSearchWidth(working_.searchWidthHpge));
    controls.SetText(1011, FormatSearchWidth(working_.searchWidthNai));
  }
}

// Takes the final state of the check boxes and search widths from all four pages, not just the
// visible one. The recent-files count is not read, because its box is read-only and
// OnRecentCountSpin already keeps the working copy current.
void CAdvancedOptionsDlg::ReadControls() {
  for (const CheckBinding& b : kChecks) working_.*b.field = Page(b.page).Check(b.id) != 0 ? 1 : 0;
  working_.searchWidthHpge = ParseSearchWidth(Page(4).Text(1010));
  working_.searchWidthNai = ParseSearchWidth(Page(4).Text(1011));
}

void CAdvancedOptionsDlg::OnRecentCountSpin(int delta) {
  // StepRecentFilesCount decides the new count from the old one and the direction; the box is then
  // refreshed from the stored result, so the two agree.
  working_.maxLastFiles = StepRecentFilesCount(working_.maxLastFiles, delta);
  Page(2).SetText(1010, platform::FormatPrintf("%ld", static_cast<long>(working_.maxLastFiles)));
}

// Only the page on display is reset; changes made on the other three stay.
void CAdvancedOptionsDlg::OnRestoreDefaults() {
  RestoreAdvancedDefaults(working_, currentPage_);
  ShowWorkingCopies(currentPage_);
}

void CAdvancedOptionsDlg::OnApply() {
  // Must come before accept(), so that the caller finds the final values in the working object
  // when the dialog closes.
  ReadControls();
  accept();
}

bool CAdvancedOptionsDlg::OnEnterKey() {
  // The search widths are typed text, so Enter shows them again as they were parsed and formatted.
  // The other pages have no editable text.
  if (currentPage_ == 4) ShowWorkingCopies(4);
  return true;  // Enter never closes the dialog
}
