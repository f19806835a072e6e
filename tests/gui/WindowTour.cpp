// A tour of the program's windows on a real X server with a window manager, loaded into the
// unchanged program (LD_PRELOAD) by scripts/gui-check.  It waits for the file named on the command
// line to open, then opens every top-level window the way a user does (menu items, tabs, buttons),
// waits until the window manager has framed each one, and checks that
//  - every frame lies inside the screen's available area, and
//  - no window hides another window that opened with it, unless the screen had no room to keep
//    them apart (the main window, open all along, is not counted).
// Inside every window it checks and on every page of the main window it opens, it also fails
//  - a window whose controls lie under a window stacked above it (windows opened together may
//    overlap where the screen had no room; the main window is checked by its tab pages, which no
//    window may cover once the main window is in front, and every window must then keep a part
//    the user can click),
//  - two sibling controls whose rectangles overlap (a control inside a group box below its title
//    excepted),
//  - a label, button or check box whose text is wider (or, wrapped, taller) than its space, and a
//    shown entry of a list or tree (file list, side bar) whose text is cut,
//  - a menu item it names that is absent, or greyed unless listed as greyed for the file.
// It writes a PNG of each window (frame included, as the screen shows it) into the folder
// VANTOREL_GUI_CHECK_OUT with the prefix VANTOREL_GUI_CHECK_NAME, prints one line per window and
// each fault, and ends the program: exit status 0 when nothing failed, 1 otherwise.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegion>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolBar>
#include <QTreeView>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <map>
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

// The X client windows from the bottom of the stack to its top, as the window manager keeps them.
std::vector<unsigned long> StackingOrder() {
  QProcess p;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("LD_PRELOAD"));
  p.setProcessEnvironment(environment);
  p.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
  std::vector<unsigned long> out;
  if (!p.waitForFinished(5000)) return out;
  const std::string text = p.readAllStandardOutput().toStdString();
  for (size_t at = text.find("0x"); at != std::string::npos; at = text.find("0x", at + 2)) {
    out.push_back(std::strtoul(text.c_str() + at, nullptr, 16));
  }
  return out;
}

QRect GlobalRect(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// A text as shown: "&&" is an ampersand, a single '&' marks the shortcut letter and is not drawn.
QString Shown(QString text) {
  text.replace(QLatin1String("&&"), QString(QChar(1)));
  text.remove(QLatin1Char('&'));
  text.replace(QChar(1), QLatin1Char('&'));
  return text;
}

std::string Describe(const QWidget* w) {
  QString text;
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) text = Shown(b->text());
  else if (auto* l = qobject_cast<const QLabel*>(w)) text = l->text();
  else if (auto* g = qobject_cast<const QGroupBox*>(w)) text = g->title();
  std::string out = w->metaObject()->className();
  text = text.simplified();
  if (!text.isEmpty()) out += " \"" + text.left(48).toStdString() + "\"";
  else if (!w->objectName().isEmpty()) out += " " + w->objectName().toStdString();
  const QRect r = GlobalRect(w);
  return out + " " + RectText(r);
}

// What a user works with or reads: what no other window may cover.
bool IsControl(const QWidget* w) {
  return qobject_cast<const QAbstractButton*>(w) != nullptr || qobject_cast<const QLabel*>(w) != nullptr ||
         qobject_cast<const QLineEdit*>(w) != nullptr || qobject_cast<const QComboBox*>(w) != nullptr ||
         qobject_cast<const QAbstractSpinBox*>(w) != nullptr || qobject_cast<const QAbstractSlider*>(w) != nullptr ||
         qobject_cast<const QAbstractScrollArea*>(w) != nullptr || qobject_cast<const QTabBar*>(w) != nullptr;
}

void CollectControls(const QWidget* parent, std::vector<const QWidget*>& out) {
  for (const QObject* o : parent->children()) {
    const auto* w = qobject_cast<const QWidget*>(o);
    if (w == nullptr || w->isWindow() || !w->isVisible() || w->width() <= 0 || w->height() <= 0) continue;
    if (IsControl(w)) {
      out.push_back(w);
    } else {
      CollectControls(w, out);
    }
  }
}

