/*
 * Builds the modeless dialog that scales the second spectrum by live time or by a typed factor.
 * The widget only turns clicks, typing, arrows and keys into calls on `dialog_`, which works on
 * the controls through `view_`. `view_` must therefore be constructed before `dialog_`. Closing
 * hides the window and deletes it later, so it is created anew for each opening.
 */
#include "second/ui/CNormalizeMult.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QScrollBar>

#include "platform/Clock.h"

using namespace normalize_ids;

namespace {

using K = ControlKind;
const ControlSpec kOwnControls[] = {
    {kAutoNormalizeBox, K::Check,
     "Automatically livetime normalize the second spectrum \rwhen loading.  (Some exceptions may apply.)", 8, 70,
     196, 18},
    {0, K::Group, "Use Multiplier", 6, 92, 196, 34},
    {kFactorEdit, K::Edit, "", 12, 106, 56, 12},
    {kFactorUpDown, K::VScrollBar, "", 68, 106, 9, 12},
    {kApplyFactorButton, K::DefaultButton, "Apply Factor", 84, 104, 56, 16},
    {kResetButton, K::Button, "Reset", 144, 104, 52, 16},
};

const std::vector<ControlSpec>& Template() {
  static const std::vector<ControlSpec> specs =
      WithLiveTimeGroup("Use Livetimes (sec)", kApplyLiveTimeButton, "Apply Livetime Normalization", kOwnControls);
  return specs;
}

}  // namespace

CNormalizeMult::CNormalizeMult(QWidget* parent)
    : PromptDialogBase(parent, "Normalize Second Spectrum", Template(), 208, 132),
      view_(Controls(),
            [this] {
              // Deletion is left to the event loop, because closing can be requested from inside
              // one of this dialog's own handlers.
              hide();
              deleteLater();
            }),
      dialog_(view_) {
  setModal(false);
  OnClick(kApplyLiveTimeButton, [this] { dialog_.ApplyLiveTime(); });
  OnClick(kApplyFactorButton, [this] { dialog_.ApplyFactor(); });
  OnClick(kResetButton, [this] { dialog_.Reset(); });
  OnClick(kAutoNormalizeBox, [this] { dialog_.ToggleAutoNormalize(); });
  if (auto* edit = Controls().Get<QLineEdit>(kFactorEdit)) {
    // textEdited fires for the user's typing only, so text set by the program does not count as an
    // edit.
    connect(edit, &QLineEdit::textEdited, this, [this] { dialog_.FactorEdited(); });
  }
  if (auto* spin = Controls().Get<QScrollBar>(kFactorUpDown)) {
    // The bar serves as a pair of arrows: resting at 1 in a range of 0 to 2, it has room to move
    // either way.
    spin->setRange(0, 2);
    spin->setValue(1);
    connect(spin, &QScrollBar::actionTriggered, this, [this, spin](int action) {
      // The down arrow is a positive delta, as a Windows up-down reports it.
      if (action == QAbstractSlider::SliderSingleStepAdd || action == QAbstractSlider::SliderPageStepAdd) {
        dialog_.Step(1, platform::NowMs());
      } else if (action == QAbstractSlider::SliderSingleStepSub || action == QAbstractSlider::SliderPageStepSub) {
        dialog_.Step(-1, platform::NowMs());
      }
      // Back to the middle after each action; left at an end, the bar could not step further that
      // way.
      spin->setSliderPosition(1);
    });
  }
  SetPlacement(DialogCentrePoint(), false);
  // Comes last, once controls, connections and placement are ready.
  dialog_.Init();
}

CNormalizeMult::~CNormalizeMult() = default;

void CNormalizeMult::Open(QWidget* parent) {
  // No pointer is kept here, as the window disposes of itself when closed.
  auto* window = new CNormalizeMult(parent);
  window->show();
}

// Qt calls this for Escape, so that key takes the dialog's own cancel path instead of simply
// closing.
void CNormalizeMult::reject() {
  dialog_.Cancel();
}

bool CNormalizeMult::OnEnterKey() {
  dialog_.ApplyFactor();
  return true;
}
