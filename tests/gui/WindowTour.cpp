// A tour of the program's windows on a real X server with a window manager, loaded into the
// unchanged program (LD_PRELOAD) by scripts/gui-check.  It waits for the file named on the command
// line to open (answering a warning its load raises as a user would), steps a file of several
// records twice with ">", then opens every top-level window the way a user does (menu items, tabs,
// buttons), keeping open those a user keeps open (File Parameters, the count-rate chart, the
// marker-line calculator) so that they meet the later steps' windows, waits until the window
// manager has framed each one, and checks that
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
//  - a menu item it names that is absent, or greyed unless listed as greyed for the file,
//  - windows that raise one another over and over (the window manager's stacking coming back to
//    an earlier order again and again in one step): such a loop never settles, or only by chance,
//  - a window over one of the main window's controls a user works a file with (where the screen
//    had room elsewhere; a window that opened with the file at all), and a window left open from
//    an earlier step that moved while the step's windows came and went,
//  - a record step that opens a window or does not show the next record.
// It writes a PNG of each window (frame included, as the screen shows it) into the folder
// VANTOREL_GUI_CHECK_OUT with the prefix VANTOREL_GUI_CHECK_NAME, prints one line per window and
// each fault, and ends the program: exit status 0 when nothing failed, 1 otherwise.
#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QStyleOptionComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegion>
#include <QScreen>
#include <QScrollBar>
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
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// A step that has not settled after this long has failed (a hang, not a slow machine): the tour
// never waits on time otherwise.
constexpr int kStepTimeoutMs = 240000;
// The property the program's placement gives a shown window once it stands where its frame puts
// it (platform/qt/ScreenPlacement.h).
constexpr char kPlacedProperty[] = "placedByItsFrame";
// ... and the frame that placement gave it.
constexpr char kPlannedFrameProperty[] = "placementFrame";
// Returns of the window manager's stacking to an order it had before in the same step that make
// a raise loop: windows (or the program and the window manager) raising one another over and over
// for as long as they are shown.  Windows that settle come back to an earlier order a few times.
constexpr int kRaiseLoopReturns = 50;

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


// What the X server says, not what the program believes: the frame the window manager put
// around `w` (the window's top ancestor below the root), whether there is one, and whether the
// window is mapped.  Asked over the program's own X connection.
struct XFrame {
  QRect rect;
  QRect client;
  bool framed = false;
  bool known = false;
  bool mapped = false;
};

xcb_connection_t* XConnection() {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_window_t XRoot() {
  xcb_connection_t* c = XConnection();
  return c != nullptr ? xcb_setup_roots_iterator(xcb_get_setup(c)).data->root : 0;
}

xcb_atom_t XAtom(const char* name) {
  xcb_connection_t* c = XConnection();
  if (c == nullptr) return XCB_ATOM_NONE;
  xcb_intern_atom_reply_t* r =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = r != nullptr ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  std::free(r);
  return atom;
}

XFrame FrameFromX(const QWidget* w) {
  XFrame f;
  xcb_connection_t* c = XConnection();
  if (c == nullptr || !w->testAttribute(Qt::WA_WState_Created)) return f;
  const auto client = static_cast<xcb_window_t>(w->winId());
  if (auto* a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, client), nullptr)) {
    f.mapped = a->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(a);
  }
  if (auto* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, client), nullptr)) {
    if (auto* t = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, client, g->root, 0, 0), nullptr)) {
      f.client = QRect(t->dst_x, t->dst_y, g->width, g->height);
      std::free(t);
    }
    std::free(g);
  }
  xcb_window_t id = client;
  for (int depth = 0; depth < 8; ++depth) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, id), nullptr);
    if (tree == nullptr) return f;
    const xcb_window_t root = tree->root, parent = tree->parent;
    std::free(tree);
    if (parent == root || parent == 0) break;
    id = parent;
    f.framed = true;
  }
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
  if (g == nullptr) return f;
  // The frame's outer corner on the root, its border included.
  xcb_translate_coordinates_reply_t* t =
      xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, g->root, 0, 0), nullptr);
  if (t != nullptr) {
    const int border = g->border_width;
    f.rect = QRect(t->dst_x - border, t->dst_y - border, g->width + 2 * border, g->height + 2 * border);
    f.known = true;
    std::free(t);
  }
  std::free(g);
  return f;
}

// Could `moving` stand somewhere inside `area` clear of every rectangle of `others`?
// The first place inside `area` where `moving` overlaps none of `others`.
std::optional<QRect> RoomAt(const QRect& moving, const std::vector<QRect>& others, const QRect& area) {
  if (moving.width() > area.width() || moving.height() > area.height()) return std::nullopt;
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
      if (clear) return at;
    }
  }
  return std::nullopt;
}

bool RoomFor(const QRect& moving, const std::vector<QRect>& others, const QRect& area) {
  return RoomAt(moving, others, area).has_value();
}

// The X client windows from the bottom of the stack to its top, as the window manager keeps them.
std::vector<unsigned long> StackingOrder() {
  std::vector<unsigned long> out;
  xcb_connection_t* c = XConnection();
  if (c == nullptr) return out;
  static const xcb_atom_t atom = XAtom("_NET_CLIENT_LIST_STACKING");
  xcb_get_property_reply_t* r =
      xcb_get_property_reply(c, xcb_get_property(c, 0, XRoot(), atom, XCB_ATOM_WINDOW, 0, 4096), nullptr);
  if (r == nullptr) return out;
  const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(r));
  out.assign(ids, ids + xcb_get_property_value_length(r) / static_cast<int>(sizeof(xcb_window_t)));
  std::free(r);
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
      // An entry cut by the top or bottom edge of a list that scrolls is whole once scrolled to: its
      // height is judged on the entry itself, its width on what the view shows of it.
      if (need.width() > shown.width() || need.height() > rect.height() || outside) {
        faults.push_back(std::string(view->metaObject()->className()) + " " + view->objectName().toStdString() +
                         " entry \"" + text.left(48).toStdString() + "\" needs " + std::to_string(need.width()) + "x" +
                         std::to_string(need.height()) + ", has " + std::to_string(shown.width()) + "x" +
                         std::to_string(shown.height()));
      }
    }
  }
}

std::string Needs(int width, int height, int hasWidth, int hasHeight) {
  return "needs " + std::to_string(width) + "x" + std::to_string(height) + ", has " + std::to_string(hasWidth) + "x" +
         std::to_string(hasHeight);
}

