/*
 * Shows and edits the fit settings and label text of the highlighted ROI in one reusable window.
 * Show creates the window or takes the existing one, registers it as peakLabelWindow, then
 * refreshes and places it. The arrow buttons and check boxes go through Press, which changes the
 * ROI and calls Refresh to read everything back, so the controls hold no settings of their own.
 * The label text leaves through OnOK. Cancelling goes through reject, and Destroy takes the window
 * down.
 */
#include "peaks/ui/CPeakLabel2Dlg.h"

#include <cstdio>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>

#include "app/ui/DialogBuilder.h"
#include "peaks/PeakLabelSettings.h"
#include "peaks/PeaksUpcalls.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/WindowCaption.h"
#include "stores/PeakStores.h"

using platform::qt::FromQString;
using platform::qt::ToQString;

namespace {

// Becomes null by itself when the window is deleted, which makes the next Show create a new one.
QPointer<CPeakLabel2Dlg> s_window;

}  // namespace

CPeakLabel2Dlg::CPeakLabel2Dlg(QWidget* parent) : QDialog(parent) {
  setModal(false);
  setFont(TemplateFont());

  combo_ = new QComboBox(this);
  combo_->setEditable(true);
  combo_->setInsertPolicy(QComboBox::NoInsert);
  controls_[kLabelComboId] = combo_;
  auto* ok = new QPushButton(tr("OK"), this);
  ok->setDefault(true);
  controls_[kOkId] = ok;

  auto text = [this](int id) {
    auto* edit = new QLineEdit(this);
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignCenter);
    controls_[id] = edit;
    return edit;
  };
  auto button = [this](int id, const char* caption) {
    auto* b = new QPushButton(ToQString(caption), this);
    // Keeps Enter with OK, the default button; an auto-default button would take that role when
    // focused.
    b->setAutoDefault(false);
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("<")) * 3 + 8);
    controls_[id] = b;
    connect(b, &QPushButton::clicked, this, [this, id] { Press(id); });
    return b;
  };
  auto label = [this](int id, const char* caption) {
    auto* l = new QLabel(ToQString(caption), this);
    controls_[id] = l;
    return l;
  };
  auto check = [this](int id, const char* caption) {
    auto* c = new QCheckBox(ToQString(caption), this);
    controls_[id] = c;
    connect(c, &QCheckBox::clicked, this, [this, id] { Press(id); });
    return c;
  };

  auto* grid = new QGridLayout(this);
  grid->addWidget(combo_, 0, 0, 1, 3);
  grid->addWidget(ok, 0, 3);
  grid->addWidget(label(kGaussiansCaptionId, "Number of Gaussians"), 1, 0, 1, 2);
  grid->addWidget(label(kGaussiansHintId, "(0, 1, Auto)"), 1, 2, 1, 2);
  grid->addWidget(button(kFewerGaussiansId, "<"), 2, 0);
  grid->addWidget(text(kGaussiansTextId), 2, 1);
  grid->addWidget(button(kMoreGaussiansId, ">"), 2, 2);
  grid->addWidget(check(kTailId, "Add Low Energy Tail"), 3, 0, 1, 4);
  grid->addWidget(label(kBackgroundCaptionId, "Background (Fit Style)"), 4, 0, 1, 4);
  grid->addWidget(button(kPreviousBackgroundId, "<"), 5, 0);
  grid->addWidget(text(kBackgroundTextId), 5, 1);
  grid->addWidget(button(kNextBackgroundId, ">"), 5, 2);
  grid->addWidget(check(kStepId, "Include Step Function"), 6, 0, 1, 4);

  // Wide enough for the caption of the last ROI.
  setMinimumWidth(platform::qt::CaptionFitWidth(QStringLiteral("ROI #300 Settings")));
  connect(ok, &QPushButton::clicked, this, &CPeakLabel2Dlg::OnOK);
  // Choosing a listed text applies it at once; typing waits for OK.
  connect(combo_, qOverload<int>(&QComboBox::activated), this, [this] { OnOK(); });
  // Ctrl+P belongs to this window while it is the active one, and then means OK.
  auto* hotKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this);
  hotKey->setContext(Qt::WindowShortcut);
  connect(hotKey, &QShortcut::activated, this, &CPeakLabel2Dlg::OnOK);
}

CPeakLabel2Dlg::~CPeakLabel2Dlg() {
  if (PeaksUpcallTable().peakLabelWindow == this) PeaksUpcallTable().peakLabelWindow = nullptr;
}

void CPeakLabel2Dlg::Show(QWidget* parent) {
  const bool created = s_window == nullptr;
  if (created) s_window = new CPeakLabel2Dlg(parent);
  PeaksUpcallTable().peakLabelWindow = s_window;
  g_LabelDialogOpen = 1;
  // Filled before it is placed, because Place sizes the window to its contents.
  s_window->Refresh();
  s_window->Place(parent);
  s_window->show();
  s_window->raise();
  s_window->activateWindow();
  s_window->combo_->setFocus();
}