// The controls of `window`; of the main window, its menu bar, its tab bar and the page shown.
std::vector<const QWidget*> Controls(const QWidget* window) {
  std::vector<const QWidget*> out;
  if (!IsMain(window)) {
    CollectControls(window, out);
    return out;
  }
  for (const QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisible() || w->window() != window) continue;
    if (w->inherits("MainTabPage")) CollectControls(w, out);
    else if (qobject_cast<const QMenuBar*>(w) != nullptr) out.push_back(w);
    else if (qobject_cast<const QTabBar*>(w) != nullptr && w->parentWidget() != nullptr &&
             !w->parentWidget()->inherits("MainTabPage"))
      out.push_back(w);
  }
  return out;
}

// The children of these are the parts of one control, laid out by Qt itself.
bool Composite(const QWidget* w) {
  return qobject_cast<const QAbstractScrollArea*>(w) != nullptr || qobject_cast<const QComboBox*>(w) != nullptr ||
         qobject_cast<const QAbstractSpinBox*>(w) != nullptr || qobject_cast<const QTabWidget*>(w) != nullptr ||
         qobject_cast<const QTabBar*>(w) != nullptr || qobject_cast<const QLineEdit*>(w) != nullptr ||
         qobject_cast<const QToolBar*>(w) != nullptr || qobject_cast<const QMenuBar*>(w) != nullptr;
}

// A group box and a sibling control that lies inside its frame, clear of its title's text, or
// outside its frame and title altogether, do not collide.
bool GroupAllows(const QWidget* group, const QWidget* control) {
  const auto* box = qobject_cast<const QGroupBox*>(group);
  if (box == nullptr) return false;
  QStyleOptionGroupBox option;
  option.initFrom(box);
  option.text = box->title();
  option.lineWidth = 1;
  option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  const QPoint at = box->geometry().topLeft();
  const QRect frame = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, box).translated(at);
  // The title's text: the style's title rectangle less the padding it adds around the text
  QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box).translated(at);
  const int pad = std::max(0, title.height() - QFontMetrics(box->font()).height());
  // (its last row, the foot of the descenders, may touch what stands below it).
  title.adjust(0, pad / 2, 0, -(pad - pad / 2) - 1);
  const QRect c = control->geometry();
  if (!box->title().isEmpty() && c.intersects(title)) return false;
  return frame.contains(c) || !c.intersects(frame);
}

void SiblingOverlaps(const QWidget* parent, std::vector<std::string>& faults) {
  std::vector<const QWidget*> kids;
  for (const QObject* o : parent->children()) {
    const auto* w = qobject_cast<const QWidget*>(o);
    if (w == nullptr || w->isWindow() || !w->isVisible() || w->width() <= 0 || w->height() <= 0) continue;
    if (w->objectName().startsWith(QLatin1String("qt_"))) continue;
    kids.push_back(w);
  }
  // Controls and group boxes; a drawing surface or a page under the controls is their ground.
  const auto counted = [](const QWidget* w) {
    return (IsControl(w) || qobject_cast<const QGroupBox*>(w) != nullptr) && w->width() > 1 && w->height() > 1;
  };
  if (!Composite(parent)) {
    for (size_t i = 0; i < kids.size(); ++i) {
      for (size_t j = i + 1; j < kids.size(); ++j) {
        const QWidget *a = kids[i], *b = kids[j];
        if (!counted(a) || !counted(b)) continue;
        if (!a->geometry().intersects(b->geometry()) || GroupAllows(a, b) || GroupAllows(b, a)) continue;
        faults.push_back(Describe(a) + " and " + Describe(b) + " overlap");
      }
    }
  }
  for (const QWidget* w : kids) SiblingOverlaps(w, faults);
}

int WidestLine(const QFontMetrics& metrics, const QString& text) {
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, metrics.horizontalAdvance(line));
  return widest;
}

