/*
 * Builds two prompt dialogs from control tables: one shows the contact lines read-only, the other
 * edits the web entries and contact lines. The set-up dialog works on its controls: ShowTexts
 * fills them, ReadTexts collects them, and OnSave alone writes back to the caller's settings, so
 * Cancel leaves those as they were. Choosing a label starts a single-shot timer, whose handler
 * reads the controls, has the preset addresses filled in and shows the result.
 */
#include "app/ui/CReachbackDlgs.h"

#include <QComboBox>
#include <QPushButton>

#include "shell/Reachback.h"
#include "platform/qt/QtConvert.h"

namespace {

using K = ControlKind;

const ControlSpec kContactTemplate[] = {
    {1011, K::ReadOnlyEdit, "", 8, 8, 280, 12},
    {1012, K::ReadOnlyEdit, "", 8, 24, 280, 12},
    {1013, K::ReadOnlyEdit, "", 8, 40, 280, 12},
    {1, K::DefaultButton, "OK", 119, 60, 58, 14},
};

// The literal ids 1025, 1027 and 1029 must match kContactIds, through which ShowTexts and
// ReadTexts reach these edits.
const ControlSpec kSetupTemplate[] = {
    {0, K::Group, "Websites", 4, 4, 352, 62},
    {0, K::Label, "Menu Label", 24, 14, 120, 8},
    {0, K::Label, "Web Address", 150, 14, 120, 8},
    {0, K::Label, "#1", 10, 28, 12, 8},
    {CSetupDlg::kLabel1Id, K::Combo, "", 24, 26, 120, 12},
    {CSetupDlg::kAddress1Id, K::Edit, "", 150, 26, 200, 12},
    {0, K::Label, "#2", 10, 46, 12, 8},
    {CSetupDlg::kLabel2Id, K::Combo, "", 24, 44, 120, 12},
    {CSetupDlg::kAddress2Id, K::Edit, "", 150, 44, 200, 12},
    {0, K::Group, "User Input for Contact Information", 4, 70, 352, 62},
    {0, K::Label, "Line #1", 10, 82, 30, 8},
    {1025, K::Edit, "", 44, 80, 306, 12},
    {0, K::Label, "Line #2", 10, 98, 30, 8},
    {1027, K::Edit, "", 44, 96, 306, 12},
    {0, K::Label, "Line #3", 10, 114, 30, 8},
    {1029, K::Edit, "", 44, 112, 306, 12},
    {CSetupDlg::kSaveId, K::DefaultButton, "&Save", 60, 140, 60, 20},
    {CSetupDlg::kCancelId, K::Button, "&Cancel", 150, 140, 60, 20},
    {CSetupDlg::kResetId, K::Button, "Reset to\rDefaults", 240, 140, 60, 20},
};

}  // namespace

CContactDlg::CContactDlg(QWidget* parent, const std::string (&lines)[kContactLineCount])
    : PromptDialogBase(parent, "Contact Information  -  Official Use Only", kContactTemplate, 296, 82) {
  setObjectName(QStringLiteral("CContactDlg"));
  setWindowFlag(Qt::WindowStaysOnTopHint, false);
  // Needs consecutive ids in kContactTemplate: the third line, i = 2, goes to control 1013.
  for (int i = 0; i < kContactLineCount; ++i) Controls().SetText(1011 + i, lines[i]);
  OnClick(1, [this] { accept(); });
}

// Keeps a reference to `texts`, so the caller's object must outlive the dialog.
CSetupDlg::CSetupDlg(QWidget* parent, ReachbackSettings& texts)
    : PromptDialogBase(parent, "Reachback Menu Setup", kSetupTemplate, 360, 168), texts_(texts) {
  setObjectName(QStringLiteral("CSetupDlg"));
  setWindowFlag(Qt::WindowStaysOnTopHint, false);
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] { OnPresetTimer(); });
  for (int id : {kLabel1Id, kLabel2Id}) {
    if (auto* combo = Controls().Get<QComboBox>(id)) {
      combo->setEditable(true);
      for (const WebPreset& preset : kReachbackPresets.web) combo->addItem(platform::qt::ToQString(preset.label));
      // QComboBox emits activated for a user's choice only, so the texts set by ShowTexts do not
      // start the timer again.
      connect(combo, &QComboBox::activated, this, [this](int) { OnLabelSelected(); });
    }
  }
  for (int id : {kCancelId, kResetId}) {
    // Push buttons in a QDialog are auto-default; with focus, one of these would replace Save as
    // the default button.
    if (auto* b = Controls().Get<QPushButton>(id)) b->setAutoDefault(false);
  }
  ShowTexts(texts_);
  OnClick(kSaveId, [this] { OnSave(); });
  OnClick(kCancelId, [this] { reject(); });
  OnClick(kResetId, [this] { OnReset(); });
}

void CSetupDlg::ShowTexts(const ReachbackSettings& t) {
  Controls().SetText(kLabel1Id, t.webLabel[0]);
  Controls().SetText(kAddress1Id, t.webAddress[0]);
  Controls().SetText(kLabel2Id, t.webLabel[1]);
  Controls().SetText(kAddress2Id, t.webAddress[1]);
  for (int i = 0; i < kContactLineCount; ++i) Controls().SetText(kContactIds[i], t.contactLine[i]);
  shown_ = t;
}

ReachbackSettings CSetupDlg::ReadTexts() const {
  ReachbackSettings t;
  t.webLabel[0] = Controls().Text(kLabel1Id);
  t.webAddress[0] = Controls().Text(kAddress1Id);
  t.webLabel[1] = Controls().Text(kLabel2Id);
  t.webAddress[1] = Controls().Text(kAddress2Id);
  for (int i = 0; i < kContactLineCount; ++i) t.contactLine[i] = Controls().Text(kContactIds[i]);
  return t;
}

void CSetupDlg::OnLabelSelected() {
  shown_ = ReadTexts();
  // Starting a running timer restarts it: choices at 0 and 150 ms give one fill, at 350 ms.
  timer_.start(kPresetFillMs);
}

void CSetupDlg::OnPresetTimer() {
  timer_.stop();
  // Read afresh, so that text typed during the delay is not overwritten with older values.
  ReachbackSettings t = ReadTexts();
  FillPresetAddresses(t);
  ShowTexts(t);
}

// Changes the controls only; the caller's settings keep their values until Save.
void CSetupDlg::OnReset() { ShowTexts(ReachbackResetTexts()); }

void CSetupDlg::OnSave() {
  texts_ = ReadTexts();
  accept();
}