CPeakLabel2Dlg* CPeakLabel2Dlg::Current() { return s_window; }

void CPeakLabel2Dlg::Place(QWidget* parent) {
  adjustSize();
  // PlaceLabelWindow needs the size that adjustSize has just set. Its point is in the parent's
  // coordinates; without a parent it is used as a screen position.
  const WindowPoint p = PlaceLabelWindow(g_LabelDialogX, g_LabelDialogY, width(), height(), g_LabelEditIndex > 0);
  move(parent != nullptr ? parent->mapToGlobal(QPoint(p.x, p.y)) : QPoint(p.x, p.y));
}

void CPeakLabel2Dlg::Refresh() {
  char caption[64];
  std::snprintf(caption, sizeof caption, "ROI #%ld Settings", static_cast<long>(g_HighlightedRoi));
  setWindowTitle(ToQString(caption));
  combo_->clear();
  for (const std::string& choice : LabelChoices()) combo_->addItem(ToQString(choice));
  // Comes after the list is filled, because adding the first item to an empty combo makes it
  // current and puts its text in the edit field.
  combo_->setEditText(ToQString(g_LabelDialogText));

  // ROI numbers start at 1 and the view's index at 0: for ROI #3 this reads index 2.
  const RoiSettingsView view = ViewOfRoiSettings(g_HighlightedRoi - 1);
  static_cast<QLineEdit*>(controls_[kGaussiansTextId])->setText(ToQString(view.gaussians));
  static_cast<QLineEdit*>(controls_[kBackgroundTextId])->setText(ToQString(view.background));
  auto* tail = static_cast<QCheckBox*>(controls_[kTailId]);
  // setChecked emits toggled but not clicked, so refreshing the check boxes does not run Press
  // again.
  tail->setChecked(view.tailChecked);
  auto* step = static_cast<QCheckBox*>(controls_[kStepId]);
  step->setChecked(view.stepChecked);
  // The lock overrides the view: with it set, the fit controls below are disabled whatever the
  // view allows, while the label combo and OK are not touched.
  const bool locked = g_LabelFitControlsLocked == 1;
  for (int id : {kFewerGaussiansId, kMoreGaussiansId, kGaussiansTextId, kGaussiansHintId, kGaussiansCaptionId}) {
    controls_[id]->setEnabled(!locked);
  }
  tail->setEnabled(!locked && view.tailEnabled);
  for (int id : {kBackgroundTextId, kPreviousBackgroundId, kNextBackgroundId, kBackgroundCaptionId}) {
    controls_[id]->setEnabled(!locked && view.backgroundEnabled);
  }
  step->setEnabled(!locked && view.stepEnabled);
}

void CPeakLabel2Dlg::Press(int id) {
  RoiSettingButton button = RoiSettingButton::Tail;
  switch (id) {
    case kFewerGaussiansId: button = RoiSettingButton::FewerGaussians; break;
    case kMoreGaussiansId: button = RoiSettingButton::MoreGaussians; break;
    case kPreviousBackgroundId: button = RoiSettingButton::PreviousBackground; break;
    case kNextBackgroundId: button = RoiSettingButton::NextBackground; break;
    case kStepId: button = RoiSettingButton::Step; break;
    default: break;
  }
  // Refresh may disable the button just pressed, so the focus moves to OK first; the tail check
  // box keeps it.
  if (id != kTailId) controls_[kOkId]->setFocus();
  ChangeRoiSetting(button);
  Refresh();
}

void CPeakLabel2Dlg::OnOK() { OnLabelWindowOk(FromQString(combo_->currentText(), g_LabelDialogText)); }

void CPeakLabel2Dlg::Destroy() {
  // A second call returns here, so the window is hidden and queued for deletion once.
  if (closing_) return;
  closing_ = true;
  // Forgotten first: nothing that the hiding sets off may reach the window again.
  if (PeaksUpcallTable().peakLabelWindow == this) PeaksUpcallTable().peakLabelWindow = nullptr;
  hide();
  // Deletion waits for the event loop, since the call may come from one of the window's own signal
  // handlers.
  deleteLater();
}

void CPeakLabel2Dlg::reject() {
  // While registered, closing is handed to the label logic; a window that has already lost its
  // handle takes itself down.
  if (PeaksUpcallTable().peakLabelWindow == this) {
    OnLabelWindowClosed();
  } else {
    Destroy();
  }
}

void CPeakLabel2Dlg::closeEvent(QCloseEvent* event) {
  // Qt's own closing is refused so that the close box takes the same path as Esc.
  event->ignore();
  reject();
}
