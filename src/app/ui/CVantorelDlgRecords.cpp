// The main window's record controls: the ">" (1003) and "<" (1006) buttons, the record box
// (1007) and the second spectrum's record box (1211), and the Enter key of the window.
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

#include "app/ui/CVantorelDlg.h"
#include "app/ui/MainTabPage.h"
#include "load/EnterKey.h"
#include "load/SpectrumDefaults.h"
#include "shell/EnterKeyCommand.h"
#include "shell/RecordStepCommand.h"

namespace {

constexpr int kNextRecordButtonId = 1003;
constexpr int kPreviousRecordButtonId = 1006;

bool OnTabPage(const QWidget* widget) {
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    if (qobject_cast<const MainTabPage*>(w) != nullptr) return true;
  }
  return false;
}

// Enter reaching the window (from its own controls, not from a tab page, whose boxes have their
// own Enter), and the two record boxes losing the focus.
class RecordKeysFilter : public QObject {
 public:
  explicit RecordKeysFilter(CVantorelDlg* window) : QObject(window), window_(window) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
      if (enter && !OnTabPage(QApplication::focusWidget())) {
        window_->OnOK();
        return true;
      }
    }
    if (event->type() == QEvent::FocusOut && watched != window_ && !inKillFocus_) {
      // A box or question that the handler shows takes the focus too; that is no second leave.
      inKillFocus_ = true;
      ::OnRecordNumberKillFocus();
      inKillFocus_ = false;
    }
    return false;
  }

 private:
  CVantorelDlg* window_;
  bool inKillFocus_ = false;
};

}  // namespace

void CVantorelDlg::OnOK() { ::OnEnterKey(); }

void CVantorelDlg::SetupRecordControls() {
  if (auto* next = controls_.Get<QPushButton>(kNextRecordButtonId)) {
    connect(next, &QPushButton::clicked, this, [] { ::OnNextRecord(); });
  }
  if (auto* previous = controls_.Get<QPushButton>(kPreviousRecordButtonId)) {
    connect(previous, &QPushButton::clicked, this, [] { ::OnPreviousRecord(); });
  }
  auto* filter = new RecordKeysFilter(this);
  installEventFilter(filter);
  for (int id : {kRecordBoxId, kSecondRecordBoxId}) {
    if (QWidget* box = Control(id)) box->installEventFilter(filter);
  }
  // The Enter key compares the boxes with what the program last wrote into them.
  ForgetProgramTexts();
  for (int id : {kRecordBoxId, kSecondRecordBoxId, kOffsetEditId, kGainEditId}) NoteProgramText(id, ControlText(id));
}