// Why a group box's title, a tab's text, a combo box's or a line edit's shown text does not show
// whole, or nothing when it does.
std::string CutControlText(const QWidget* w) {
  const QFontMetrics metrics(w->font());
  if (const auto* box = qobject_cast<const QGroupBox*>(w)) {
    if (box->title().isEmpty()) return {};
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (box->isCheckable()) option.subControls |= QStyle::SC_GroupBoxCheckBox;
    const QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    const int need = metrics.horizontalAdvance(Shown(box->title()));
    // The title as drawn: its rectangle within the box.
    const int room = std::min(title.right(), box->rect().right()) - std::max(title.left(), 0) + 1;
    if (need > room) return Needs(need, metrics.height(), room, title.height());
    return {};
  }
  if (const auto* tabs = qobject_cast<const QTabBar*>(w)) {
    for (int i = 0; i < tabs->count(); ++i) {
      if (!tabs->isTabVisible(i)) continue;
      const QString text = Shown(tabs->tabText(i));
      const QRect rect = tabs->tabRect(i);
      const int need = metrics.horizontalAdvance(text.trimmed());
      if (need > rect.width() || rect.right() > tabs->width() - 1 || rect.left() < 0)
        return "tab \"" + text.simplified().toStdString() + "\" " + Needs(need, metrics.height(), rect.width(), rect.height()) +
               (rect.right() > tabs->width() - 1 ? " (past the bar's end)" : "");
    }
    return {};
  }
  if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
    if (combo->currentText().isEmpty()) return {};
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.currentText = combo->currentText();
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    if (combo->objectName() == QLatin1String("lookInCombo") && qobject_cast<const QFileDialog*>(combo->window()) != nullptr) {
      // A file dialog's folder list draws the folder's path shortened in its middle to the room
      // beside the icon, as long as the user's folders are: what must show is the folder's own name.
      const QString path = combo->currentText();
      const QString name = path.section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
      const int room = field.width() - combo->iconSize().width() - 4;
      const QString drawn = metrics.elidedText(path, Qt::ElideMiddle, room);
      if (drawn == path || drawn.endsWith(name)) return {};
      return "folder \"" + name.toStdString() + "\" drawn as \"" + drawn.toStdString() + "\" in " + std::to_string(room) + " px";
    }
    const int need = metrics.horizontalAdvance(combo->currentText());
    if (need > field.width()) return "shown entry \"" + combo->currentText().left(48).toStdString() + "\" " + Needs(need, metrics.height(), field.width(), field.height());
    return {};
  }
  if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
    // A box the user types in scrolls; a box the program fills shows what it holds.
    if (edit->text().isEmpty() || edit->parentWidget() == nullptr || qobject_cast<const QComboBox*>(edit->parentWidget()) != nullptr ||
        qobject_cast<const QAbstractSpinBox*>(edit->parentWidget()) != nullptr || edit->hasFocus() || edit->echoMode() != QLineEdit::Normal)
      return {};
    const QMargins m = edit->textMargins();
    // The text's room: the box less its frame and the margin Qt keeps around the text.
    const int frame = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit) : 0;
    const int room = edit->contentsRect().width() - m.left() - m.right() - 2 * frame - 4;
    const int need = metrics.horizontalAdvance(edit->text());
    if (need > room) return "text \"" + edit->text().left(48).toStdString() + "\" " + Needs(need, metrics.height(), room, edit->height());
    return {};
  }
  if (const auto* header = qobject_cast<const QHeaderView*>(w)) {
    const QAbstractItemModel* model = header->model();
    if (model == nullptr) return {};
    for (int i = 0; i < header->count(); ++i) {
      if (header->isSectionHidden(i)) continue;
      const QString text = model->headerData(i, header->orientation(), Qt::DisplayRole).toString();
      if (text.isEmpty() || header->orientation() != Qt::Horizontal) continue;
      const int left = header->sectionViewportPosition(i), size = header->sectionSize(i);
      if (left + size <= 0 || left >= header->viewport()->width()) continue;
      // A title wider than the list shown scrolls into view with the list.
      const auto* view = qobject_cast<const QAbstractScrollArea*>(header->parentWidget());
      if (view != nullptr && view->horizontalScrollBar()->maximum() > 0 &&
          (left < 0 || left + size > header->viewport()->width()))
        continue;
      const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
      const int need = metrics.horizontalAdvance(text) + 2 * margin;
      const int shown = std::min(left + size, header->viewport()->width()) - std::max(left, 0);
      if (need > shown) return "title \"" + text.left(48).toStdString() + "\" " + Needs(need, metrics.height(), shown, header->height());
    }
  }
  return {};
}

// A control that its own window's edge cuts off, or nothing.
std::string ClippedByWindow(const QWidget* w) {
  const QWidget* window = w->window();
  if (!IsControl(w) && qobject_cast<const QGroupBox*>(w) == nullptr) return {};
  // Only the outermost parts: a control inside a scrolled area is the area's to show.
  for (const QWidget* p = w->parentWidget(); p != nullptr && p != window; p = p->parentWidget()) {
    if (qobject_cast<const QAbstractScrollArea*>(p) != nullptr || Composite(p)) return {};
  }
  const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
  if (window->rect().contains(r)) return {};
  return "reaches past its window's edge (" + RectText(r) + " in " + RectText(window->rect()) + ")";
}

// The faults inside one window: overlapping siblings, cut texts and entries, controls that the
// window's edge cuts off.
std::vector<std::string> InsideFaults(const QWidget* window) {
  std::vector<std::string> faults;
  SiblingOverlaps(window, faults);
  for (const QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisible() || w->window() != window) continue;
    std::string cut = CutText(w);
    if (cut.empty()) cut = CutControlText(w);
    if (!cut.empty()) faults.push_back(Describe(w) + " cut: " + cut);
    const std::string clipped = ClippedByWindow(w);
    if (!clipped.empty()) faults.push_back(Describe(w) + " " + clipped);
    if (const auto* view = qobject_cast<const QAbstractItemView*>(w)) CutEntries(view, faults);
  }
  return faults;
}

// The control of `window` itself (not of a window it opened: those are its children too) named `id`.
template <typename T>
T* OwnChild(const QWidget* window, const char* id) {
  for (T* w : window->findChildren<T*>(QLatin1String(id))) {
    if (w->window() == window) return w;
  }
  return nullptr;
}

// The main window's controls a user works a file with, by their ids: the record stepper, the
// calibration column, the cursor's read-outs and the second spectrum's load buttons.
std::vector<const QWidget*> MainControls(const QWidget* main) {
  std::vector<const QWidget*> out;
  for (const char* id : {"1006", "1007", "1003", "1085", "1295", "1294", "1297", "1205"}) {
    if (const QWidget* w = OwnChild<QWidget>(main, id); w != nullptr && w->isVisible()) out.push_back(w);
  }
  return out;
}

// The windows a click on the main window may put behind it: the count-rate chart, which no
// screen has room for beside the main window's pages.
bool YieldsToMain(const QWidget* w) { return w->windowTitle().contains(QLatin1String("Count Rate Chart")); }

// The main window's pages, tab strip and menu bar, which no window above the main window may hide.
std::vector<QRect> MainPagesAndMenus(const QWidget* main) {
  std::vector<QRect> out;
  for (const QWidget* part : main->findChildren<QWidget*>()) {
    // (the windows the main window opened are its children too: their menus are not its own)
    if (part->window() != main) continue;
    if (part->isVisible() && (part->objectName() == QLatin1String("1019") || qobject_cast<const QMenuBar*>(part) != nullptr ||
                              (qobject_cast<const QTabBar*>(part) != nullptr && part->parentWidget() != nullptr &&
                               !part->parentWidget()->inherits("MainTabPage"))))
      out.push_back(GlobalRect(part));
  }
  return out;
}

// What a window opened over the main window may not stand on to make room for another: the main
// window's controls and, unless it yields to a click on the main window, its pages and menus.
// Room found only there is no room.
std::vector<QRect> MainWindowParts(const QWidget* w) {
  std::vector<QRect> out;
  const QWidget* main = MainWindow();
  if (main == nullptr || IsMain(w)) return out;
  for (const QWidget* c : MainControls(main)) out.push_back(GlobalRect(c));
  if (!YieldsToMain(w)) {
    const std::vector<QRect> pages = MainPagesAndMenus(main);
    out.insert(out.end(), pages.begin(), pages.end());
  }
  return out;
}

