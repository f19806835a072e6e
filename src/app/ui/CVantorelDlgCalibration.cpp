// The main window's calibration controls: combo 1004 "Stored Calibration Parameters", combo 1012
// "Calibration Lines" with button 1084, check box 1015, the offset and gain sliders 1016 and 1017,
// the calibration page's "Store Calib." button, and the combo boxes of MainWindowControls.  The
// handlers themselves are logic (calibration/CalibrationCheck.h, shell/MainCalibrationHandlers.h).
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include "calibration/ui/CMainTab4Dlg.h"
#include "app/ui/CVantorelDlg.h"
#include "app/ui/MainTabPage.h"
#include "calibration/CalibrationCheck.h"
#include "calibration/CalibrationPage.h"
#include "calibration/CalibrationWindow.h"
#include "calibration/OffsetGainSliders.h"
#include "calibration/StoredCalibrationDialogs.h"
#include "calibration/StoredCalibrations.h"
#include "calibration/ui/CPeakEnergyDlg.h"
#include "shell/MainCalibrationHandlers.h"
#include "platform/qt/QtConvert.h"

using platform::qt::ToQString;

namespace {

constexpr int kStoreCalibrationButtonId = 1032;  // on the calibration page

// Turns the window-system input of the calibration controls into their notifications: a combo
// about to open (mouse press, F4, Alt+Down) is the drop-down, a mouse release on a slider is the
// end of its drag (also after a click that did not move the thumb), and the wheel is kept from
// choosing combo items behind the analyst's back.
class CalibrationInputFilter : public QObject {
 public:
  CalibrationInputFilter(CVantorelDlg* window, QWidget* sources, QWidget* stored, QSlider* offset, QSlider* gain)
      : QObject(window), sources_(sources), stored_(stored), offset_(offset), gain_(gain) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if ((watched == sources_ || watched == stored_) && type == QEvent::Wheel) return true;
    if (watched == sources_ && OpensPopup(event)) OnCalibrationSourcesDropDown();
    if (type == QEvent::MouseButtonRelease && (watched == offset_ || watched == gain_)) {
      QSlider* slider = static_cast<QSlider*>(watched);
      // After the slider has taken the release itself.
      QTimer::singleShot(0, slider, [slider, this] {
        const int centre = slider == offset_ ? OnOffsetSliderReleased() : OnGainSliderReleased();
        QSignalBlocker block(slider);
        slider->setValue(centre);
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  static bool OpensPopup(QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) return true;
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    return key->key() == Qt::Key_F4 ||
           ((key->modifiers() & Qt::AltModifier) && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up));
  }

  QWidget* sources_;
  QWidget* stored_;
  QSlider* offset_;
  QSlider* gain_;
};

}  // namespace

void CVantorelDlg::SetupCalibrationControls() {
  SetPickerClientToScreen([this](QPoint p) { return ClientArea()->mapToGlobal(p); });

  auto* sources = qobject_cast<QComboBox*>(Control(kCalibSourcesComboId));
  auto* stored = qobject_cast<QComboBox*>(Control(kStoredCalibComboId));
  auto* offset = qobject_cast<QSlider*>(Control(kOffsetSliderId));
  auto* gain = qobject_cast<QSlider*>(Control(kGainSliderId));
  auto* filter = new CalibrationInputFilter(this, sources, stored, offset, gain);
  if (sources != nullptr) {
    sources->installEventFilter(filter);
    connect(sources, qOverload<int>(&QComboBox::activated), this, [](int index) { OnCalibrationLinesCloseUp(index); });
  }
  if (stored != nullptr) {
    stored->installEventFilter(filter);
    connect(stored, qOverload<int>(&QComboBox::activated), this, [](int index) { OnStoredCalibrationSelect(index); });
  }
  if (auto* button = qobject_cast<QPushButton*>(Control(kShowCalibLinesButtonId))) {
    button->setText(QStringLiteral("&Show Lines"));
    connect(button, &QPushButton::clicked, this, [] { OnShowCalibrationLines(); });
  }
  if (auto* keep = qobject_cast<QCheckBox*>(Control(kKeepCalibrationCheckId))) {
    connect(keep, &QCheckBox::clicked, this, [](bool checked) { OnKeepCalibrationClicked(checked ? 1 : 0); });
  }
  for (QSlider* slider : {offset, gain}) {
    if (slider == nullptr) continue;
    slider->setTracking(true);
    slider->installEventFilter(filter);
    const bool isOffset = slider == offset;
    connect(slider, &QSlider::valueChanged, this,
            [isOffset](int p) { isOffset ? OnOffsetSliderDraw(p) : OnGainSliderDraw(p); });
  }
  if (pages_.tab4 != nullptr) {
    if (auto* store = qobject_cast<QPushButton*>(pages_.tab4->Control(kStoreCalibrationButtonId))) {
      connect(store, &QPushButton::clicked, this, [] { StoreCurrentCalibration(); });
    }
  }
}

void CVantorelDlg::TeardownCalibrationControls() {
  SetPickerClientToScreen(nullptr);
}

// ---- Combo boxes of MainWindowControls ------------------------------------------------------------

void CVantorelDlg::SetComboItems(int id, const std::vector<std::string>& items) {
  auto* combo = qobject_cast<QComboBox*>(Control(id));
  if (combo == nullptr) return;
  QSignalBlocker block(combo);
  const QString text = combo->currentText();
  combo->clear();
  // In one insertion: the list is measured once for its width, not once per item.
  QStringList texts;
  texts.reserve(static_cast<qsizetype>(items.size()));
  for (const std::string& item : items) texts.append(ToQString(item));
  combo->addItems(texts);
  combo->setCurrentIndex(-1);
  combo->setEditText(text);
}

void CVantorelDlg::SelectComboItem(int id, int index) {
  auto* combo = qobject_cast<QComboBox*>(Control(id));
  if (combo == nullptr || index < 0 || index >= combo->count()) return;
  QSignalBlocker block(combo);
  combo->setCurrentIndex(index);
}

int CVantorelDlg::ComboSelection(int id) {
  auto* combo = qobject_cast<QComboBox*>(Control(id));
  return combo != nullptr ? combo->currentIndex() : -1;
}