// Why the text of `w` does not show whole, or nothing when it does.
std::string CutText(const QWidget* w) {
  const QFontMetrics metrics(w->font());
  if (const auto* label = qobject_cast<const QLabel*>(w)) {
    if (label->text().isEmpty() || label->textFormat() == Qt::MarkdownText) return {};
    const int m = label->margin();
    const QRect space = label->contentsRect().adjusted(m, m, -m, -m);
    QSize need;
    if (Qt::mightBeRichText(label->text()) && label->textFormat() != Qt::PlainText) {
      QTextDocument doc;
      doc.setDefaultFont(label->font());
      doc.setDocumentMargin(0);
      doc.setHtml(label->text());
      if (label->wordWrap()) doc.setTextWidth(space.width());
      need = QSize(static_cast<int>(std::ceil(doc.idealWidth())), static_cast<int>(std::ceil(doc.size().height())));
    } else if (label->wordWrap()) {
      need = metrics.boundingRect(QRect(0, 0, space.width(), 1 << 20), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                                  label->text())
                 .size();
    } else {
      need = QSize(WidestLine(metrics, label->text()), metrics.height() * (label->text().count(QLatin1Char('\n')) + 1));
    }
    if (need.width() > space.width() || need.height() > space.height()) {
      return "needs " + std::to_string(need.width()) + "x" + std::to_string(need.height()) + ", has " +
             std::to_string(space.width()) + "x" + std::to_string(space.height());
    }
    return {};
  }
  const auto* button = qobject_cast<const QAbstractButton*>(w);
  if (button == nullptr || button->text().isEmpty()) return {};
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  option.icon = button->icon();
  option.iconSize = button->iconSize();
  QStyle::SubElement element;
  if (qobject_cast<const QPushButton*>(button) != nullptr) element = QStyle::SE_PushButtonContents;
  else if (qobject_cast<const QCheckBox*>(button) != nullptr) element = QStyle::SE_CheckBoxContents;
  else if (qobject_cast<const QRadioButton*>(button) != nullptr) element = QStyle::SE_RadioButtonContents;
  else return {};
  const QRect space = button->style()->subElementRect(element, &option, button);
  const QString text = Shown(button->text());
  int width = WidestLine(metrics, text);
  if (!button->icon().isNull()) width += button->iconSize().width() + 4;
  const int height = metrics.height() * static_cast<int>(text.count(QLatin1Char('\n')) + 1);
  if (width > space.width() || height > button->height()) {
    return "needs " + std::to_string(width) + "x" + std::to_string(height) + ", has " + std::to_string(space.width()) +
           "x" + std::to_string(std::min(space.height(), button->height()));
  }
  return {};
}

// The shown entries of a list or tree whose text the entry's room cuts short.
void CutEntries(const QAbstractItemView* view, std::vector<std::string>& faults) {
  const QAbstractItemModel* model = view->model();
  if (model == nullptr || view->itemDelegate() == nullptr) return;
  const QRect port = view->viewport()->rect();
  const QModelIndex root = view->rootIndex();
  const auto* tree = qobject_cast<const QTreeView*>(view);
  QStyleOptionViewItem option;
  option.initFrom(view->viewport());
  option.font = view->font();
  option.fontMetrics = QFontMetrics(view->font());
  const int icon = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
  option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(icon, icon);
  option.decorationPosition = QStyleOptionViewItem::Left;
  option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  option.features = QStyleOptionViewItem::HasDisplay;
  const int rows = std::min(model->rowCount(root), 500);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < model->columnCount(root); ++c) {
      if (tree != nullptr && tree->isColumnHidden(c)) continue;
      const QModelIndex index = model->index(r, c, root);
      if (tree != nullptr && tree->isRowHidden(r, root)) break;
      const QRect rect = view->visualRect(index);
      const QString text = index.data(Qt::DisplayRole).toString();
      if (text.isEmpty() || !rect.isValid() || !rect.intersects(port)) continue;
      const QRect shown = rect & port;
      // The text's own lines, measured (not the entry's size hint), within the entry's margins.
      const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
      int extra = 2 * margin;
      if (index.data(Qt::DecorationRole).isValid()) extra += option.decorationSize.width() + 2 * margin;
      const bool wraps = view->property("wordWrap").toBool();
      const int flags = wraps ? int(Qt::TextWordWrap) : 0;
      const QRect lines = option.fontMetrics.boundingRect(QRect(0, 0, wraps ? rect.width() - extra : 1 << 20, 1 << 20),
                                                          flags, text);
      const QSize need(lines.width() + extra, lines.height());
      // Where the text stands in its entry: an entry wider than the part shown may put it out of view.
      const Qt::Alignment align = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask;
      int left = rect.left();
      if (align & Qt::AlignHCenter) left = rect.left() + (rect.width() - need.width()) / 2;
      else if (align & Qt::AlignRight) left = rect.right() + 1 - need.width();
      const bool outside = left < shown.left() || left + need.width() > shown.right() + 1;
      if (need.width() > shown.width() || need.height() > shown.height() || outside) {
        faults.push_back(std::string(view->metaObject()->className()) + " " + view->objectName().toStdString() +
                         " entry \"" + text.left(48).toStdString() + "\" needs " + std::to_string(need.width()) + "x" +
                         std::to_string(need.height()) + ", has " + std::to_string(shown.width()) + "x" +
                         std::to_string(shown.height()));
      }
    }
  }
}

