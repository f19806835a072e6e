/*
 * Runs a modeless colour window whose choices gather in state_ until OnApply hands them on.
 * Choosing a scheme or changing a row alters state_ and asks for a repaint, and paintEvent draws
 * the preview from it behind the child controls. OK applies and closes, while Cancel and Esc just
 * close; these paths end in Close, which schedules the object's deletion, so the window must be
 * created with new. paintAllowed_ holds the preview back until the window is placed, and again
 * once it closes.
 */
#include "app/ui/CSelectColorsDlg.h"

#include <QColorDialog>
#include <QComboBox>
#include <QGuiApplication>
#include <QPainter>
#include <QPaintEvent>
#include <QPushButton>
#include <QScreen>

#include "app/Settings.h"
#include "load/FileParameters.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/ScreenPlacement.h"

namespace {

using K = ControlKind;

constexpr int kWidth = 250;
constexpr int kHeight = 236;
constexpr int kRowTop = 30;
constexpr int kRowStep = 16;

// The packed colour has red in its low byte: 0x00804020 gives red 32, green 64 and blue 128.
QColor ToQColor(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

}  // namespace

CSelectColorsDlg::CSelectColorsDlg(QWidget* parent) : QDialog(parent), controls_(this, TemplateFont()) {
  setObjectName(QStringLiteral("CSelectColorsDlg"));
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  setWindowTitle(QStringLiteral("  Select Color Preferences"));
  setFont(TemplateFont());

  static const ControlSpec kFixed[] = {
      {kSchemeComboId, K::Combo, "", 8, 8, 234, 12},
      {kOkId, K::DefaultButton, "OK", 8, 214, 70, 16},
      {kApplyId, K::Button, "Apply", 90, 214, 70, 16},
      {kCancelId, K::Button, "Cancel", 172, 214, 70, 16},
  };
  controls_.Create(kFixed);
  for (int row = 0; row < kWindowColourCount; ++row) {
    // Row 3 lies at 30 + 3 * 16 = 78 units. The OK row starts at 214, so eleven rows fit: row 10
    // covers 190 to 202, while a row 11 would cover 206 to 218 and overlap it.
    const int y = kRowTop + row * kRowStep;
    controls_.Create(ControlSpec{0, K::Label, kColourRows[row].label, 8, y + 2, 100, 8});
    controls_.Create(ControlSpec{kColourRows[row].changeButton, K::Button, "Change", 200, y, 42, 12});
  }
  const QRect size = controls_.Map(0, 0, kWidth, kHeight);
  setFixedSize(size.width(), size.height());

  // Opening: the saved scheme, the current colours, the combo's text.
  savedScheme_ = static_cast<int>(g_ColorPrefs[kColorPrefScheme]);
  state_ = OpenColourWorkingState();
  auto* combo = controls_.Get<QComboBox>(kSchemeComboId);
  if (combo != nullptr) {
    QSignalBlocker block(combo);
    combo->setEditable(true);
    for (const char* name : kSchemeNames) combo->addItem(platform::qt::ToQString(name));
    // Preset schemes count from 1 and combo items from 0, so scheme 3 selects item 2. In
    // presentation mode 1, or with a scheme outside the presets, no item is selected.
    if (savedScheme_ >= 1 && savedScheme_ <= kPresetSchemeCount && g_PresentationMode != 1) {
      combo->setCurrentIndex(savedScheme_ - 1);
    } else {
      combo->setCurrentIndex(-1);
    }
    // Must follow setCurrentIndex, which replaces the text of an editable combo.
    combo->setEditText(platform::qt::ToQString(SchemeComboText(savedScheme_, g_PresentationMode)));
    connect(combo, &QComboBox::activated, this, [this](int index) { OnSchemeSelected(index); });
  }
  for (int row = 0; row < kWindowColourCount; ++row) {
    if (auto* b = controls_.Get<QPushButton>(kColourRows[row].changeButton)) {
      b->setAutoDefault(false);
      connect(b, &QPushButton::clicked, this, [this, row] { OnChange(row); });
    }
  }
  if (auto* b = controls_.Get<QPushButton>(kOkId)) connect(b, &QPushButton::clicked, this, [this] { OnOK(); });
  if (auto* b = controls_.Get<QPushButton>(kApplyId)) {
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this] { OnApply(); });
  }
  if (auto* b = controls_.Get<QPushButton>(kCancelId)) {
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this] { OnCancel(); });
  }

  // Beside the main window: left edge at its right edge, pulled back to end at the screen's edge.
  // Shown first, so that the frame the window manager adds is counted in its width.
  show();
  const QScreen* screen = parent != nullptr && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
  // QRect::right() is left + width - 1, so 1 is added to get the edge: a 1920-wide desktop
  // starting at 0 gives 1920.
  const int screenRight = screen != nullptr ? screen->virtualGeometry().right() + 1 : 1280;
  move(PlaceWithinScreen(g_DataWindowAnchor.right, platform::qt::PlacedFrame(this).Width(), screenRight),
       g_DataWindowAnchor.top);
  platform::qt::KeepOnScreen(this);
  // Showing the window may already have painted it without the preview, so a new paint is
  // requested once drawing is allowed.
  paintAllowed_ = true;
  update();
}

