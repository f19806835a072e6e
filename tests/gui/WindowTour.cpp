// A tour of the program's windows on a real X server with a window manager, loaded into the
// unchanged program (LD_PRELOAD) by scripts/gui-check.  It waits for the file named on the command
// line to open, then opens every top-level window the way a user does (menu items, tabs, buttons),
// waits until the window manager has framed each one, and checks that
//  - every frame lies inside the screen's available area, and
//  - no window hides another window that opened with it, unless the screen had no room to keep
//    them apart (the main window, open all along, is not counted).
// It writes a PNG of each window (frame included, as the screen shows it) into the folder
// VANTOREL_GUI_CHECK_OUT with the prefix VANTOREL_GUI_CHECK_NAME, prints one line per window and
// each fault, and ends the program: exit status 0 when nothing failed, 1 otherwise.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kPollMs = 100;
// A window counts as settled once the set of windows and their frames stayed the same this long.
constexpr int kSettleMs = 700;
constexpr int kStepTimeoutMs = 20000;
constexpr int kStartTimeoutMs = 60000;

std::string Env(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? v : fallback;
}

std::string Title(const QWidget* w) { return w->windowTitle().simplified().toStdString(); }

std::string FileSafe(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (keep) out += c;
    else if (!out.empty() && out.back() != '-') out += '-';
    if (out.size() >= 40) break;
  }
  while (!out.empty() && out.back() == '-') out.pop_back();
  return out.empty() ? "window" : out;
}

std::string RectText(const QRect& r) {
  return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" + std::to_string(r.x()) + "+" +
         std::to_string(r.y());
}

bool IsMain(const QWidget* w) { return w->inherits("CVantorelDlg"); }

std::vector<QWidget*> ShownWindows() {
  std::vector<QWidget*> out;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || !w->isWindow()) continue;
    const Qt::WindowType type = w->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop || type == Qt::SplashScreen) continue;
    if (w->windowFlags() & Qt::BypassWindowManagerHint) continue;
    out.push_back(w);
  }
  return out;
}

QWidget* MainWindow() {
  for (QWidget* w : ShownWindows()) {
    if (IsMain(w)) return w;
  }
  return nullptr;
}

QWidget* WindowTitled(const char* part) {
  for (QWidget* w : ShownWindows()) {
    if (w->windowTitle().contains(QString::fromLatin1(part))) return w;
  }
  return nullptr;
}

// The menu item of `window` whose text (without '&' and the shortcut) starts with `text`.
QAction* MenuItem(QWidget* window, const char* text) {
  if (window == nullptr) return nullptr;
  const QString wanted = QString::fromLatin1(text);
  for (QAction* a : window->findChildren<QAction*>()) {
    QString t = a->text();
    t.remove('&');
    t = t.section('\t', 0, 0).simplified();
    if (t.startsWith(wanted)) return a;
  }
  return nullptr;
}

bool Framed(const QWidget* w) { return w->frameGeometry() != w->geometry(); }

// What the X server says, not what the program believes: the frame the window manager put
// around `w` (the window's top ancestor below the root) and whether there is one.
struct XFrame {
  QRect rect;
  bool framed = false;
  bool known = false;
};

std::string XWinInfo(const QStringList& arguments) {
  QProcess p;
  // Not with this tour loaded into it.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("LD_PRELOAD"));
  p.setProcessEnvironment(environment);
  p.start(QStringLiteral("xwininfo"), arguments);
  if (!p.waitForFinished(5000)) return {};
  return p.readAllStandardOutput().toStdString();
}

unsigned long HexAfter(const std::string& text, const std::string& key) {
  const size_t at = text.find(key);
  if (at == std::string::npos) return 0;
  return std::strtoul(text.c_str() + at + key.size(), nullptr, 0);
}

long NumberAfter(const std::string& text, const std::string& key) {
  const size_t at = text.find(key);
  if (at == std::string::npos) return 0;
  return std::strtol(text.c_str() + at + key.size(), nullptr, 10);
}

XFrame FrameFromX(const QWidget* w) {
  XFrame f;
  unsigned long id = static_cast<unsigned long>(w->winId());
  for (int depth = 0; depth < 8; ++depth) {
    const std::string tree = XWinInfo({QStringLiteral("-tree"), QStringLiteral("-id"), QString::number(id)});
    const unsigned long root = HexAfter(tree, "Root window id: ");
    const unsigned long parent = HexAfter(tree, "Parent window id: ");
    if (root == 0 || parent == 0) return f;
    if (parent == root) break;
    id = parent;
    f.framed = true;
  }
  const std::string info = XWinInfo({QStringLiteral("-id"), QString::number(id)});
  const long border = NumberAfter(info, "Border width: ");
  f.rect = QRect(static_cast<int>(NumberAfter(info, "Absolute upper-left X: ") - border),
                 static_cast<int>(NumberAfter(info, "Absolute upper-left Y: ") - border),
                 static_cast<int>(NumberAfter(info, "Width: ") + 2 * border),
                 static_cast<int>(NumberAfter(info, "Height: ") + 2 * border));
  f.known = info.find("Width: ") != std::string::npos;
  return f;
}

