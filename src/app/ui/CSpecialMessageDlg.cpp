/*
 * Asks a question whose title, text, kind and position come from globals, and leaves the result in
 * g_SpecialMessageAnswer. The constructor hides every control but the text and LayOutKind then
 * shows the buttons for the kind, so the globals must be set before the dialog is made. The
 * answering buttons store 1, 2 or 3 and accept; cancelling stores 0 through reject.
 */
#include "app/ui/CSpecialMessageDlg.h"

#include "app/PromptDialogs.h"
#include "platform/qt/QtConvert.h"

namespace {

constexpr int kWidth = 250, kHeight = 112;

const ControlSpec kTemplate[] = {
    {CSpecialMessageDlg::kTextId, ControlKind::CentredLabel, "", 10, 8, 230, 40},
    {CSpecialMessageDlg::kUpperLeftId, ControlKind::Button, "", 55, 52, 65, 16},
    {CSpecialMessageDlg::kUpperRightId, ControlKind::Button, "", 130, 52, 65, 16},
    {CSpecialMessageDlg::kLeftId, ControlKind::Button, "", 10, 74, 72, 16},
    {CSpecialMessageDlg::kMiddleId, ControlKind::Button, "", 89, 74, 72, 16},
    {CSpecialMessageDlg::kRightId, ControlKind::Button, "", 168, 74, 72, 16},
    {CSpecialMessageDlg::kRememberId, ControlKind::Check, "Always use Yes for this Vantorel Session.", 10, 96,
     230, 10},
};

struct KindLayout {
  int buttons[3];
  const char* texts[3];
};

// The buttons each kind shows, with their texts (0 ends the list).
KindLayout LayoutOf(int kind) {
  using D = CSpecialMessageDlg;
  switch (kind) {
    case 1: return {{D::kUpperLeftId, D::kUpperRightId, 0}, {"Replace", "Cancel", nullptr}};
    case 2: return {{D::kLeftId, D::kMiddleId, D::kRightId}, {"Replace", "Append", "Cancel"}};
    case 3: return {{D::kUpperLeftId, D::kUpperRightId, 0}, {"Yes", "Cancel", nullptr}};
    case 4: return {{D::kLeftId, D::kMiddleId, D::kRightId}, {"Yes", "No Shielding", "Cancel"}};
    case 5:
      return {{D::kLeftId, D::kMiddleId, D::kRightId}, {"Significant Spectra", "One Second Spectra", "Both"}};
    // An unknown kind shows the text without buttons.
    default: return {{0, 0, 0}, {nullptr, nullptr, nullptr}};
  }
}

}  // namespace

CSpecialMessageDlg::CSpecialMessageDlg(QWidget* parent)
    : PromptDialogBase(parent, "", kTemplate, kWidth, kHeight) {
  g_SpecialMessageRemember = 0;
  for (const ControlSpec& control : kTemplate) {
    if (control.id != kTextId) Controls().Find(control.id)->hide();
  }
  setWindowTitle(platform::qt::ToQString(g_SpecialMessageTitle));
  Controls().SetText(kTextId, g_SpecialMessageText);
  LayOutKind(g_SpecialMessageKind);

  OnClick(kLeftId, [this] { Answer(1); });
  OnClick(kUpperLeftId, [this] { Answer(1); });
  OnClick(kMiddleId, [this] { Answer(2); });
  OnClick(kRightId, [this] {
    // The right button is "Cancel" in kinds 2 and 4 but "Both" in kind 5, where it is a real
    // answer.
    if (g_SpecialMessageKind == 5) {
      Answer(3);
    } else {
      reject();
    }
  });
  OnClick(kUpperRightId, [this] { reject(); });
  // The flag is flipped, not read from the box, so it relies on the reset to 0 at the start of the
  // constructor.
  OnToggle(kRememberId, [] { g_SpecialMessageRemember = g_SpecialMessageRemember == 0 ? 1 : 0; });

  // Position (0, 0) means none was given. Otherwise the dialog goes 100 above the stored point:
  // (300, 400) becomes (300, 300).
  const bool placed = g_SpecialMessagePos.x != 0 || g_SpecialMessagePos.y != 0;
  SetPlacement(placed ? std::optional<QPoint>(QPoint(g_SpecialMessagePos.x, g_SpecialMessagePos.y - 100))
                      : std::nullopt,
               true);
}

void CSpecialMessageDlg::LayOutKind(int kind) {
  const KindLayout layout = LayoutOf(kind);
  for (int i = 0; i < 3 && layout.buttons[i] != 0; ++i) {
    Controls().SetText(layout.buttons[i], layout.texts[i]);
    Controls().Find(layout.buttons[i])->show();
  }
  QWidget* remember = Controls().Find(kRememberId);
  if (kind == 4) {
    remember->show();
    for (int id : {kLeftId, kMiddleId, kRightId}) {
      QWidget* b = Controls().Find(id);
      // Raises the three buttons by half their height, which widens the gap above the check box.
      b->move(b->x(), b->y() - b->height() / 2);
    }
  } else if (kind == 5) {
    Controls().SetText(kRememberId, "Always use selection for this session.");
    remember->show();
    // The height becomes 112 * 1.2 = 134.4, cut to 134 units, to hold the taller buttons.
    ResizeUnits(kWidth, static_cast<int>(kHeight * 1.2));
    const int top = Controls().Find(kLeftId)->y();
    int height = 0;
    for (int id : {kLeftId, kMiddleId, kRightId}) {
      QWidget* b = Controls().Find(id);
      // A button 26 pixels high becomes 36 (36.4 cut), and the check box below then moves down by
      // 28 (0.8 * 36 = 28.8 cut), which keeps it clear of the buttons.
      height = static_cast<int>(b->height() * 1.4);
      b->setGeometry(b->x(), top, b->width(), height);
    }
    remember->move(remember->x(), remember->y() + static_cast<int>(0.8 * height));
  }
}

void CSpecialMessageDlg::Answer(int answer) {
  // Stored before accept(), so the answer is in place when the caller's exec() returns.
  g_SpecialMessageAnswer = answer;
  accept();
}

bool CSpecialMessageDlg::OnEnterKey() {
  accept();
  return true;
}

void CSpecialMessageDlg::reject() {
  g_SpecialMessageAnswer = 0;
  PromptDialogBase::reject();
}
