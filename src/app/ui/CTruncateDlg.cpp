/*
 * Asks for a new channel count and leaves the accepted one in g_TruncateChannelCount. That global
 * is zeroed on construction and written again only by OnOK, so Cancel leaves 0. OnSpin and OnOK
 * both read the edit box afresh before using its value. Without a loaded spectrum the counts are
 * 0, the edit is disabled and the spin does nothing.
 */
#include "app/ui/CTruncateDlg.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include "shell/TruncateCommand.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "platform/Numbers.h"

namespace {

using K = ControlKind;

const ControlSpec kTemplate[] = {
    {0, K::Label, "Current Number of Channels: ", 8, 10, 110, 8},
    {CTruncateDlg::kCurrentId, K::ReadOnlyEdit, "", 120, 8, 50, 12},
    {0, K::Label, "Truncate Spectrum to (Channels):", 8, 28, 110, 8},
    {CTruncateDlg::kNewCountId, K::Edit, "", 120, 26, 50, 12},
    {CTruncateDlg::kSpinId, K::VScrollBar, "", 171, 26, 9, 12},
    {1, K::DefaultButton, "OK", 30, 48, 50, 14},
    {2, K::Button, "Cancel", 100, 48, 50, 14},
};

}  // namespace

CTruncateDlg::CTruncateDlg(QWidget* parent) : PromptDialogBase(parent, "Truncate Spectrum", kTemplate, 188, 70) {
  setObjectName(QStringLiteral("CTruncateDlg"));
  setWindowFlag(Qt::WindowStaysOnTopHint, false);
  g_TruncateChannelCount = 0;
  current_ = newCount_ = g_SpectrumLoaded == 1 ? g_PrimaryChannelCount : 0;
  Controls().SetText(kCurrentId, platform::FormatPrintf("%d", current_));
  Controls().SetText(kNewCountId, platform::FormatPrintf("%d", newCount_));
  if (current_ <= 0) {
    if (QWidget* edit = Controls().Find(kNewCountId)) edit->setEnabled(false);
  }
  if (auto* edit = Controls().Get<QLineEdit>(kNewCountId)) {
    connect(edit, &QLineEdit::textEdited, this,
            [this](const QString& text) { newCount_ = platform::Atoi(text.toStdString()); });
  }
  if (auto* spin = Controls().Get<QScrollBar>(kSpinId)) {
    // The bar serves as an up-down: resting at 1 in a range of 0 to 2, it has room for a step
    // either way.
    spin->setRange(0, 2);
    spin->setValue(1);
    connect(spin, &QScrollBar::actionTriggered, this, [this, spin](int action) {
      // The down arrow is a positive delta, as a Windows up-down reports it.
      if (action == QAbstractSlider::SliderSingleStepAdd || action == QAbstractSlider::SliderPageStepAdd) OnSpin(1);
      if (action == QAbstractSlider::SliderSingleStepSub || action == QAbstractSlider::SliderPageStepSub) OnSpin(-1);
      // Qt emits actionTriggered before it takes the slider position as the value, so putting it
      // back to 1 here keeps the bar centred for the next click.
      spin->setSliderPosition(1);
    });
  }
  if (auto* b = Controls().Get<QPushButton>(2)) b->setAutoDefault(false);
  OnClick(1, [this] { OnOK(); });
  OnClick(2, [this] { reject(); });
}

void CTruncateDlg::OnSpin(int delta) {
  if (current_ <= 0) return;
  // Steps from the count now in the box, so a typed number is the starting point.
  newCount_ = platform::Atoi(Controls().Text(kNewCountId));
  newCount_ = TruncateSpinStep(newCount_, current_, delta);
  Controls().SetText(kNewCountId, platform::FormatPrintf("%d", newCount_));
}

void CTruncateDlg::OnOK() {
  newCount_ = platform::Atoi(Controls().Text(kNewCountId));
  // The dialog closes as accepted whatever count results, so a caller must still check the global
  // for 0.
  g_TruncateChannelCount = AcceptTruncateCount(current_, newCount_, g_SpectrumLoaded == 1 && current_ > 0);
  accept();
}