// Could `moving` stand somewhere inside `area` clear of every rectangle of `others`?
bool RoomFor(const QRect& moving, const std::vector<QRect>& others, const QRect& area) {
  if (moving.width() > area.width() || moving.height() > area.height()) return false;
  std::vector<int> xs{area.left(), area.right() - moving.width() + 1};
  std::vector<int> ys{area.top(), area.bottom() - moving.height() + 1};
  for (const QRect& o : others) {
    xs.push_back(o.right() + 1);
    xs.push_back(o.left() - moving.width());
    ys.push_back(o.bottom() + 1);
    ys.push_back(o.top() - moving.height());
  }
  for (int x : xs) {
    for (int y : ys) {
      const QRect at(x, y, moving.width(), moving.height());
      if (!area.contains(at)) continue;
      bool clear = true;
      for (const QRect& o : others) clear = clear && !o.intersects(at);
      if (clear) return true;
    }
  }
  return false;
}

struct Step {
  std::string name;
  // Opens the window(s); runs from the event loop, so a modal window's own loop keeps the tour going.
  // False when the command is not offered (a greyed menu item, no chart for this file).
  std::function<bool()> open;
  // When set and a window with this text in its title is already shown, the step only records it.
  const char* alreadyOpen = nullptr;
  // Done with the windows the step opened: by default each is dismissed as Esc or its close box
  // would; a step may instead act on them (and the windows that follows then belong to it too).
  std::function<bool(const std::vector<QWidget*>&)> act;
};

class Tour : public QObject {
 public:
  Tour() {
    outFolder_ = Env("VANTOREL_GUI_CHECK_OUT", ".");
    prefix_ = Env("VANTOREL_GUI_CHECK_NAME", "tour");
    timer_.setInterval(kPollMs);
    connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
    timer_.start();
  }

 private:
  enum class Phase { Start, Opening, Closing, Done };

  void Fail(const std::string& text) {
    ++failures_;
    std::printf("FAIL %s: %s\n", prefix_.c_str(), text.c_str());
    std::fflush(stdout);
  }

  // True once the shown windows and their frames have not changed for kSettleMs and each has
  // its frame.
  bool Settled() {
    std::vector<std::string> now;
    bool allFramed = true;
    for (QWidget* w : ShownWindows()) {
      now.push_back(std::to_string(reinterpret_cast<quintptr>(w)) + RectText(w->frameGeometry()));
      allFramed = allFramed && Framed(w);
    }
    if (now != lastSeen_) {
      lastSeen_ = now;
      stableMs_ = 0;
      return false;
    }
    stableMs_ += kPollMs;
    return allFramed ? stableMs_ >= kSettleMs : stableMs_ >= 10 * kSettleMs;
  }

  void Grab(QWidget* w, const QRect& f, const std::string& what) {
    QScreen* screen = w->screen() != nullptr ? w->screen() : QGuiApplication::primaryScreen();
    const QPixmap shot = screen->grabWindow(0, f.x(), f.y(), f.width(), f.height());
    char number[8];
    std::snprintf(number, sizeof number, "%02d", ++shots_);
    const std::string path = outFolder_ + "/" + prefix_ + "-" + number + "-" + FileSafe(what) + ".png";
    if (!shot.save(QString::fromStdString(path))) Fail("could not write " + path);
  }

  // Checks the windows one step opened: each frame as the X server has it.
  void Check(const std::string& step, const std::vector<QWidget*>& opened) {
    std::vector<std::pair<QWidget*, QRect>> group;
    for (QWidget* w : opened) {
      const XFrame x = FrameFromX(w);
      const QRect f = x.known ? x.rect : w->frameGeometry();
      const QRect area = (w->screen() != nullptr ? w->screen() : QGuiApplication::primaryScreen())->availableGeometry();
      std::printf("window %s [%s] \"%s\" frame %s\n", prefix_.c_str(), step.c_str(), Title(w).c_str(),
                  RectText(f).c_str());
      if (!x.known) Fail("\"" + Title(w) + "\": the X server does not tell its frame");
      if (!x.framed) Fail("\"" + Title(w) + "\" got no frame from the window manager");
      if (!area.contains(f)) {
        Fail("\"" + Title(w) + "\" frame " + RectText(f) + " leaves the screen's area " + RectText(area));
      }
      Grab(w, f, step + " " + Title(w));
      if (!IsMain(w)) group.emplace_back(w, f);
    }
    for (size_t i = 0; i < group.size(); ++i) {
      for (size_t j = i + 1; j < group.size(); ++j) {
        const QRect a = group[i].second, b = group[j].second;
        if (!a.intersects(b)) continue;
        const QRect area = group[i].first->screen()->availableGeometry();
        bool room = false;
        for (size_t k : {i, j}) {
          std::vector<QRect> others;
          for (size_t m = 0; m < group.size(); ++m) {
            if (m != k) others.push_back(group[m].second);
          }
          room = room || RoomFor(group[k].second, others, area);
        }
        if (room) {
          Fail("\"" + Title(group[i].first) + "\" " + RectText(a) + " and \"" + Title(group[j].first) + "\" " +
               RectText(b) + " overlap though the screen has room for both");
        }
      }
    }
  }