// The faults inside one window: overlapping siblings, cut texts and entries.
std::vector<std::string> InsideFaults(const QWidget* window) {
  std::vector<std::string> faults;
  SiblingOverlaps(window, faults);
  for (const QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisible() || w->window() != window) continue;
    const std::string cut = CutText(w);
    if (!cut.empty()) faults.push_back(Describe(w) + " cut: " + cut);
    if (const auto* view = qobject_cast<const QAbstractItemView*>(w)) CutEntries(view, faults);
  }
  return faults;
}

// The windows a click on the main window may put behind it: the count-rate chart, which no
// screen has room for beside the main window's pages.
bool YieldsToMain(const QWidget* w) { return w->windowTitle().contains(QLatin1String("Count Rate Chart")); }

// Menu items that are greyed, as they should be, for a file the tour opens.
bool ListedGreyed(const std::string& file, const std::string& item) {
  static const std::pair<const char*, const char*> kGreyed[] = {
      // A single spectrum has no count-rate chart.
      {"VABCD_M001_Cs137.n42", "Count Rate Chart"},
  };
  for (const auto& [name, text] : kGreyed) {
    if (item == text && file.size() >= std::strlen(name) && file.compare(file.size() - std::strlen(name), std::string::npos, name) == 0)
      return true;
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
    char number[16];
    std::snprintf(number, sizeof number, "%02d", ++shots_);
    const std::string path = outFolder_ + "/" + prefix_ + "-" + number + "-" + FileSafe(what) + ".png";
    if (!shot.save(QString::fromStdString(path))) Fail("could not write " + path);
  }

  // A fault found inside a window is told once, however many steps show it again.
  void FailOnce(const std::string& text) {
    if (toldInside_.insert(text).second) Fail(text);
  }

  // Whether the screen had room to keep `a` and `b` apart from each other and the other windows
  // (the main window, under every window it opens, aside).
  static bool RoomApart(QWidget* a, QWidget* b, const std::vector<QWidget*>& shown, std::map<QWidget*, QRect>& frames) {
    const QRect area = a->screen()->availableGeometry();
    for (QWidget* moving : {a, b}) {
      std::vector<QRect> others;
      for (QWidget* w : shown) {
        if (w != moving && !IsMain(w)) others.push_back(frames[w]);
      }
      if (RoomFor(frames[moving], others, area)) return true;
    }
    return false;
  }

  // No window stacked above one the step opened covers that window's controls; on a page of the
  // main window, brought in front, none covers the page, and each window keeps a part to click.
  void CheckStacking(const std::vector<QWidget*>& opened, bool page) {
    const std::vector<unsigned long> order = StackingOrder();
    const auto level = [&order](const QWidget* w) {
      const auto it = std::find(order.begin(), order.end(), static_cast<unsigned long>(w->winId()));
      return it == order.end() ? -1 : static_cast<int>(it - order.begin());
    };
    const std::vector<QWidget*> shown = ShownWindows();
    std::map<QWidget*, QRect> frames;
    for (QWidget* w : shown) {
      const XFrame x = FrameFromX(w);
      frames[w] = x.known ? x.rect : w->frameGeometry();
    }
    for (QWidget* w : opened) {
      if (IsMain(w) != page) continue;
      const int mine = level(w);
      if (mine < 0) {
        Fail("\"" + Title(w) + "\" is missing from the window manager's stacking order");
        continue;
      }
      const std::vector<const QWidget*> controls = Controls(w);
      for (QWidget* v : shown) {
        if (v == w || level(v) <= mine) continue;
        const QRect over = frames[v];
        const QWidget* hidden = nullptr;
        for (const QWidget* c : controls) {
          if (GlobalRect(c).intersects(over)) {
            hidden = c;
            break;
          }
        }
        if (hidden == nullptr) continue;
        if (!IsMain(w) && !IsMain(v) && !RoomApart(w, v, shown, frames)) continue;
        Fail("\"" + Title(w) + "\" lies under \"" + Title(v) + "\" " + RectText(over) + ", which covers its " +
             Describe(hidden));
      }
    }
    if (!page) return;
    // The main window, brought in front by a click, stays behind the other windows (the chart
    // aside, which yields to it), and covers none of their controls.
    QWidget* main = MainWindow();
    for (QWidget* v : shown) {
      if (IsMain(v) || main == nullptr || level(v) > level(main) || YieldsToMain(v)) continue;
      for (const QWidget* c : Controls(v)) {
        if (!GlobalRect(c).intersects(frames[main])) continue;
        Fail("\"" + Title(v) + "\" lies under the main window brought in front, which covers its " + Describe(c));
        break;
      }
    }
    for (QWidget* v : shown) {
      if (IsMain(v)) continue;
      QRegion visible(frames[v]);
      for (QWidget* u : shown) {
        if (u != v && level(u) > level(v)) visible -= QRegion(frames[u]);
      }
      bool reachable = false;
      for (const QRect& r : visible) reachable = reachable || (r.width() >= 16 && r.height() >= 16);
      if (!reachable) Fail("\"" + Title(v) + "\" lies wholly under other windows: no click reaches it");
    }
  }

  // Checks the windows one step opened: each frame as the X server has it, what lies above each
  // and what is inside it (the main window's on its pages).
  void Check(const std::string& step, const std::vector<QWidget*>& opened, bool page = false) {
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
    CheckStacking(opened, page);
    for (QWidget* w : opened) {
      if (IsMain(w) != page) continue;
      for (const std::string& fault : InsideFaults(w)) FailOnce("\"" + Title(w) + "\": " + fault);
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
        // The whole screen as the file left it.
        Grab(main, main->screen()->geometry(), "screen");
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

  // False when the menu item is not there or greyed: the command is not offered.  A missing item
  // fails, and so does a greyed one unless it is listed as greyed for the file.
  bool Trigger(QWidget* window, const char* item) {
    QAction* a = MenuItem(window, item);
    if (a == nullptr) {
      Fail("\"" + (window != nullptr ? Title(window) : std::string("?")) + "\" has no menu item \"" + item + "\"");
      return false;
    }
    if (!a->isEnabled()) {
      if (!ListedGreyed(file_, item)) Fail("menu item \"" + std::string(item) + "\" is greyed");
      return false;
    }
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
                              // In front, as a click on it brings it, so that its picture shows the page.
                              // Through the window manager, as a click on it does (the program's
                              // own raise() is another thing).
                              MainWindow()->activateWindow();
                              tabs->setCurrentIndex(i);
                              return true;
                            }, nullptr,
                            [this, page](const std::vector<QWidget*>&) {
                              Check(page, {MainWindow()}, true);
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
    file_ = file;
    PageSteps();
    steps_.push_back(Step{"File Parameters", [this] { return Trigger(MainWindow(), "Display File Parameters"); },
                          "File Parameters", {}});
    steps_.push_back(Step{"count-rate chart", [this] { return Trigger(MainWindow(), "Count Rate Chart"); },
                          "Count Rate Chart", {}});
    steps_.push_back(Step{"waterfall",
                          [this] {
                            QWidget* chart = WindowTitled("Count Rate Chart");
                            if (chart == nullptr) return false;
                            // The user clicks the chart first: it may lie under the main window.
                            chart->raise();
                            chart->activateWindow();
                            return Trigger(chart, "Display Waterfall Plot");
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
    steps_.push_back(Step{"Batch Processor", [this] { return Trigger(MainWindow(), "Batch Processor"); }, nullptr,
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
    steps_.push_back(Step{"save dialog", [this] { return Trigger(MainWindow(), "Save as Integer CHN"); }, nullptr, {}});
    // Once opened with its title bar above the screen after a save had been cancelled.
    steps_.push_back(Step{"batch file dialog after a cancelled save",
                          [this] { return Trigger(MainWindow(), "Batch Processor"); }, nullptr, {}});
    steps_.push_back(Step{"preferences", [this] { return Trigger(MainWindow(), "Advanced User Preferences"); }, nullptr, {}});
    steps_.push_back(Step{"colour preferences", [this] { return Trigger(MainWindow(), "Color Preferences"); }, nullptr, {}});
    steps_.push_back(Step{"marker-line calculator",
                          [this] { return Trigger(MainWindow(), "Display Vertical Marker Line"); }, nullptr, {}});
    steps_.push_back(Step{"normalise dialog",
                          [this] {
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
  std::string outFolder_, prefix_, file_;
  std::set<std::string> toldInside_;
};

void StartTour() { new Tour(); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartTour)