// Menu items that are greyed, as they should be, for a file the tour opens.
bool ListedGreyed(const std::string& file, const std::string& item) {
  static const std::pair<const char*, const char*> kGreyed[] = {
      // A single spectrum has no count-rate chart.
      {"VABCD_M001_Cs137.n42", "Count Rate Chart"},
      // Nor has a file of spectra without times.
      {"three-columns.csv", "Count Rate Chart"},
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
  // A step that opened no window is acted on with none, and true then means: look again at the
  // next news (the window manager has still to carry out what the step asked of it).
  std::function<bool(const std::vector<QWidget*>&)> act;
  // The windows the step opened stay open through the steps after it, as a user keeps them
  // open while working on (the next steps' windows meet them).
  bool stays = false;
};

class Tour : public QObject {
 public:
  Tour() {
    // Each line out at once: a run that ends early still tells how far it came.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    outFolder_ = Env("VANTOREL_GUI_CHECK_OUT", ".");
    prefix_ = Env("VANTOREL_GUI_CHECK_NAME", "tour");
    fileName_ = QString::fromStdString(Env("VANTOREL_GUI_CHECK_FILE", "")).section(QLatin1Char('/'), -1);
    // Every event that may change what the screen shows moves the tour on: windows shown, hidden,
    // moved, resized, exposed or marked placed (Qt's), the X server's news of windows and of the
    // window manager's stacking, and the window manager's answers to the tour's own questions.
    QCoreApplication::instance()->installEventFilter(this);
    events_ = std::make_unique<XEvents>(this);
    QCoreApplication::instance()->installNativeEventFilter(events_.get());
    watchdog_.setSingleShot(true);
    connect(&watchdog_, &QTimer::timeout, this, [this] {
      std::string left;
      for (QWidget* w : ShownWindows()) left += " \"" + Title(w) + "\"" + Unsettled(w);
      // What a command may wait on without a window the tour counts.
      if (const QWidget* popup = QApplication::activePopupWidget()) left += std::string("; a popup ") + popup->metaObject()->className();
      if (const QWidget* modal = QApplication::activeModalWidget()) left += "; modal \"" + Title(modal) + "\"" + (modal->isVisible() ? "" : " (hidden)");
      Fail("no progress in " + std::to_string(kStepTimeoutMs / 1000) + " s at " + Where() + "; shown:" + left +
           (running_ ? "; its command still running" : ""));
      Finish();
    });
    watchdog_.start(kStepTimeoutMs);
    Soon();
  }

 private:
  enum class Phase { Start, Opening, Closing, Done };

  void Fail(const std::string& text) {
    ++failures_;
    std::printf("FAIL %s: %s\n", prefix_.c_str(), text.c_str());
    std::fflush(stdout);
  }

  // The X events the tour waits on.
  class XEvents : public QAbstractNativeEventFilter {
   public:
    explicit XEvents(Tour* tour) : tour_(tour) {}
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
      if (type != "xcb_generic_event_t") return false;
      const auto* event = static_cast<const xcb_generic_event_t*>(message);
      switch (event->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY: {
          const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
          if (change->window == tour_->probe_ && tour_->probe_ != 0 && change->state == XCB_PROPERTY_NEW_VALUE)
            tour_->Answered();
          static const xcb_atom_t stacking = XAtom("_NET_CLIENT_LIST_STACKING");
          if (change->window == XRoot() && change->atom == stacking) tour_->Restacked();
          tour_->Soon();
          break;
        }
        case XCB_CONFIGURE_NOTIFY:
        case XCB_MAP_NOTIFY:
        case XCB_UNMAP_NOTIFY:
        case XCB_REPARENT_NOTIFY:
        case XCB_EXPOSE:
          tour_->Soon();
          break;
        default:
          break;
      }
      return false;
    }

   private:
    Tour* tour_;
  };

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWidgetType() || !static_cast<QWidget*>(watched)->isWindow()) return false;
    switch (event->type()) {
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Expose:
      case QEvent::DynamicPropertyChange:
      case QEvent::WindowActivate:
      case QEvent::ZOrderChange:
        Soon();
        break;
      default:
        break;
    }
    return false;
  }

  // The tour looks again once the events queued now have been handled.
  void Soon() {
    if (soon_ || phase_ == Phase::Done) return;
    soon_ = true;
    QMetaObject::invokeMethod(this, [this] {
      soon_ = false;
      Advance();
    }, Qt::QueuedConnection);
  }

  std::string Where() const {
    if (phase_ == Phase::Start) return "start-up";
    return "step \"" + (stepIndex_ < steps_.size() ? steps_[stepIndex_].name : std::string("?")) + "\"";
  }

  // What the screen shows: each shown window, whether it is mapped, framed, exposed and placed,
  // and where its frame stands, as the X server has it; and the window manager's stacking.  Empty
  // while a window is not there yet in every one of these ways.
  std::string Screen() {
    std::string out;
    for (QWidget* w : ShownWindows()) {
      // A minimised window is on no screen: only its icon is, where the window manager keeps it.
      if (w->isMinimized()) {
        out += std::to_string(reinterpret_cast<quintptr>(w)) + " minimised;";
        continue;
      }
      const XFrame x = FrameFromX(w);
      const bool exposed = w->windowHandle() != nullptr && w->windowHandle()->isExposed();
      const QVariant placed = w->property(kPlacedProperty);
      // The window manager has carried out the program's last move: the window is where the
      // program put it (its client area: Qt may hear of the frame's size later than of the move).
      // Its size as Qt lays it out and as the X server has it are part of what must stay the
      // same across two answers; a size that differs then is a fault (Check), not a wait.
      const bool there = x.known && x.client.topLeft() == w->geometry().topLeft();
      // A file dialog has listed its folder and fitted its columns (platform/qt/ScreenPlacement.h).
      const QVariant fitted = w->property("columnsFitted");
      if (!x.mapped || !x.framed || !exposed || !there || (placed.isValid() && !placed.toBool()) ||
          (fitted.isValid() && !fitted.toBool()))
        return {};
      out += std::to_string(reinterpret_cast<quintptr>(w)) + " " + RectText(x.rect) + " " + RectText(x.client) + " " +
             RectText(w->geometry()) + ";";
    }
    for (unsigned long id : StackingOrder()) out += std::to_string(id) + ",";
    return out;
  }

  // What keeps `w` from counting as settled (told when the tour hangs), or nothing.
  static std::string Unsettled(QWidget* w) {
    const XFrame x = FrameFromX(w);
    std::string out;
    if (!x.mapped) out += " unmapped";
    if (!x.framed) out += " unframed";
    if (w->windowHandle() == nullptr || !w->windowHandle()->isExposed()) out += " unexposed";
    if (!x.known || x.client.topLeft() != w->geometry().topLeft())
      out += " at " + RectText(x.client) + " on the X server, " + RectText(w->geometry()) + " for Qt";
    const QVariant placed = w->property(kPlacedProperty);
    if (placed.isValid() && !placed.toBool()) out += " not placed";
    const QVariant fitted = w->property("columnsFitted");
    if (fitted.isValid() && !fitted.toBool()) out += " columns not fitted";
    return out.empty() ? out : " (" + out.substr(1) + ")";
  }

  // True once the screen is settled: every shown window mapped, framed, exposed and where the
  // program placed it, and nothing changed across two questions the tour put to the window manager
  // (it answers after it has handled every request made before, and the program has then heard
  // of what it did), and the window manager restacked nothing in between.  Until then the tour
  // asks, and goes on when the answer comes.
  bool Settled() {
    const std::string now = Screen();
    if (now.empty()) {
      asked_.clear();
      sameAnswers_ = 0;
      return false;
    }
    if (asking_) return false;
    // Twice: what the program did on hearing of the window manager's last moves (raising a window
    // kept in front, placing one by its new frame) was sent before the second question.
    if (answered_ && now == asked_ && !restackedMeanwhile_) {
      if (++sameAnswers_ >= 2) return true;
    } else {
      sameAnswers_ = 0;
    }
    asked_ = now;
    Ask();
    return false;
  }

  // _NET_REQUEST_FRAME_EXTENTS for a window of the tour's own that the window manager never
  // manages: it answers by setting the window's _NET_FRAME_EXTENTS.
  void Ask() {
    xcb_connection_t* c = XConnection();
    if (c == nullptr) return;
    static const xcb_atom_t request = XAtom("_NET_REQUEST_FRAME_EXTENTS");
    static const xcb_atom_t extents = XAtom("_NET_FRAME_EXTENTS");
    if (probe_ == 0) {
      // The root window's property changes too: the window manager rewrites its stacking list
      // there each time it restacks.
      xcb_get_window_attributes_reply_t* root =
          xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, XRoot()), nullptr);
      const uint32_t rootMask = (root != nullptr ? root->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
      std::free(root);
      xcb_change_window_attributes(c, XRoot(), XCB_CW_EVENT_MASK, &rootMask);
      probe_ = xcb_generate_id(c);
      const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
      xcb_create_window(c, XCB_COPY_FROM_PARENT, probe_, XRoot(), -100, -100, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                        XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    }
    // A fresh answer each time: the old one goes first.
    xcb_delete_property(c, probe_, extents);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = probe_;
    message.type = request;
    xcb_send_event(c, 0, XRoot(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
    asking_ = true;
    answered_ = false;
    restacksAsked_ = restacks_;
  }

  void Answered() {
    asking_ = false;
    answered_ = true;
    restackedMeanwhile_ = restacks_ != restacksAsked_;
  }

  // The window manager restacked the windows: counted, and a raise loop ends the tour (it would
  // never settle, or settle by chance between two rounds).
  void Restacked() {
    ++restacks_;
    std::string order;
    for (unsigned long id : StackingOrder()) order += std::to_string(id) + ",";
    if (order == lastOrder_) return;
    lastOrder_ = order;
    if (!ordersSeen_.insert(order).second && ++orderReturns_ >= kRaiseLoopReturns) {
      std::string shown;
      for (QWidget* w : ShownWindows()) shown += " \"" + Title(w) + "\"";
      Fail("the windows came back to an earlier stacking " + std::to_string(orderReturns_) + " times at " + Where() +
           ": windows raise one another over and over; shown:" + shown);
      Finish();
    }
  }

  // Each step counts the stacking's returns afresh.
  void ForgetOrders() {
    ordersSeen_.clear();
    orderReturns_ = 0;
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
  // (the main window, under every window it opens, aside; not its controls and pages).
  static bool RoomApart(QWidget* a, QWidget* b, const std::vector<QWidget*>& shown, std::map<QWidget*, QRect>& frames) {
    const QRect area = a->screen()->availableGeometry();
    for (QWidget* moving : {a, b}) {
      std::vector<QRect> others = MainWindowParts(moving);
      for (QWidget* w : shown) {
        if (w != moving && !IsMain(w)) others.push_back(frames[w]);
      }
      if (RoomFor(frames[moving], others, area)) return true;
    }
    return false;
  }

  static bool ModalShown(const std::vector<QWidget*>& shown) {
    return std::any_of(shown.begin(), shown.end(), [](const QWidget* w) { return w->isModal() && !IsMain(w); });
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
        // Where the user put a window, it covers what the user let it cover.
        if (std::any_of(dragged_.begin(), dragged_.end(), [v](const QPointer<QWidget>& d) { return d == v; })) continue;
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
        // The chart yields to a click on the main window and comes back with one on itself; and
        // while a dialog waits for its answer, the window manager may raise the main window, its
        // parent, with it (the windows kept in front come back once it is answered).
        if (IsMain(v) && (YieldsToMain(w) || ModalShown(shown))) continue;
        Fail("\"" + Title(w) + "\" lies under \"" + Title(v) + "\" " + RectText(over) + ", which covers its " +
             Describe(hidden));
      }
    }
    // A modal dialog waits for its answer: no other window of the program stands over it.
    for (QWidget* m : shown) {
      // (the main window runs as the program's dialog: the windows it opens stand over it)
      if (!m->isModal() || IsMain(m)) continue;
      for (QWidget* v : shown) {
        if (v == m || level(v) <= level(m) || !frames[v].intersects(frames[m])) continue;
        bool fromDialog = false;
        for (const QWidget* p = v->parentWidget(); p != nullptr; p = p->parentWidget()) fromDialog = fromDialog || p == m;
        if (!fromDialog) Fail("\"" + Title(v) + "\" stands over the modal dialog \"" + Title(m) + "\"");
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

  // No window the tour opened covers a control of the main window: those that opened with the
  // file none at all, the others none where the screen had room for them elsewhere.
  void CheckMainControls(const std::vector<std::pair<QWidget*, QRect>>& group, bool withFile) {
    QWidget* main = MainWindow();
    if (main == nullptr) return;
    const std::vector<const QWidget*> controls = MainControls(main);
    const QRect area = main->screen()->availableGeometry();
    for (const auto& [w, f] : group) {
      const QWidget* covered = nullptr;
      for (const QWidget* c : controls) {
        if (GlobalRect(c).intersects(f)) {
          covered = c;
          break;
        }
      }
      if (covered == nullptr) continue;
      std::vector<QRect> others;
      for (const auto& [v, g] : group) {
        if (v != w) others.push_back(g);
      }
      for (const QWidget* c : controls) others.push_back(GlobalRect(c));
      // The pages and menus, which no window above the main window may hide, are no room either.
      const std::vector<QRect> pages = MainPagesAndMenus(main);
      others.insert(others.end(), pages.begin(), pages.end());
      if (RoomFor(f, others, area)) {
        Fail("\"" + Title(w) + "\" " + RectText(f) + " covers the main window's " + Describe(covered) +
             " though the screen has room elsewhere");
      } else if (withFile) {
        // The main window stands where the windows a file opens find no room beside its controls.
        Fail("\"" + Title(w) + "\" " + RectText(f) + " covers the main window's " + Describe(covered) +
             ": the screen has no room for it beside the main window's controls");
      }
    }
  }

  // The main window's plot and toolbar: above its pages, right of its column of controls.
  static std::optional<QRect> MainPlot(const QWidget* main) {
    const QWidget* pages = OwnChild<QWidget>(main, "1019");
    if (pages == nullptr || !pages->isVisible() || pages->parentWidget() == nullptr) return std::nullopt;
    const QWidget* client = pages->parentWidget();
    const QPoint at = client->mapToGlobal(QPoint(0, 0));
    return QRect(at.x() + pages->x(), at.y(), client->width() - pages->x(), pages->y());
  }

  static bool OpenedFrom(const QWidget* window, const QWidget* ancestor) {
    for (const QWidget* p = window->parentWidget(); p != nullptr; p = p->parentWidget()) {
      if (p->window() == ancestor) return true;
    }
    return false;
  }

  // A window the program places clear of its other windows (platform/qt/ScreenPlacement.h) opened
  // over a window standing from an earlier step (not one it was opened from), or over the main
  // window's plot, where the screen had room clear of them, of the other windows and of the main
  // window's controls and pages.
  void CheckKeptClear(const std::vector<std::pair<QWidget*, QRect>>& group,
                      const std::vector<std::pair<QWidget*, QRect>>& standing) {
    QWidget* main = MainWindow();
    const std::optional<QRect> plot = main != nullptr ? MainPlot(main) : std::nullopt;
    for (const auto& [w, f] : group) {
      if (!w->property("placementKeepsClear").toBool()) continue;
      std::vector<QRect> others = MainWindowParts(w);
      std::string over;
      for (const auto& [v, g] : standing) {
        if (OpenedFrom(w, v)) continue;
        others.push_back(g);
        if (g.intersects(f)) over += (over.empty() ? "" : ", ") + ("\"" + Title(v) + "\" " + RectText(g));
      }
      for (const auto& [v, g] : group) {
        if (v != w) others.push_back(g);
      }
      if (plot) {
        others.push_back(*plot);
        if (plot->intersects(f)) over += (over.empty() ? "" : ", ") + ("the main window's plot " + RectText(*plot));
      }
      if (over.empty()) continue;
      if (const std::optional<QRect> room = RoomAt(f, others, w->screen()->availableGeometry())) {
        Fail("\"" + Title(w) + "\" " + RectText(f) + " opened over " + over + " though the screen has room clear of them (free: " +
             RectText(*room) + ")");
      }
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
      // Qt lays the window's contents out at its own idea of the size: where the X server gave the
      // window another, controls lie outside it or leave a gap.
      if (x.known && x.client.size() != w->size()) {
        Fail("\"" + Title(w) + "\" laid out " + std::to_string(w->width()) + "x" + std::to_string(w->height()) +
             " in a window " + std::to_string(x.client.width()) + "x" + std::to_string(x.client.height()) +
             " on the X server");
      }
      if (!area.contains(f)) {
        Fail("\"" + Title(w) + "\" frame " + RectText(f) + " leaves the screen's area " + RectText(area));
      }
      // Where the program's placement put the frame, by the frame the X server reported.
      const QVariant planned = w->property(kPlannedFrameProperty);
      if (x.known && planned.isValid() && planned.toRect().topLeft() != f.topLeft()) {
        Fail("\"" + Title(w) + "\" frame " + RectText(f) + " is not where its placement put it, " +
             RectText(planned.toRect()) + ": placed before its frame was known");
      }
      Grab(w, f, step + " " + Title(w));
      // A window the step closed and opened again where it stood (a file's loading does) stands
      // as the user left it, like the windows that stayed open.
      if (!IsMain(w) && !BackWhereItStood(w, f)) group.emplace_back(w, f);
    }
    // The program's windows that stay on the screen from earlier steps take room too.
    std::vector<QRect> standing;
    std::vector<std::pair<QWidget*, QRect>> standingWindows;
    for (QWidget* w : ShownWindows()) {
      const bool inGroup = std::any_of(group.begin(), group.end(), [w](const auto& g) { return g.first == w; });
      if (IsMain(w) || inGroup) continue;
      const XFrame x = FrameFromX(w);
      standing.push_back(x.known ? x.rect : w->frameGeometry());
      standingWindows.emplace_back(w, standing.back());
    }
    CheckKeptClear(group, standingWindows);
    for (size_t i = 0; i < group.size(); ++i) {
      for (size_t j = i + 1; j < group.size(); ++j) {
        const QRect a = group[i].second, b = group[j].second;
        if (!a.intersects(b)) continue;
        const QRect area = group[i].first->screen()->availableGeometry();
        std::optional<QRect> room;
        for (size_t k : {i, j}) {
          std::vector<QRect> others = MainWindowParts(group[k].first);
          others.insert(others.end(), standing.begin(), standing.end());
          for (size_t m = 0; m < group.size(); ++m) {
            if (m != k) others.push_back(group[m].second);
          }
          if (!room) room = RoomAt(group[k].second, others, area);
        }
        if (room) {
          Fail("\"" + Title(group[i].first) + "\" " + RectText(a) + " and \"" + Title(group[j].first) + "\" " +
               RectText(b) + " overlap though the screen has room for both (free: " + RectText(*room) + ")");
        }
      }
    }
    CheckMainControls(group, step == "start");
    std::string shownNow;
    for (const QWidget* w : opened) shownNow += (shownNow.empty() ? "\"" : ", \"") + Title(w) + "\"";
    CheckStanding("as step \"" + step + "\" showed " + shownNow);
    // (Windows back where they stood stand as the user left them, over or under one another.)
    std::vector<QWidget*> placedNow;
    for (QWidget* w : opened) {
      if (IsMain(w) || std::any_of(group.begin(), group.end(), [w](const auto& g) { return g.first == w; })) placedNow.push_back(w);
    }
    CheckStacking(placedNow, page);
    for (QWidget* w : opened) {
      if (IsMain(w) != page) continue;
      for (const std::string& fault : InsideFaults(w)) FailOnce("\"" + Title(w) + "\": " + fault);
    }
  }

  // Where the X server has the frame of `w`.
  static QRect FrameNow(const QWidget* w) {
    const XFrame x = FrameFromX(w);
    return x.known ? x.rect : w->frameGeometry();
  }

  // The windows standing when a step began (the main window aside), where their frames stood,
  // and their kind (a window the program places clear of the others, by its class).
  void NoteStanding() {
    standing_.clear();
    for (QWidget* w : ShownWindows()) {
      if (IsMain(w)) continue;
      const bool placed = w->property("placementKeepsClear").toBool() && !w->isModal();
      standing_.push_back(Standing{w, FrameNow(w).topLeft(), placed ? w->metaObject()->className() : ""});
    }
  }

  // Whether `w`, new in this step, took the place of a window of its kind that stood there when
  // the step began and is gone.
  bool BackWhereItStood(const QWidget* w, const QRect& frame) const {
    const std::vector<QWidget*> shown = ShownWindows();
    return std::any_of(standing_.begin(), standing_.end(), [&](const Standing& s) {
      return s.window != w && !s.kind.empty() && s.kind == w->metaObject()->className() && s.at == frame.topLeft() &&
             std::find(shown.begin(), shown.end(), s.window) == shown.end();
    });
  }

  // A window the user has open stays where it stands while the step's windows come and go; one
  // the step closed and opened again (a file's loading does, with the windows of the file) comes
  // back where it stood.
  void CheckStanding(const std::string& when) {
    const std::vector<QWidget*> shown = ShownWindows();
    for (Standing& s : standing_) {
      QWidget* now = nullptr;
      if (std::find(shown.begin(), shown.end(), s.window) != shown.end()) {
        now = s.window;
      } else if (!s.kind.empty()) {
        // (The closed window is gone: only its pointer is compared.)
        for (QWidget* v : shown) {
          const bool wasStanding =
              std::any_of(standing_.begin(), standing_.end(), [v](const Standing& o) { return o.window == v; });
          if (!wasStanding && !IsMain(v) && !v->isModal() && s.kind == v->metaObject()->className()) now = v;
        }
      }
      if (now == nullptr) continue;
      const QRect frame = FrameNow(now);
      if (frame.topLeft() == s.at) continue;
      Fail("\"" + Title(now) + "\", open before" + (now != s.window ? std::string(" (closed and opened again)") : "") +
           ", moved from " + std::to_string(s.at.x()) + "," + std::to_string(s.at.y()) + " to " + RectText(frame) + " " + when);
      s.at = frame.topLeft();  // told once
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
    asked_.clear();
    sameAnswers_ = 0;
    lastShown_.clear();
    answered_ = false;
    dismissed_.clear();
    ForgetOrders();
    watchdog_.start(kStepTimeoutMs);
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
    stepBefore_ = before_;
    NoteStanding();
    phase_ = Phase::Opening;
    offered_ = true;
    running_ = true;
    // From the event loop, so that a modal window's own loop keeps the tour going; the step is
    // done opening when its command has returned.
    QMetaObject::invokeMethod(this, [this, open = s.open, index = stepIndex_] {
      const bool offered = open();
      if (stepIndex_ == index) {
        offered_ = offered;
        running_ = false;
      }
      Soon();
    }, Qt::QueuedConnection);
  }

  void Finish() {
    phase_ = Phase::Done;
    watchdog_.stop();
    std::printf("tour %s: %d windows, %d faults\n", prefix_.c_str(), shots_, failures_);
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(failures_ == 0 ? 0 : 1);
  }

  // The file named on the command line is open: the main window's file box names it.
  bool FileOpen(QWidget* main) const {
    if (fileName_.isEmpty()) return true;
    if (const QLineEdit* edit = OwnChild<QLineEdit>(main, "1001"); edit != nullptr && edit->text().contains(fileName_)) return true;
    return main->windowTitle().contains(fileName_);
  }

  void Advance() {
    switch (phase_) {
      case Phase::Start: {
        QWidget* main = MainWindow();
        // A warning the file raises while it loads (a file without any spectrum, one without a
        // calibration) is answered as the user would, once it stands on the screen, and the load
        // goes on.
        for (QWidget* w : ShownWindows()) {
          const bool asks = qobject_cast<QMessageBox*>(w) != nullptr || (w->isModal() && !IsMain(w));
          if (asks && Settled() && dismissed_.insert(w).second) {
            Check("start", {w});
            Dismiss(w);
            return;
          }
        }
        if (main == nullptr || !FileOpen(main) || !Settled()) return;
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
        const std::vector<QWidget*> opened = NewWindows();
        // A step's command that is still running may open a window yet.
        if (opened.empty() && running_) return;
        if (!Settled()) return;
        if (opened.empty()) {
          if (s.act) {
            // A step that acts on what is already shown (a page, the waterfall); one that waits
            // for the window manager to carry out what it asked looks again at its next news.
            if (s.act({})) {
              asked_.clear();
              sameAnswers_ = 0;
              answered_ = false;
              Soon();
              return;
            }
            // A step that opened no window (a record step, a page) moved no window either.
            CheckStanding("as step \"" + s.name + "\" ran");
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
          asked_.clear();
          sameAnswers_ = 0;
          answered_ = false;
          watchdog_.start(kStepTimeoutMs);
          Soon();
          return;
        }
        if (s.stays) {
          std::printf("step %s [%s]: its windows stay open\n", prefix_.c_str(), s.name.c_str());
          ++stepIndex_;
          NextStep();
          return;
        }
        std::vector<QPointer<QWidget>> toDismiss(opened.rbegin(), opened.rend());
        for (const QPointer<QWidget>& w : toDismiss) {
          if (w.isNull()) continue;
          dismissed_.insert(w.data());
          Dismiss(w.data());
        }
        phase_ = Phase::Closing;
        Soon();
        return;
      }
      case Phase::Closing: {
        bool gone = true;
        const std::vector<QWidget*> shown = ShownWindows();
        // Each time the shown windows change, those of the step still there are dismissed again
        // (a window that asked something on closing is answered as Esc would, then closed).
        const bool changed = shown != lastShown_;
        lastShown_ = shown;
        // (Dismissing one may let the program delete another, as a load that a warning held up
        // goes on and closes the windows of the file before.)
        std::vector<QPointer<QWidget>> left;
        for (QWidget* w : shown) {
          if (stepBefore_.count(w) == 0) left.emplace_back(w);
        }
        for (const QPointer<QWidget>& w : left) {
          if (w.isNull() || !w->isVisible()) continue;
          gone = false;
          if (dismissed_.insert(w.data()).second || changed) Dismiss(w.data());
        }
        if (!gone) return;
        // Settled once more, the windows gone: those standing are still where they stood.
        if (!Settled()) return;
        CheckStanding("once step \"" + steps_[stepIndex_].name + "\" closed its windows");
        ++stepIndex_;
        NextStep();
        return;
      }
      case Phase::Done:
        return;
    }
  }

  // Where the user drags `w` away to: a place clear of where it stands, of the program's other
  // windows and of the main window's controls, pages and menus (nothing when the screen has none).
  static std::optional<QPoint> DragTarget(const QWidget* w) {
    const QRect f = FrameNow(w);
    std::vector<QRect> others = MainWindowParts(w);
    others.push_back(f);
    for (const QWidget* v : ShownWindows()) {
      if (v != w && !IsMain(v)) others.push_back(FrameNow(v));
    }
    const std::optional<QRect> room = RoomAt(f, others, w->screen()->availableGeometry());
    return room ? std::optional<QPoint>(room->topLeft()) : std::nullopt;
  }

  // The user drags the frame of `w` so that its corner stands at `corner`: the window manager moves
  // it, as a drag of its title bar does (a move the user asks for, sent to the window manager), and
  // the program hears of it only from the window manager.
  static bool DragFrame(QWidget* w, const QPoint& corner) {
    xcb_connection_t* c = XConnection();
    if (c == nullptr) return false;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(w->winId());
    message.type = XAtom("_NET_MOVERESIZE_WINDOW");
    // North-west gravity (the frame's corner), x and y given, asked for by the user (source 2).
    message.data.data32[0] = 1 | (1 << 8) | (1 << 9) | (2 << 12);
    message.data.data32[1] = static_cast<uint32_t>(corner.x());
    message.data.data32[2] = static_cast<uint32_t>(corner.y());
    xcb_send_event(c, 0, XRoot(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
    return true;
  }

  // Brings the main window in front with the page whose tab reads `text`.
  static void ShowPage(const char* text) {
    QWidget* main = MainWindow();
    if (main == nullptr) return;
    main->activateWindow();
    for (QTabBar* t : main->findChildren<QTabBar*>()) {
      if (t->window() != main) continue;
      for (int i = 0; i < t->count(); ++i) {
        if (t->tabText(i).contains(QLatin1String(text))) t->setCurrentIndex(i);
      }
    }
  }

  // The main window's plot: the widget that follows the mouse over the whole picture (the largest
  // one with mouse tracking that paints all of itself).
  static QWidget* PlotSurface(QWidget* main) {
    QWidget* plot = nullptr;
    for (QWidget* w : main->findChildren<QWidget*>()) {
      if (!w->isVisible() || !w->hasMouseTracking() || !w->testAttribute(Qt::WA_OpaquePaintEvent)) continue;
      if (plot == nullptr || w->width() * w->height() > plot->width() * plot->height()) plot = w;
    }
    return plot;
  }

  // Clicks a "Peak Found" line of the calibration page's plot, as a user does: the pointer comes
  // over it (which picks it), then the left button goes down and up.  A line marker is a column of
  // one colour from the plot box's top down, with the plot's ground on its left and, below its
  // label, on its right (the spectrum's strokes start lower; the box's right edge has no ground on
  // its right).  False when the plot shows no such line.
  static bool ClickFoundPeakLine() {
    QWidget* main = MainWindow();
    QWidget* plot = main != nullptr ? PlotSurface(main) : nullptr;
    if (plot == nullptr) return false;
    const QImage image = plot->grab().toImage();
    constexpr int kSide = 6, kShortest = 40;
    struct Run {
      int x = -1, top = 0, length = 0;
    };
    // The box's left edge: the longest run of one colour down a column, with two other colours
    // kSide to its left and right.
    Run edge;
    for (int x = kSide; x < image.width() - kSide; ++x) {
      int length = 0;
      for (int y = 1; y < image.height(); ++y) {
        const QRgb c = image.pixel(x, y), left = image.pixel(x - kSide, y), right = image.pixel(x + kSide, y);
        length = c == image.pixel(x, y - 1) && c != left && c != right && left != right ? length + 1 : 0;
        if (length > edge.length) edge = Run{x, y - length + 1, length};
      }
    }
    if (edge.x < 0) return false;
    const QRgb ground = image.pixel(edge.x + kSide, edge.top + 1);
    Run line;
    for (int x = edge.x + kSide; x < image.width() - kSide; ++x) {
      // The column's run from the box's top down.
      const int top = edge.top + 1;
      const QRgb c = image.pixel(x, top);
      int length = 0, grounded = 0;
      for (int y = top; y < image.height() && image.pixel(x, y) == c && image.pixel(x - kSide, y) == ground; ++y) {
        ++length;
        grounded += image.pixel(x + kSide, y) == ground ? 1 : 0;
      }
      // The ground on its right too, below its label (the box's right edge has none).
      if (c != ground && length >= kShortest && 2 * grounded >= length && length > line.length) line = Run{x, top, length};
    }
    if (line.x < 0) return false;
    const QPointF at(line.x, line.top + line.length / 2);
    std::printf("line picker: clicks the line at %d,%d of the plot (%d high; the box's top %d)\n", line.x, line.top,
                line.length, edge.top);
    const QPointF global = plot->mapToGlobal(at);
    QMouseEvent move(QEvent::MouseMove, at, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(plot, &move);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(plot, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(plot, &release);
    return true;
  }

  // Clicks the shown, enabled button of `window` whose caption (without '&') is `text`; false
  // when there is none.
  static QAbstractButton* FindButton(QWidget* window, const char* text) {
    if (window == nullptr) return nullptr;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
      if (b->window() == window && b->isVisible() && b->isEnabled() && Shown(b->text()) == QLatin1String(text)) return b;
    }
    return nullptr;
  }
  static bool ClickButton(QWidget* window, const char* text) {
    QAbstractButton* b = FindButton(window, text);
    if (b != nullptr) b->click();
    return b != nullptr;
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
      // On the calibration page, the line picker, opened as a user opens it with a click on a
      // "Peak Found" line of the plot, and from its Options menu the dialog that restores the lines.
      if (page.find("Advanced Calibration") == std::string::npos) continue;
      steps_.push_back(Step{"line picker", [] { return ClickFoundPeakLine(); }, nullptr,
                            [this](const std::vector<QWidget*>& opened) {
                              for (QWidget* w : opened) {
                                QAction* restore = MenuItem(w, "Restore Original Calibration List");
                                if (!w->windowTitle().contains(QLatin1String("Calibration Line Energy")) || restore == nullptr)
                                  continue;
                                // From the event loop: the dialog it opens runs its own.
                                QMetaObject::invokeMethod(w, [restore] { restore->trigger(); }, Qt::QueuedConnection);
                                return true;
                              }
                              const bool restoring = std::any_of(opened.begin(), opened.end(), [](const QWidget* w) {
                                return w->windowTitle().contains(QLatin1String("Restore Calibration Data"));
                              });
                              if (!restoring && offered_) Fail("the \"Peak Found\" line opened no line picker with its Options menu");
                              if (!offered_) std::printf("step %s [line picker]: no \"Peak Found\" line on the plot\n", prefix_.c_str());
                              return false;
                            }});
    }
    steps_.push_back(Step{"first page", [tabs] {
                            tabs->setCurrentIndex(0);
                            return true;
                          }, nullptr,
                          [](const std::vector<QWidget*>&) { return false; }});
  }

  // The record box's "k  of  n", as numbers (0, 0 when it reads otherwise).
  static std::pair<int, int> RecordShown() {
    QWidget* main = MainWindow();
    const QLineEdit* box = main != nullptr ? OwnChild<QLineEdit>(main, "1007") : nullptr;
    const QStringList parts = box != nullptr ? box->text().simplified().split(QLatin1Char(' ')) : QStringList();
    if (parts.size() != 3 || parts[1] != QLatin1String("of")) return {0, 0};
    return {parts[0].toInt(), parts[2].toInt()};
  }

  // A read-out's number and half a unit of its last digit ("0.10 sec": 0.1, 0.005); nothing for a
  // text that does not start with a number ("NA").
  struct Reading {
    double value = 0, halfUnit = 0;
    QString unit;
  };
  static std::optional<Reading> ReadingOf(const QString& text) {
    const QString t = text.simplified();
    const QString number = t.section(QLatin1Char(' '), 0, 0);
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok) return std::nullopt;
    const int dot = number.indexOf(QLatin1Char('.'));
    const int decimals = dot < 0 ? 0 : static_cast<int>(number.size()) - dot - 1;
    return Reading{value, 0.5 * std::pow(10.0, -decimals), t.section(QLatin1Char(' '), 1)};
  }

  static QString BoxText(const QWidget* window, const char* id) {
    const QLineEdit* box = window != nullptr ? OwnChild<QLineEdit>(window, id) : nullptr;
    return box != nullptr ? box->text().simplified() : QString();
  }

  // After a record step, File Parameters and the count-rate chart show the record the main window
  // shows: the live (or clock) time and the neutrons of its read-outs, the chart's marker on the
  // record, and the gamma rate the chart reads for that sample.  A value shown with fewer digits
  // matches within half its last digit; "NA" matches only "NA".
  void CheckRecordShown(const std::string& step, int record) {
    QWidget* main = MainWindow();
    QWidget* params = WindowTitled("File Parameters");
    QWidget* chart = WindowTitled("Count Rate Chart");
    const auto same = [this, &step](const std::string& what, const QString& own, const QString& shown, const char* where) {
      const std::optional<Reading> a = ReadingOf(own), b = ReadingOf(shown);
      bool agree = true;
      if (a && b) agree = a->unit != b->unit || std::abs(a->value - b->value) <= std::max(a->halfUnit, b->halfUnit) * 1.0001;
      else if (own == QLatin1String("NA") || shown == QLatin1String("NA")) agree = own == shown;
      if (!agree)
        Fail("step \"" + step + "\": " + where + " shows " + what + " \"" + shown.toStdString() + "\", the record's own \"" +
             own.toStdString() + "\"");
    };
    if (main != nullptr && params != nullptr) {
      const QWidget* liveLabel = OwnChild<QWidget>(main, "1048");
      const bool live = liveLabel != nullptr && liveLabel->isVisible();
      same(live ? "the live time" : "the clock time", BoxText(main, "1030"), BoxText(params, live ? "1018" : "1019"),
           "File Parameters");
      same("the neutrons", BoxText(main, "1043"), BoxText(params, "1020"), "File Parameters");
    }
    if (chart == nullptr) return;
    const QString marker = BoxText(chart, "1025");
    if (!marker.isEmpty() && marker != QString::number(record))
      Fail("step \"" + step + "\": the count-rate chart's marker is on sample " + marker.toStdString() + ", not on record " +
           std::to_string(record));
    // (a record without a spectrum has no gamma rate of its own in File Parameters)
    if (params != nullptr && BoxText(params, "1017") != QLatin1String("NA"))
      same("the gamma rate", BoxText(params, "1016"), BoxText(chart, "1010"), "the count-rate chart");
  }

  // A file of several records is stepped twice with ">" (as far as it has records), as a user
  // steps it: each click shows the next record, with no window (a message box) in between.
  void RecordSteps() {
    const int first = RecordShown().first, count = RecordShown().second;
    if (count < 2) return;
    for (int next = first + 1; next <= std::min(first + 2, count); ++next) {
      const std::string name = "record " + std::to_string(next) + " of " + std::to_string(count);
      steps_.push_back(Step{name, [] { return ClickButton(MainWindow(), ">"); }, nullptr,
                            [this, name, next, count](const std::vector<QWidget*>& opened) {
                              for (const QWidget* w : opened) {
                                const auto* box = qobject_cast<const QMessageBox*>(w);
                                const std::string text = box != nullptr ? ": " + box->text().simplified().toStdString() : "";
                                Fail("step \"" + name + "\" opened \"" + Title(w) + "\"" + text);
                              }
                              // The program was started in an empty folder of its own: a record
                              // converted by the library is written in the data folder only.
                              const QStringList left =
                                  QDir::current().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
                              if (!left.isEmpty())
                                Fail("step \"" + name + "\" left files in the folder the program was started from: " +
                                     left.join(QLatin1String(", ")).toStdString());
                              CheckRecordShown(name, next);
                              const auto [shown, of] = RecordShown();
                              if (shown != next || of != count)
                                Fail("step \"" + name + "\": the record box shows " + std::to_string(shown) + " of " +
                                     std::to_string(of));
                              else
                                std::printf("step %s [%s]: shown\n", prefix_.c_str(), name.c_str());
                              return false;
                            }});
    }
  }

  enum class Drag { FreePlace, OntoAnotherWindow, OntoMainWindow, AcrossBottomEdge, AcrossRightEdge };

  static const char* DragName(Drag kind) {
    switch (kind) {
      case Drag::FreePlace: return "to a free place";
      case Drag::OntoAnotherWindow: return "onto another window";
      case Drag::OntoMainWindow: return "onto the main window";
      case Drag::AcrossBottomEdge: return "across the screen's bottom edge";
      case Drag::AcrossRightEdge: return "across the screen's right edge";
    }
    return "";
  }

  // Where the user drags `w` to: a free place (DragTarget), onto the first other window the
  // program shows, or half across the screen's bottom or right edge.
  static std::optional<QPoint> DragCorner(const QWidget* w, Drag kind) {
    const QRect f = FrameNow(w);
    const QRect area = w->screen()->availableGeometry();
    switch (kind) {
      case Drag::FreePlace:
        return DragTarget(w);
      case Drag::OntoAnotherWindow:
        // The count-rate chart or another window the program opened; where none is shown, the
        // main window's lower left, over its column of controls.
        for (const QWidget* v : ShownWindows()) {
          if (v == w || IsMain(v) || v->isMinimized()) continue;
          const QRect g = FrameNow(v);
          QPoint to = g.topLeft() + QPoint(g.width() / 3, g.height() / 3);
          to.setX(std::clamp(to.x(), area.left(), area.right() + 1 - f.width()));
          to.setY(std::clamp(to.y(), area.top(), area.bottom() + 1 - f.height()));
          if (to != f.topLeft() && QRect(to, f.size()).intersects(g)) return to;
        }
        [[fallthrough]];
      case Drag::OntoMainWindow:
        if (const QWidget* main = MainWindow()) {
          const QRect g = FrameNow(main);
          const QPoint to(std::max(g.left(), area.left()), std::min(g.bottom() + 1, area.bottom() + 1) - f.height());
          if (to != f.topLeft()) return to;
        }
        return std::nullopt;
      case Drag::AcrossBottomEdge:
        return QPoint(f.x(), area.bottom() + 1 - f.height() / 2);
      case Drag::AcrossRightEdge:
        return QPoint(area.right() + 1 - f.width() / 2, f.y());
    }
    return std::nullopt;
  }

  // File Parameters opened again where a step closed it, dragged as `kind` says, then a record
  // stepped and the toured file loaded again with it open.
  void DragRound(Drag kind) {
    const std::string how = DragName(kind);
    // A window to drag it onto: the count-rate chart, where the file has one.
    if (kind == Drag::OntoAnotherWindow) {
      steps_.push_back(Step{"count-rate chart again", [this] {
                              QAction* a = MenuItem(MainWindow(), "Count Rate Chart");
                              return a != nullptr && a->isEnabled() && Trigger(MainWindow(), "Count Rate Chart");
                            },
                            "Count Rate Chart", {}, true});
    }
    steps_.push_back(Step{"File Parameters again", [this] { return Trigger(MainWindow(), "Display File Parameters"); },
                          "File Parameters", {}, true});
    const std::string dragName = "drag File Parameters " + how;
    steps_.push_back(Step{dragName,
                          [this, kind] {
                            QWidget* params = WindowTitled("File Parameters");
                            const std::optional<QPoint> to = params != nullptr ? DragCorner(params, kind) : std::nullopt;
                            if (!to) return false;
                            dragTarget_ = *to;
                            dragFrom_ = FrameNow(params).topLeft();
                            return DragFrame(params, *to);
                          },
                          nullptr,
                          [this, dragName](const std::vector<QWidget*>&) {
                            QWidget* params = WindowTitled("File Parameters");
                            if (params == nullptr || !offered_) {
                              std::printf("step %s [%s]: no place to drag it to\n", prefix_.c_str(), dragName.c_str());
                              return false;
                            }
                            const QRect f = FrameNow(params);
                            // The window manager may carry out the move after it answered a later
                            // question: the step waits for it.
                            if (f.topLeft() == dragFrom_) return true;
                            if (f.topLeft() != dragTarget_)
                              Fail("File Parameters dragged to " + std::to_string(dragTarget_.x()) + "," +
                                   std::to_string(dragTarget_.y()) + " stands at " + RectText(f));
                            else
                              std::printf("step %s [%s]: dragged to %s\n", prefix_.c_str(), dragName.c_str(), RectText(f).c_str());
                            // Where the user put it is where it stands from now on.
                            NoteStanding();
                            dragged_.emplace_back(params);
                            return false;
                          }});
    // One record on (or back from the last), as a user steps on to read the next.
    const std::string stepName = "a record stepped after the drag " + how;
    steps_.push_back(Step{stepName,
                          [] {
                            const auto [shown, count] = RecordShown();
                            if (count < 2) return false;
                            QWidget* main = MainWindow();
                            auto* button = OwnChild<QAbstractButton>(main, shown < count ? "1003" : "1006");
                            if (button == nullptr || !button->isEnabled()) return false;
                            button->click();
                            return true;
                          },
                          nullptr, [](const std::vector<QWidget*>&) { return false; }});
    // The toured file opened again through the Open dialog, as a user opens a file.
    steps_.push_back(Step{"a file loaded after the drag " + how,
                          [this] { return Trigger(MainWindow(), "Open File / Load Spectra"); }, nullptr,
                          [this](const std::vector<QWidget*>& opened) {
                            for (QWidget* w : opened) {
                              auto* d = qobject_cast<QFileDialog*>(w);
                              if (d == nullptr) continue;
                              const QFileInfo toured(QString::fromStdString(file_));
                              d->setDirectory(toured.dir());
                              // Typed into the name box, as a user names the file.
                              if (auto* box = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) box->setText(toured.fileName());
                              else d->selectFile(toured.fileName());
                              static_cast<QDialog*>(d)->accept();
                              return true;
                            }
                            return false;
                          }});
  }

  // The user minimises the window titled `title` (its title bar's button: the window manager
  // iconifies it) and brings it back (a click on its icon), then finds every window where it was.
  void MinimiseStep(const char* title) {
    const std::string name = std::string("minimise and restore ") + title;
    steps_.push_back(Step{name,
                          [this, title] {
                            QWidget* w = WindowTitled(title);
                            if (w == nullptr) return false;
                            minimised_ = w;
                            restoreAsked_ = false;
                            w->showMinimized();
                            return true;
                          },
                          nullptr,
                          [this, name](const std::vector<QWidget*>&) {
                            QWidget* w = minimised_;
                            if (w == nullptr || !offered_) {
                              std::printf("step %s [%s]: not shown\n", prefix_.c_str(), name.c_str());
                              return false;
                            }
                            if (!restoreAsked_) {
                              if (!w->isMinimized()) return true;
                              restoreAsked_ = true;
                              Activate(w);
                              return true;
                            }
                            if (w->isMinimized()) return true;
                            std::printf("step %s [%s]: restored at %s\n", prefix_.c_str(), name.c_str(),
                                        RectText(FrameNow(w)).c_str());
                            return false;
                          }});
  }

  // A click on the icon of `w`: the user asks the window manager to bring it back and in front.
  static void Activate(QWidget* w) {
    xcb_connection_t* c = XConnection();
    if (c == nullptr) return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(w->winId());
    message.type = XAtom("_NET_ACTIVE_WINDOW");
    message.data.data32[0] = 2;  // asked for by the user
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, XRoot(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
  }

  void BuildSteps() {
    const std::string file = Env("VANTOREL_GUI_CHECK_FILE", "");
    file_ = file;
    PageSteps();
    steps_.push_back(Step{"File Parameters", [this] { return Trigger(MainWindow(), "Display File Parameters"); },
                          "File Parameters", {}, true});
    // With File Parameters open, as a user steps through the records to read them.
    RecordSteps();
    steps_.push_back(Step{"count-rate chart", [this] { return Trigger(MainWindow(), "Count Rate Chart"); },
                          "Count Rate Chart", {}, true});
    // Minimised and restored, a window comes back where it was and moves no other.
    MinimiseStep("File Parameters");
    MinimiseStep("Analysis Results");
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
                          [this, file](const std::vector<QWidget*>& opened) {
                            for (QWidget* w : opened) {
                              // The batch's first file is loaded: the results of the file shown
                              // before it went with it.
                              if (w->windowTitle().contains(QLatin1String("(Batch Mode)"))) {
                                if (const QWidget* results = WindowTitled("Analysis Results"))
                                  Fail("\"" + Title(results) + "\" " + RectText(FrameNow(results)) +
                                       ", of the file shown before, stays on the screen beside the batch dialog");
                              }
                              if (auto* d = qobject_cast<QFileDialog*>(w)) {
                                std::printf("step %s [Batch Processor]: results on the screen: %s\n", prefix_.c_str(),
                                            WindowTitled("Analysis Results") != nullptr ? "yes" : "no");
                                // The file the tour opened and up to two more of its folder and
                                // kind, chosen as a user picks them.
                                const QFileInfo toured(QString::fromStdString(file));
                                QStringList names{toured.fileName()};
                                const QStringList kind{QStringLiteral("*.") + toured.suffix()};
                                for (const QString& name : toured.dir().entryList(kind, QDir::Files, QDir::Name)) {
                                  if (names.size() < 3 && !names.contains(name)) names.append(name);
                                }
                                d->setDirectory(toured.dir());
                                // Typed into the name box, as the dialog takes several names.
                                const QString typed = QLatin1Char('"') + names.join(QStringLiteral("\" \"")) + QLatin1Char('"');
                                if (auto* box = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) box->setText(typed);
                                else d->selectFile(typed);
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
    // The user drags File Parameters away to a free place, then opens the next window: it keeps
    // off File Parameters where it now stands (CheckKeptClear).  After each drag a record is
    // stepped and a file loaded: File Parameters stays where the user put it (CheckStanding).
    DragRound(Drag::FreePlace);
    steps_.push_back(Step{"colour preferences", [this] { return Trigger(MainWindow(), "Color Preferences"); }, nullptr, {}});
    DragRound(Drag::OntoAnotherWindow);
    DragRound(Drag::OntoMainWindow);
    DragRound(Drag::AcrossBottomEdge);
    DragRound(Drag::AcrossRightEdge);
    steps_.push_back(Step{"marker-line calculator",
                          [this] { return Trigger(MainWindow(), "Display Vertical Marker Line"); }, nullptr, {}, true});
    steps_.push_back(Step{"Open dialog", [this] { return Trigger(MainWindow(), "Open File / Load Spectra"); }, nullptr, {}});
    // The two analyses of the Identification page, each with what it shows.
    for (const char* analysis : {"Telva's Analysis", "Merix's Analysis"}) {
      const std::string name = analysis;
      steps_.push_back(Step{name,
                            [analysis] {
                              ShowPage("Identification");
                              return ClickButton(MainWindow(), analysis);
                            },
                            nullptr,
                            [this, name](const std::vector<QWidget*>&) {
                              Check(name + " page", {MainWindow()}, true);
                              return false;
                            }});
    }
    // The calibration page's stored calibrations: the list, and storing the current calibration.
    steps_.push_back(Step{"stored calibrations",
                          [] {
                            ShowPage("Advanced Calibration");
                            return ClickButton(MainWindow(), "Store Calib.");
                          },
                          nullptr,
                          [](const std::vector<QWidget*>& opened) {
                            for (QWidget* w : opened) {
                              if (FindButton(w, "Store\nCurrent\nCalibration") == nullptr) continue;
                              // From the event loop: the dialog it opens runs its own.
                              QMetaObject::invokeMethod(w, [w] { ClickButton(w, "Store\nCurrent\nCalibration"); },
                                                        Qt::QueuedConnection);
                              return true;
                            }
                            return false;
                          }});
    steps_.push_back(Step{"normalise dialog",
                          [this] {
                            Trigger(MainWindow(), "Copy Primary Spectrum to Second Spectrum");
                            return Trigger(MainWindow(), "Normalize Second Spectrum");
                          },
                          nullptr, {}});
  }

  QPoint dragTarget_, dragFrom_;
  QPointer<QWidget> minimised_;
  // The windows the user dragged somewhere (while they stay open).
  std::vector<QPointer<QWidget>> dragged_;
  bool restoreAsked_ = false;
  QTimer watchdog_;
  std::unique_ptr<XEvents> events_;
  bool soon_ = false;
  bool running_ = false;
  xcb_window_t probe_ = 0;
  bool asking_ = false;
  bool answered_ = false;
  // The window manager's restackings heard of, how many there were when the tour last asked, and
  // whether the last answer came after one.
  int restacks_ = 0;
  int restacksAsked_ = 0;
  bool restackedMeanwhile_ = false;
  // The stacking orders seen in this step, the last one, and how often an earlier one came back.
  std::set<std::string> ordersSeen_;
  std::string lastOrder_;
  int orderReturns_ = 0;
  std::string asked_;
  int sameAnswers_ = 0;
  std::set<QWidget*> dismissed_;
  std::set<QWidget*> stepBefore_;
  std::vector<QWidget*> lastShown_;
  QString fileName_;
  Phase phase_ = Phase::Start;
  std::vector<Step> steps_;
  size_t stepIndex_ = 0;
  std::set<QWidget*> before_;
  struct Standing {
    QWidget* window;
    QPoint at;
    std::string kind;
  };
  std::vector<Standing> standing_;
  int shots_ = 0;
  int failures_ = 0;
  bool offered_ = true;
  std::string outFolder_, prefix_, file_;
  std::set<std::string> toldInside_;
};

void StartTour() { new Tour(); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartTour)