  static void Dismiss(QWidget* w) {
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
      QAbstractButton* button = box->escapeButton();
      if (button == nullptr) button = box->defaultButton();
      if (button == nullptr && !box->buttons().isEmpty()) button = box->buttons().first();
      if (button != nullptr) {
        button->click();
        return;
      }
    }
    if (auto* dialog = qobject_cast<QDialog*>(w)) {
      dialog->reject();
      if (dialog->isVisible()) dialog->close();
      return;
    }
    w->close();
  }

  std::vector<QWidget*> NewWindows() const {
    std::vector<QWidget*> out;
    for (QWidget* w : ShownWindows()) {
      if (before_.count(w) == 0) out.push_back(w);
    }
    return out;
  }

  void Remember() {
    before_.clear();
    for (QWidget* w : ShownWindows()) before_.insert(w);
  }

  void NextStep() {
    lastSeen_.clear();
    stableMs_ = 0;
    waitedMs_ = 0;
    if (stepIndex_ >= steps_.size()) {
      Finish();
      return;
    }
    const Step& s = steps_[stepIndex_];
    if (s.alreadyOpen != nullptr && WindowTitled(s.alreadyOpen) != nullptr) {
      std::printf("step %s [%s]: already open with the file\n", prefix_.c_str(), s.name.c_str());
      ++stepIndex_;
      NextStep();
      return;
    }
    Remember();
    phase_ = Phase::Opening;
    offered_ = true;
    QTimer::singleShot(0, this, [this, open = s.open] { offered_ = open(); });
  }

  void Finish() {
    phase_ = Phase::Done;
    timer_.stop();
    std::printf("tour %s: %d windows, %d faults\n", prefix_.c_str(), shots_, failures_);
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(failures_ == 0 ? 0 : 1);
  }

  void Poll() {
    waitedMs_ += kPollMs;
    switch (phase_) {
      case Phase::Start: {
        QWidget* main = MainWindow();
        // The file named on the command line opens on the main window's first ticks.
        if (main == nullptr || !Settled() || waitedMs_ < 3000) {
          if (waitedMs_ > kStartTimeoutMs) {
            Fail("the program did not settle after start-up");
            Finish();
          }
          return;
        }
        Check("start", ShownWindows());
        BuildSteps();
        stepIndex_ = 0;
        NextStep();
        return;
      }
      case Phase::Opening: {
        const Step& s = steps_[stepIndex_];
        if (!Settled() && waitedMs_ < kStepTimeoutMs) return;
        const std::vector<QWidget*> opened = NewWindows();
        if (opened.empty()) {
          if (waitedMs_ < 2000) return;
          if (s.act) {
            // A step that acts on what is already shown (a page, the waterfall).
            s.act({});
            ++stepIndex_;
            NextStep();
            return;
          }
          if (!offered_) {
            std::printf("step %s [%s]: not offered for this file\n", prefix_.c_str(), s.name.c_str());
          } else {
            Fail("step \"" + s.name + "\" opened no window");
          }
          ++stepIndex_;
          NextStep();
          return;
        }
        Check(s.name, opened);
        if (s.act && s.act(opened)) {
          // The step goes on with the windows its action opens.
          Remember();
          lastSeen_.clear();
          waitedMs_ = 0;
          return;
        }
        for (auto it = opened.rbegin(); it != opened.rend(); ++it) Dismiss(*it);
        phase_ = Phase::Closing;
        waitedMs_ = 0;
        return;
      }
      case Phase::Closing: {
        bool gone = true;
        for (QWidget* w : ShownWindows()) gone = gone && before_.count(w) != 0;
        if (!gone && waitedMs_ < kStepTimeoutMs) {
          // A window that asked something on closing is answered as Esc would.
          if (waitedMs_ % 1000 == 0) {
            for (QWidget* w : ShownWindows()) {
              if (before_.count(w) == 0) Dismiss(w);
            }
          }
          return;
        }
        if (!gone) Fail("the windows of step \"" + steps_[stepIndex_].name + "\" did not close");
        ++stepIndex_;
        NextStep();
        return;
      }
      case Phase::Done:
        return;
    }
  }

  // False when the menu item is not there or greyed: the command is not offered for this file.
  static bool Trigger(QWidget* window, const char* item) {
    QAction* a = MenuItem(window, item);
    if (a == nullptr || !a->isEnabled()) return false;
    a->trigger();
    return true;
  }

  void PageSteps() {
    QWidget* main = MainWindow();
    QTabBar* tabs = nullptr;
    for (QTabBar* t : main->findChildren<QTabBar*>()) {
      if (t->window() == main && (tabs == nullptr || t->count() > tabs->count())) tabs = t;
    }
    if (tabs == nullptr) return;
    for (int i = 0; i < tabs->count(); ++i) {
      const std::string page = "page " + tabs->tabText(i).simplified().toStdString();
      steps_.push_back(Step{page, [tabs, i] {
                              // In front, so its picture shows the page, not the windows over it.
                              MainWindow()->raise();
                              tabs->setCurrentIndex(i);
                              return true;
                            }, nullptr,
                            [this, page](const std::vector<QWidget*>&) {
                              Check(page, {MainWindow()});
                              return false;
                            }});
    }
    steps_.push_back(Step{"first page", [tabs] {
                            tabs->setCurrentIndex(0);
                            return true;
                          }, nullptr,
                          [](const std::vector<QWidget*>&) { return false; }});
  }

  void BuildSteps() {
    const std::string file = Env("VANTOREL_GUI_CHECK_FILE", "");
    PageSteps();
    steps_.push_back(Step{"File Parameters", [] { return Trigger(MainWindow(), "Display File Parameters"); },
                          "File Parameters", {}});
    steps_.push_back(Step{"count-rate chart", [] { return Trigger(MainWindow(), "Count Rate Chart"); },
                          "Count Rate Chart", {}});
    steps_.push_back(Step{"waterfall",
                          [] {
                            QWidget* chart = WindowTitled("Count Rate Chart");
                            return chart != nullptr && Trigger(chart, "Display Waterfall Plot");
                          },
                          nullptr,
                          [this](const std::vector<QWidget*>& opened) {
                            if (!opened.empty()) return false;  // a message instead of the image
                            if (QWidget* chart = WindowTitled("Waterfall")) {
                              Check("waterfall", {chart});
                              Trigger(chart, "Display Waterfall Plot");
                            }
                            return false;
                          }});
    steps_.push_back(Step{"Detectors",
                          [] {
                            QWidget* chart = WindowTitled("Count Rate Chart");
                            if (chart == nullptr) return false;
                            for (QAbstractButton* b : chart->findChildren<QAbstractButton*>()) {
                              if (b->text().contains(QStringLiteral("Detector")) && b->isVisible()) {
                                b->click();
                                return true;
                              }
                            }
                            return false;
                          },
                          "Detectors", {}});
    steps_.push_back(Step{"Batch Processor", [] { return Trigger(MainWindow(), "Batch Processor"); }, nullptr,
                          [file](const std::vector<QWidget*>& opened) {
                            for (QWidget* w : opened) {
                              if (auto* d = qobject_cast<QFileDialog*>(w)) {
                                // The file the tour opened, chosen as a user picks it.
                                d->selectFile(QString::fromStdString(file));
                                static_cast<QDialog*>(d)->accept();
                                return true;
                              }
                            }
                            return false;
                          }});
    steps_.push_back(Step{"save dialog", [] { return Trigger(MainWindow(), "Save as Integer CHN"); }, nullptr, {}});
    steps_.push_back(Step{"preferences", [] { return Trigger(MainWindow(), "Advanced User Preferences"); }, nullptr, {}});
    steps_.push_back(Step{"colour preferences", [] { return Trigger(MainWindow(), "Color Preferences"); }, nullptr, {}});
    steps_.push_back(Step{"marker-line calculator",
                          [] { return Trigger(MainWindow(), "Display Vertical Marker Line"); }, nullptr, {}});
    steps_.push_back(Step{"normalise dialog",
                          [] {
                            Trigger(MainWindow(), "Copy Primary Spectrum to Second Spectrum");
                            return Trigger(MainWindow(), "Normalize Second Spectrum");
                          },
                          nullptr, {}});
  }

  QTimer timer_;
  Phase phase_ = Phase::Start;
  std::vector<Step> steps_;
  size_t stepIndex_ = 0;
  std::set<QWidget*> before_;
  std::vector<std::string> lastSeen_;
  int stableMs_ = 0;
  int waitedMs_ = 0;
  int shots_ = 0;
  int failures_ = 0;
  bool offered_ = true;
  std::string outFolder_, prefix_;
};

void StartTour() { new Tour(); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartTour)