// Draws the whole window area off screen. The swatches are placed from the real geometry of the
// Change buttons, so they follow the rows at whatever size the template font gives; a missing
// button leaves an empty rectangle.
QImage CSelectColorsDlg::PreviewImage() const {
  QImage image(size(), QImage::Format_RGB32);
  image.fill(palette().color(QPalette::Window));
  platform::qt::QtCanvas canvas(image);
  platform::Rect buttons[kWindowColourCount];
  for (int row = 0; row < kWindowColourCount; ++row) {
    const QWidget* b = controls_.Find(kColourRows[row].changeButton);
    buttons[row] = b != nullptr ? platform::qt::FromQRect(b->geometry()) : platform::Rect{};
  }
  DrawColourPreview(canvas, SwatchGeometryFrom(buttons), state_, StrongSampleWidth(state_, savedScheme_));
  return image;
}

void CSelectColorsDlg::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  if (!paintAllowed_) return;
  QPainter painter(this);
  // The source and target rectangles are the same, so only the exposed part is copied.
  painter.drawImage(event->rect(), PreviewImage(), event->rect());
}

void CSelectColorsDlg::OnSchemeSelected(int index) {
  ChooseScheme(state_, index);
  update();
}

void CSelectColorsDlg::OnChange(int row) {
  if (row < 0 || row >= kWindowColourCount) return;
  const uint32_t current = state_.colours[static_cast<size_t>(row)];
  // Slot 0 is overwritten with the row's current colour at each call; the other fifteen keep what
  // the user stored earlier.
  customColours_[0] = current;
  // Qt's custom colours are shared by the whole application, so this window's set is loaded before
  // the dialog and read back after it, even when no colour was picked.
  for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, ToQColor(customColours_[static_cast<size_t>(i)]));
  const std::optional<uint32_t> picked = platform::Host().ColourDialog(current);
  for (int i = 0; i < 16; ++i) {
    const QColor c = QColorDialog::customColor(i);
    customColours_[static_cast<size_t>(i)] = platform::RGB(c.red(), c.green(), c.blue());
  }
  // The combo changes to the custom text only if a colour was picked and ChangeColour reports
  // success; otherwise the scheme shown stays.
  if (picked && ChangeColour(state_, row, *picked)) {
    if (auto* combo = controls_.Get<QComboBox>(kSchemeComboId)) {
      QSignalBlocker block(combo);
      combo->setCurrentIndex(-1);
      combo->setEditText(platform::qt::ToQString(kCustomSchemeText));
    }
    update();
  }
}

void CSelectColorsDlg::OnApply() {
  // savedScheme_ also feeds the preview's sample width, so it is read again only after a
  // successful apply.
  if (ApplyColourState(state_)) savedScheme_ = static_cast<int>(g_ColorPrefs[kColorPrefScheme]);
}

void CSelectColorsDlg::OnOK() {
  OnApply();
  Close();
}

void CSelectColorsDlg::OnCancel() { Close(); }

void CSelectColorsDlg::Close() {
  g_ColourWindowOpen = 0;
  paintAllowed_ = false;
  hide();
  // Deletion waits for the event loop, because the clicked handler of one of this window's own
  // buttons may still be running.
  deleteLater();
}
