#include "platform/qt/ScreenPlacement.h"

#include "platform/qt/QtConvert.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QtGui/qguiapplication_platform.h>
#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QSplitter>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include <xcb/xcb.h>

namespace platform::qt {

namespace {

std::optional<Rect> s_areaForTests;

std::vector<QPointer<QWidget>>& KeptOff() {
  static std::vector<QPointer<QWidget>> parts;
  return parts;
}

// Windows that yield to a click on the main window (the count-rate chart): its pages are no
// obstacle to them, since one click brings the pages in front.
std::vector<QPointer<QWidget>>& Yielding() {
  static std::vector<QPointer<QWidget>> windows;
  return windows;
}

std::vector<QPointer<QWidget>>& KeptOffControls() {
  static std::vector<QPointer<QWidget>> controls;
  return controls;
}

// Parts of a window kept off only where the screen has room clear of everything else (the main
// window's plot and toolbar): each a rectangle of its owner, asked at each placement.
struct RoomPart {
  QPointer<QWidget> owner;
  std::function<Rect()> rect;
};
std::vector<RoomPart>& KeptOffWhereRoom() {
  static std::vector<RoomPart> parts;
  return parts;
}

// The column sizes the tree's entries and titles need.
int NeededWidth(const QTreeView& tree, int column) {
  const QAbstractItemView& view = tree;  // the tree narrows the public measure to protected
  return std::max(view.sizeHintForColumn(column), tree.header()->sectionSizeHint(column));
}

// The side bar of places as wide as its widest entry, taken from the file list beside it.
void FitSideBar(QFileDialog& dialog) {
  auto* side = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
  auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
  if (side == nullptr || splitter == nullptr || splitter->count() < 2) return;
  const QAbstractItemView& view = *side;  // the list narrows the public measure to protected
  const int needed = view.sizeHintForColumn(0) + 2 * side->frameWidth() + side->verticalScrollBar()->sizeHint().width();
  QList<int> sizes = splitter->sizes();
  if (sizes[0] >= needed) return;
  sizes[1] -= needed - sizes[0];
  sizes[0] = needed;
  splitter->setSizes(sizes);
}

void FitColumns(QFileDialog& dialog, QTreeView& tree) {
  FitSideBar(dialog);
  QHeaderView* header = tree.header();
  int needed = 0;
  for (int c = 0; c < header->count(); ++c) {
    if (!header->isSectionHidden(c)) needed += NeededWidth(tree, c);
  }
  const int scrollBar = tree.verticalScrollBar()->sizeHint().width();
  const int missing = needed + scrollBar - tree.viewport()->width();
  if (missing > 0) {
    const Rect area = AvailableScreenArea(&dialog);
    const int frameExtra = dialog.frameGeometry().width() - dialog.width();
    const int width = std::min(dialog.width() + missing, area.Width() - frameExtra);
    if (width > dialog.width()) {
      ResizeOnScreen(&dialog, width, dialog.height());
      // The columns are fitted again once the dialog has the width.
      if (dialog.width() != width) return;
    }
  }
  // Size, type and date first get all they need; the name takes the rest, and its whole text
  // when there is room.
  int others = 0;
  for (int c = 1; c < header->count(); ++c) {
    if (header->isSectionHidden(c)) continue;
    header->resizeSection(c, NeededWidth(tree, c));
    others += header->sectionSize(c);
  }
  const int room = tree.viewport()->width() - others;
  header->resizeSection(0, std::max(std::min(NeededWidth(tree, 0), room), header->minimumSectionSize()));
  dialog.setProperty(kColumnsFittedProperty, true);
}

}  // namespace

Rect KeepInside(const Rect& window, const Rect& area) {
  const int width = window.Width(), height = window.Height();
  int left = window.left, top = window.top;
  if (left + width > area.right) left = area.right - width;
  if (top + height > area.bottom) top = area.bottom - height;
  left = std::max(left, area.left);
  top = std::max(top, area.top);
  return Rect{left, top, left + width, top + height};
}

Rect AvailableScreenArea(const QWidget* window) {
  if (s_areaForTests) return *s_areaForTests;
  const QScreen* screen = window != nullptr ? window->screen() : nullptr;
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return Rect{0, 0, 1 << 20, 1 << 20};
  return FromQRect(screen->availableGeometry());
}

void SetAvailableScreenAreaForTests(std::optional<Rect> area) { s_areaForTests = area; }

Rect ClearOf(const Rect& window, const std::vector<Rect>& others, const Rect& area) {
  const auto overlaps = [](const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  };
  const auto clear = [&](const Rect& r) {
    if (r.left < area.left || r.top < area.top || r.right > area.right || r.bottom > area.bottom) return false;
    return std::none_of(others.begin(), others.end(), [&](const Rect& o) { return overlaps(r, o); });
  };
  if (clear(window)) return window;
  const int width = window.Width(), height = window.Height();
  // A free place, if any, touches the area's edges or another window's on each axis.
  std::vector<int> lefts{window.left, area.left, area.right - width};
  std::vector<int> tops{window.top, area.top, area.bottom - height};
  for (const Rect& o : others) {
    lefts.insert(lefts.end(), {o.right, o.left - width});
    tops.insert(tops.end(), {o.bottom, o.top - height});
  }
  Rect best = window;
  long bestDistance = -1;
  for (int left : lefts) {
    for (int top : tops) {
      const Rect r{left, top, left + width, top + height};
      if (!clear(r)) continue;
      const long distance = std::labs(static_cast<long>(left) - window.left) + std::labs(static_cast<long>(top) - window.top);
      if (bestDistance < 0 || distance < bestDistance) {
        best = r;
        bestDistance = distance;
      }
    }
  }
  return best;
}

std::optional<Rect> LeastCovering(const Rect& window, const std::vector<Rect>& kept, const std::vector<Rect>& others,
                                  const Rect& area, const std::vector<Rect>& controls) {
  const int width = window.Width(), height = window.Height();
  const auto covered = [](const Rect& a, const Rect& b) {
    const long w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const long h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0L;
  };
  // The best place touches the area's edges or an edge of something in the way on each axis.
  std::vector<int> lefts{window.left, area.left, area.right - width};
  std::vector<int> tops{window.top, area.top, area.bottom - height};
  for (const std::vector<Rect>* list : {&kept, &others, &controls}) {
    for (const Rect& o : *list) {
      lefts.insert(lefts.end(), {o.right, o.left - width});
      tops.insert(tops.end(), {o.bottom, o.top - height});
    }
  }
  const auto sumCovered = [&covered](const Rect& r, const std::vector<Rect>& list) {
    long sum = 0;
    for (const Rect& o : list) sum += covered(r, o);
    return sum;
  };
  std::optional<Rect> best;
  // Controls covered, windows covered, distance moved: the least of each in turn.
  std::tuple<long, long, long> bestCost;
  for (int left : lefts) {
    for (int top : tops) {
      const Rect r{left, top, left + width, top + height};
      if (r.left < area.left || r.top < area.top || r.right > area.right || r.bottom > area.bottom) continue;
      if (std::any_of(kept.begin(), kept.end(), [&r, &covered](const Rect& k) { return covered(r, k) > 0; })) continue;
      const long distance = std::labs(static_cast<long>(left) - window.left) + std::labs(static_cast<long>(top) - window.top);
      const std::tuple<long, long, long> cost{sumCovered(r, controls), sumCovered(r, others), distance};
      if (!best || cost < bestCost) {
        best = r;
        bestCost = cost;
      }
    }
  }
  return best;
}

namespace {

xcb_connection_t* XConnection() {
  auto* x11 = qApp != nullptr ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 != nullptr ? x11->connection() : nullptr;
}

bool QtKnowsFrame(const QWidget* window) { return window->frameGeometry() != window->geometry(); }

// The frame as the X server has it: the window manager's frame window (the client's top ancestor
// below the root) on the screen, and its margins around the client.  Nothing until the window
// manager has framed the window and shown it: it reparents the window into a frame at the
// screen's corner and moves the frame to its place before it maps it, so a frame read before the
// window is viewable may not stand where it will.  Qt may learn of a frame, and of where the
// window manager put it, later than the X server tells of it.
struct XFrame {
  Rect frame;
  QMargins margins;
};

bool Viewable(xcb_connection_t* c, xcb_window_t window) {
  xcb_get_window_attributes_reply_t* attributes =
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
  const bool viewable = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
  std::free(attributes);
  return viewable;
}

std::optional<XFrame> XFrameOf(const QWidget* window) {
  xcb_connection_t* c = XConnection();
  if (c == nullptr || !window->testAttribute(Qt::WA_WState_Created)) return std::nullopt;
  const auto client = static_cast<xcb_window_t>(window->winId());
  if (!Viewable(c, client)) return std::nullopt;
  xcb_window_t frame = client;
  for (int depth = 0; depth < 8; ++depth) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, frame), nullptr);
    if (tree == nullptr) return std::nullopt;
    const xcb_window_t root = tree->root, parent = tree->parent;
    std::free(tree);
    if (parent == root || parent == 0) break;
    frame = parent;
  }
  // A window manager that draws no frame leaves the shown window a child of the root: its frame
  // is the window itself.
  xcb_get_geometry_reply_t* outer = xcb_get_geometry_reply(c, xcb_get_geometry(c, frame), nullptr);
  xcb_get_geometry_reply_t* inner = xcb_get_geometry_reply(c, xcb_get_geometry(c, client), nullptr);
  xcb_translate_coordinates_reply_t* at =
      xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, client, frame, 0, 0), nullptr);
  xcb_translate_coordinates_reply_t* onScreen =
      outer != nullptr ? xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, frame, outer->root, 0, 0), nullptr)
                       : nullptr;
  std::optional<XFrame> out;
  if (outer != nullptr && inner != nullptr && at != nullptr && onScreen != nullptr) {
    const int left = at->dst_x, top = at->dst_y;
    out = XFrame{Rect{onScreen->dst_x, onScreen->dst_y, onScreen->dst_x + outer->width, onScreen->dst_y + outer->height},
                 QMargins(left, top, outer->width - inner->width - left, outer->height - inner->height - top)};
  }
  std::free(outer);
  std::free(inner);
  std::free(at);
  std::free(onScreen);
  return out;
}

std::optional<QMargins> XFrameMargins(const QWidget* window) {
  const std::optional<XFrame> x = XFrameOf(window);
  return x ? std::optional<QMargins>(x->margins) : std::nullopt;
}

bool HasFrame(const QWidget* window) { return QtKnowsFrame(window) || XFrameMargins(window).has_value(); }

// Whether the window manager has framed the window and shown it where it put it (Qt may know the
// frame's margins before that).
bool Framed(const QWidget* window) {
  return XConnection() != nullptr ? XFrameOf(window).has_value() : QtKnowsFrame(window);
}

// The frame's margins around the client area: the window's own once the window manager framed it,
// else those of another shown window it framed (all windows of the program get the same frame).
// The X server's first: Qt may have measured the frame while the window manager was still
// putting it together, and keep that measure.
QMargins FrameMargins(const QWidget* window) {
  if (const std::optional<QMargins> x = XFrameMargins(window)) return *x;
  if (QtKnowsFrame(window)) {
    const QRect f = window->frameGeometry(), g = window->geometry();
    return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
  }
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other != window && other->isVisible() && HasFrame(other)) return FrameMargins(other);
  }
  return QMargins();
}

bool IsAncestorOf(const QWidget* ancestor, const QWidget* window) {
  for (const QWidget* w = window->parentWidget(); w != nullptr; w = w->parentWidget()) {
    if (w->window() == ancestor) return true;
  }
  return false;
}

// The size the program last gave a shown window, until both the X server and Qt have it.  Qt
// sends its own idea of the size with every move, and may still hold a size the X server reported
// before it carried out the resize: a move made then would undo the resize.
constexpr char kAskedSize[] = "placementAskedSize";

QSize SizeOf(const QWidget* window) {
  const QVariant asked = window->property(kAskedSize);
  return asked.isValid() ? asked.toSize() : window->size();
}

// Where the frame stands: the client area where the program last put it or Qt last heard the
// window manager put it, with the frame's margins (as the X server has them where Qt has not heard
// of the frame yet).
Rect FrameOf(const QWidget* window) {
  const QMargins m = FrameMargins(window);
  return FromQRect(QRect(window->geometry().topLeft(), SizeOf(window)).marginsAdded(m));
}

void MoveFrameTo(QWidget* window, const Rect& frame) {
  // The client area goes inside the frame by the margins as the X server has them (not by Qt's
  // measure of the frame), with the size the program gave it, not one Qt may have heard of since.
  const QMargins m = FrameMargins(window);
  const QPoint client(frame.left + m.left(), frame.top + m.top());
  if (window->property(kAskedSize).isValid() || QtKnowsFrame(window)) {
    window->setGeometry(QRect(client, SizeOf(window)));
  } else {
    // Not framed yet (or Qt has not heard of the frame yet): move() places the client.
    window->move(client);
  }
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Each kept window's place in the order the windows were shown (at its last showing), and the
// frame its placement gave it: a window keeps off those shown before it, where their placement
// puts them, so that where it goes never depends on which frame the window manager added first.
constexpr char kShownOrder[] = "placementOrder";
constexpr char kPlacedFrame[] = "placementFrame";

// The last order given (windows are numbered as they are shown), and the last one given when the
// program last waited for the user: the windows shown since came with what the user last did.
qlonglong s_lastShown = 0;
qlonglong s_shownWhenIdle = 0;

// Where a window's frame stands for the windows placed after it: once it stands where its
// placement put it, where the X server has its frame (the user may have dragged it since, and
// the window manager tells the program of that late or not at all); before that, where its
// placement puts it.
Rect PlannedFrame(const QWidget* window) {
  if (window->property(kPlacedProperty).toBool()) {
    if (const std::optional<XFrame> x = XFrameOf(window)) return x->frame;
  }
  const QVariant planned = window->property(kPlacedFrame);
  return planned.isValid() ? FromQRect(planned.toRect()) : FrameOf(window);
}

}  // namespace

Rect PlacedFrame(const QWidget* window) { return PlannedFrame(window); }

namespace {

// The window shown after `window` that moved it off its own place for want of room: `window`
// keeps off it from then on, as it keeps off the windows shown before it (placed again from where
// it started, it would go back under it).
constexpr char kMovedFor[] = "placementMovedFor";

// The shown windows `window` should stay off: all but itself, the windows it was opened from and
// those shown after it (they keep off it), but for one that moved it.
std::vector<QWidget*> OtherWindows(const QWidget* window) {
  std::vector<QWidget*> out;
  const QVariant mine = window->property(kShownOrder);
  const QObject* mover = window->property(kMovedFor).value<QObject*>();
  for (QWidget* other : QApplication::topLevelWidgets()) {
    if (other == window || !other->isVisible() || !other->isWindow() || IsAncestorOf(other, window)) continue;
    const QVariant theirs = other->property(kShownOrder);
    if (mine.isValid() && theirs.isValid() && theirs.toLongLong() > mine.toLongLong() && other != mover) continue;
    const Qt::WindowType type = other->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop) continue;
    out.push_back(other);
  }
  return out;
}

// Where the program put the shown window's frame (its top-left corner) before the placement
// moved it: each placement starts from there with the window's size as it is, so that where a
// window goes does not hang on the sizes it passed through while its contents were filled in.
constexpr char kRulePlace[] = "placementRulePlace";

// Looks again, at the X server's news, until the shown window's frame stands where its placement
// now puts it (defined with the keeper below).
void CheckFrameAgain(QWidget* window);

// The shown parts of the other windows in `list` on the screen, each where its window's placement
// puts it (Qt may not have heard yet where the window manager put that window).
std::vector<Rect> PartRects(const QWidget* window, const std::vector<QPointer<QWidget>>& list) {
  std::vector<Rect> out;
  for (const QPointer<QWidget>& part : list) {
    if (part.isNull() || !part->isVisible() || part->window() == window) continue;
    const QWidget* owner = part->window();
    const Rect frame = PlannedFrame(owner);
    const QMargins m = FrameMargins(owner);
    const QPoint at = QPoint(frame.left + m.left(), frame.top + m.top()) + part->mapTo(owner, QPoint(0, 0));
    out.push_back(FromQRect(QRect(at, part->size())));
  }
  return out;
}

// What a user works with or reads in a window: buttons, labels, inputs, lists and tab bars.
bool IsControl(const QWidget* w) {
  return qobject_cast<const QAbstractButton*>(w) != nullptr || qobject_cast<const QLabel*>(w) != nullptr ||
         qobject_cast<const QLineEdit*>(w) != nullptr || qobject_cast<const QComboBox*>(w) != nullptr ||
         qobject_cast<const QAbstractSpinBox*>(w) != nullptr || qobject_cast<const QAbstractSlider*>(w) != nullptr ||
         qobject_cast<const QAbstractScrollArea*>(w) != nullptr || qobject_cast<const QTabBar*>(w) != nullptr;
}

void AddControlRects(const QWidget* parent, const QWidget* window, const QPoint& client, std::vector<Rect>& out) {
  for (const QObject* o : parent->children()) {
    const auto* w = qobject_cast<const QWidget*>(o);
    if (w == nullptr || w->isWindow() || !w->isVisible() || w->width() <= 0 || w->height() <= 0) continue;
    if (IsControl(w)) out.push_back(FromQRect(QRect(client + w->mapTo(window, QPoint(0, 0)), w->size())));
    else AddControlRects(w, window, client, out);
  }
}

// The controls of the shown `window` on the screen, where its placement puts it.
std::vector<Rect> ControlRects(const QWidget* window) {
  const Rect frame = PlannedFrame(window);
  const QMargins m = FrameMargins(window);
  std::vector<Rect> out;
  AddControlRects(window, window, QPoint(frame.left + m.left(), frame.top + m.top()), out);
  return out;
}

// Where the placement puts the frame of `window` (not the main window) from `inside`, its frame
// where the program put it, kept inside the screen: clear of the windows shown before it (and of
// one that moved it), the main window's parts and, where there is room, its plot.
Rect PlaceFrom(QWidget* window, const Rect& inside) {
  const Rect area = AvailableScreenArea(window);
  const std::vector<QWidget*> others = OtherWindows(window);
  std::vector<Rect> otherFrames;
  for (const QWidget* other : others) otherFrames.push_back(PlannedFrame(other));
  // The parts of other windows that every window keeps off, as it keeps off whole windows.
  const auto rectsOf = [window](const std::vector<QPointer<QWidget>>& list) { return PartRects(window, list); };
  const bool yields = std::any_of(Yielding().begin(), Yielding().end(), [window](const QPointer<QWidget>& w) { return w == window; });
  const std::vector<Rect> pages = yields ? std::vector<Rect>{} : rectsOf(KeptOff()), controls = rectsOf(KeptOffControls());
  std::vector<Rect> roomParts;
  for (const RoomPart& part : KeptOffWhereRoom()) {
    if (part.owner.isNull() || !part.owner->isVisible() || part.owner->window() == window) continue;
    const QWidget* owner = part.owner->window();
    const Rect frame = PlannedFrame(owner);
    const QMargins m = FrameMargins(owner);
    const QPoint at = QPoint(frame.left + m.left(), frame.top + m.top()) + part.owner->mapTo(owner, QPoint(0, 0));
    const Rect r = part.rect();
    roomParts.push_back(Rect{r.left + at.x(), r.top + at.y(), r.right + at.x(), r.bottom + at.y()});
  }
  // Clear of everything where there is room; else clear of the main window's pages (which a
  // window above the main window would hide for good) and controls, over as little of the other
  // windows as can be; else clear of the controls, over as little of the pages and then of the
  // windows as can be; else clear of the windows and the pages, else of the windows alone.
  const auto with = [&otherFrames](const std::vector<Rect>& a, const std::vector<Rect>& b) {
    std::vector<Rect> out = otherFrames;
    out.insert(out.end(), a.begin(), a.end());
    out.insert(out.end(), b.begin(), b.end());
    return out;
  };
  const auto clearOf = [](const Rect& r, const std::vector<Rect>& avoided) {
    return std::none_of(avoided.begin(), avoided.end(), [&r](const Rect& o) { return Overlap(r, o); });
  };
  // Off the plot and the toolbar too where the screen has room for that; else over them, as they
  // show through nothing the user works with.
  std::vector<Rect> everything = with(pages, controls);
  everything.insert(everything.end(), roomParts.begin(), roomParts.end());
  Rect placed = ClearOf(inside, everything, area);
  if (!clearOf(placed, everything)) placed = ClearOf(inside, with(pages, controls), area);
  if (!clearOf(placed, with(pages, controls))) {
    // No place is clear of everything: the main window's pages and controls come before the
    // other windows, which the user can bring in front with a click each; the window covers as
    // little of them as it can.
    std::vector<Rect> kept = pages;
    kept.insert(kept.end(), controls.begin(), controls.end());
    // A modal dialog leaves the windows the user has open where they are (Place): it keeps off
    // their controls (what the user reads and works with beside it) where any place allows, else
    // covers the least of them, and only then the least of the windows.
    std::vector<Rect> otherControls;
    if (window->isModal()) {
      for (const QWidget* other : others) {
        const std::vector<Rect> mine = ControlRects(other);
        otherControls.insert(otherControls.end(), mine.begin(), mine.end());
      }
    }
    // Where no place keeps off both, the controls come first: a window over the record stepper or
    // the calibration column stops the user's work with the file, one over the pages hides part
    // of what they show.  It covers the least of the pages (and of the other windows' controls),
    // then of the other windows.
    std::vector<Rect> leastOfFirst = pages;
    leastOfFirst.insert(leastOfFirst.end(), otherControls.begin(), otherControls.end());
    if (const std::optional<Rect> least = LeastCovering(inside, kept, otherFrames, area, otherControls)) {
      placed = *least;
    } else if (const std::optional<Rect> offControls = LeastCovering(inside, controls, otherFrames, area, leastOfFirst)) {
      placed = *offControls;
    } else {
      for (const std::vector<Rect>& avoided : {with(pages, {}), with(controls, {}), with({}, {})}) {
        placed = ClearOf(inside, avoided, area);
        if (clearOf(placed, avoided)) break;
      }
    }
  }
  return placed;
}

// A window the user moved once it stood placed: the place is the user's from then on (until the
// window is closed).  Placed again, it stays there; no other window moves it to make room.
constexpr char kUserPlaced[] = "placementUserPlaced";

bool UserPlaced(const QWidget* window) { return window->property(kUserPlaced).toBool(); }

// Where the program's windows stood that it closed while windows are being reopened (not modal
// dialogs, which are answered), by their kind: a window of the same kind it opens meanwhile comes
// back there, as the user left it (a file's loading closes the windows of the file before and
// opens those of the new one; they are the user's windows all the same).
std::map<std::string, QPoint>& LeftPlaces() {
  static std::map<std::string, QPoint> places;
  return places;
}
int s_reopening = 0;

}  // namespace

void BeginReopeningWindows() { ++s_reopening; }

void EndReopeningWindows() {
  if (s_reopening > 0 && --s_reopening == 0) LeftPlaces().clear();
}

namespace {

std::string KindOf(const QWidget* window) { return window->metaObject()->className(); }

void NoteLeftPlace(const QWidget* window) {
  if (s_reopening == 0 || window->parentWidget() == nullptr || window->isModal()) return;
  const QVariant planned = window->property(kPlacedFrame);
  if (!planned.isValid()) return;
  const Rect frame = PlannedFrame(window);
  LeftPlaces()[KindOf(window)] = QPoint(frame.left, frame.top);
}

// Whether the user can still take hold of a frame at `frame` to drag it: its title bar's row lies
// inside the area's rows, and as much of it as the title bar is tall inside its columns.  A
// window the user put partly across a screen edge is where the user wants it.
bool Reachable(const Rect& frame, int titleHeight, const Rect& area) {
  const int grip = std::max(titleHeight, 1);
  return frame.top >= area.top && frame.top + grip <= area.bottom && frame.left + grip <= area.right &&
         frame.right - grip >= area.left;
}

void Place(QWidget* window) {
  const Rect frame = FrameOf(window);
  // First placed since it was shown: a window of its kind that the program closed while windows
  // are being reopened leaves it its place.
  if (window->parentWidget() != nullptr && !window->property(kPlacedFrame).isValid() && !UserPlaced(window)) {
    const auto left = LeftPlaces().find(KindOf(window));
    if (left != LeftPlaces().end()) {
      window->setProperty(kRulePlace, left->second);
      window->setProperty(kUserPlaced, true);
      LeftPlaces().erase(left);
    }
  }
  // The main window, parent of none, stays where the window manager framed it.
  const QVariant rule = window->parentWidget() != nullptr ? window->property(kRulePlace) : QVariant();
  const Rect start = rule.isValid() ? Rect{rule.toPoint().x(), rule.toPoint().y(), rule.toPoint().x() + frame.Width(),
                                           rule.toPoint().y() + frame.Height()}
                                    : frame;
  const Rect area = AvailableScreenArea(window);
  const Rect inside = KeepInside(start, area);
  // (The place is noted before the move: the move's news is then no move of the user's.)
  // The main window, parent of none, opens first and gives way to nothing.
  if (window->parentWidget() == nullptr) {
    window->setProperty(kPlacedFrame, ToQRect(inside));
    if (inside.left != frame.left || inside.top != frame.top) MoveFrameTo(window, inside);
    return;
  }
  // Where the user put it, it stays, over other windows or across a screen edge; only a window
  // the user could no longer take hold of comes back inside the screen.
  if (UserPlaced(window)) {
    const Rect placed = Reachable(start, FrameMargins(window).top(), area) ? start : inside;
    window->setProperty(kPlacedFrame, ToQRect(placed));
    if (placed.left != frame.left || placed.top != frame.top) MoveFrameTo(window, placed);
    return;
  }
  const Rect placed = PlaceFrom(window, inside);
  window->setProperty(kPlacedFrame, ToQRect(placed));
  if (placed.left != frame.left || placed.top != frame.top) MoveFrameTo(window, placed);
  // No free place for this window: a window it covers that has one elsewhere goes there, when
  // this window stays open beside it.  A modal window lasts until it is answered: the windows the
  // user has open stay where they are for it, and it covers as little of them as it can; only
  // those that opened with it, since the program last waited for the user (a batch run's first
  // file), give way.
  const std::vector<QWidget*> others = OtherWindows(window);
  std::vector<Rect> otherFrames;
  for (const QWidget* other : others) otherFrames.push_back(PlannedFrame(other));
  for (size_t i = 0; i < others.size(); ++i) {
    QWidget* other = others[i];
    if (other->parentWidget() == nullptr || IsAncestorOf(window, other) || !Overlap(placed, otherFrames[i])) continue;
    if (UserPlaced(other)) continue;
    if (window->isModal() && other->property(kShownOrder).toLongLong() <= s_shownWhenIdle) continue;
    // It goes where its own placement would put it from there, keeping off this window: placed
    // again later (as when its frame comes), it stays; and it goes over none of the other windows.
    const QVariant mover = other->property(kMovedFor);
    other->setProperty(kMovedFor, QVariant::fromValue<QObject*>(window));
    const Rect moved = PlaceFrom(other, otherFrames[i]);
    bool clear = !Overlap(moved, placed);
    for (size_t k = 0; k < others.size() && clear; ++k) {
      clear = k == i || IsAncestorOf(others[k], other) || !Overlap(moved, otherFrames[k]);
    }
    if (!clear) {
      other->setProperty(kMovedFor, mover);
      continue;
    }
    other->setProperty(kPlacedFrame, ToQRect(moved));
    MoveFrameTo(other, moved);
    other->setProperty(kRulePlace, QPoint(moved.left, moved.top));
    otherFrames[i] = moved;
    CheckFrameAgain(other);
  }
}

// Platforms without a window manager give windows no frame.
bool FramesComeLater() {
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// Whether a window manager runs on the X server: it names its check window on the root.  Without
// one no frame ever comes, and nothing waits for it.
bool WindowManagerRuns() {
  if (!FramesComeLater()) return false;
  xcb_connection_t* c = XConnection();
  if (c == nullptr) return true;
  static const char kName[] = "_NET_SUPPORTING_WM_CHECK";
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof kName - 1, kName), nullptr);
  if (atom == nullptr) return false;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
  const bool runs = reply != nullptr && xcb_get_property_value_length(reply) > 0;
  std::free(reply);
  std::free(atom);
  return runs;
}

class FrameKeeper;

// Hands the X server's news of a window (reparented into a frame, configured, mapped, exposed,
// its frame extents set) to the keeper of that window.
class FrameEvents : public QAbstractNativeEventFilter {
 public:
  static FrameEvents& Get() {
    static FrameEvents* events = [] {
      auto* e = new FrameEvents;
      QCoreApplication::instance()->installNativeEventFilter(e);
      if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [] { s_shownWhenIdle = s_lastShown; });
      }
      return e;
    }();
    return *events;
  }
  std::vector<QPointer<FrameKeeper>> keepers;
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override;
};

// Places a top-level window by the frame the window manager gives it, whenever that comes: at
// once by the frame of a window already framed, then again when the X server tells that its own
// frame is there, and again when the program makes it grow (its values are filled in after it
// is shown) until the user first works in it.  A window the program placed (`full`) also keeps
// clear of the program's other windows; any other window only keeps inside the screen, where Qt
// or the window manager put it (over its parent).  Every showing starts over.
class FrameKeeper : public QObject {
 public:
  static constexpr const char* kName = "frameKeeper";

  FrameKeeper(QWidget* window, bool full) : QObject(window), window_(window), full_(full) {
    setObjectName(kName);
    TakeShownOrder();
    window->installEventFilter(this);
    FrameEvents::Get().keepers.emplace_back(this);
  }

  static FrameKeeper* Of(QWidget* window) {
    return window->findChild<FrameKeeper*>(QLatin1String(kName), Qt::FindDirectChildrenOnly);
  }

  void MakeFull() {
    full_ = true;
    window_->setProperty(kKeptClearProperty, true);
  }
  xcb_window_t Id() const { return window_->testAttribute(Qt::WA_WState_Created) ? static_cast<xcb_window_t>(window_->winId()) : 0; }

  // The shown window is placed now; once framed it is placed for good.
  void Start() {
    TakeRulePlace();
    framed_ = false;
    userWorked_ = false;
    window_->setProperty(kPlacedProperty, false);
    PlaceNow();
    if (!WindowManagerRuns()) {
      framed_ = true;
      Placed();
      return;
    }
    Told();
  }

  // The window was placed anew after it stood placed: it is not placed until the X server shows
  // its frame there.
  void CheckAgain() {
    if (!framed_ || !window_->isVisible() || !WindowManagerRuns()) return;
    framed_ = false;
    window_->setProperty(kPlacedProperty, false);
    Told();
  }

  // Something the X server said of the window: once it is framed, it is placed by its frame, and
  // looked at again at each news until the frame stands where it was placed.
  void Told() {
    if (pending_ || framed_) return;
    pending_ = true;
    // After Qt has taken in the same news.
    QMetaObject::invokeMethod(this, [this] {
      pending_ = false;
      if (framed_ || !window_->isVisible()) return;
      const std::optional<XFrame> x = XFrameOf(window_);
      if (!x) return;
      PlaceNow();
      const QVariant planned = window_->property(kPlacedFrame);
      const std::optional<XFrame> now = XFrameOf(window_);
      if (now && planned.isValid() && ToQRect(now->frame).topLeft() == planned.toRect().topLeft() && SizeHeld(*now)) {
        framed_ = true;
        Placed();
      }
    }, Qt::QueuedConnection);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_) return false;
    switch (event->type()) {
      case QEvent::Move:
        // Qt heard where the window is after the X server's news was looked at.
        if (!framed_) Told();
        else Followed();
        break;
      case QEvent::Resize:
        // Qt's own size, asked for where the X server lacked it, is Qt's size now.
        if (ownAsk_ && window_->property(kAskedSize).isValid()) window_->setProperty(kAskedSize, window_->size());
        if (!framed_) Told();
        if (framed_ && !userWorked_ && window_->isVisible()) {
          // Placed again from where it started, grown or shrunk back, and looked at again until
          // the frame stands there (Qt may not have heard yet where the window manager put it).
          QMetaObject::invokeMethod(this, [this] {
            TakeRulePlace();
            PlaceNow();
            CheckAgain();
          }, Qt::QueuedConnection);
        }
        break;
      case QEvent::Show:
        // A window restored from its icon comes back where it was, and moves nothing: only the
        // program's own showing is a new showing.
        if (event->spontaneous()) break;
        // A window made before another but shown after it keeps off it (the results window a
        // file makes before its chart and shows after it).
        TakeShownOrder();
        break;
      case QEvent::MouseButtonPress:
      case QEvent::KeyPress:
        userWorked_ = true;
        break;
      case QEvent::Hide:
        // Minimised: the window keeps its place and all it knows of it.
        if (event->spontaneous()) break;
        // Every showing starts over; while windows are being reopened, the next window of its
        // kind takes up its place.
        if (full_) NoteLeftPlace(window_);
        framed_ = false;
        window_->setProperty(kUserPlaced, QVariant());
        window_->setProperty(kAskedSize, QVariant());
        ownAsk_ = false;
        window_->setProperty(kRulePlace, QVariant());
        window_->setProperty(kPlacedFrame, QVariant());
        window_->setProperty(kMovedFor, QVariant());
        break;
      default:
        break;
    }
    return false;
  }

 private:
  void PlaceNow() {
    if (full_) {
      Place(window_);
    } else {
      const Rect frame = FrameOf(window_);
      const Rect area = AvailableScreenArea(window_);
      Rect placed = KeepInside(frame, area);
      // Off the main window's controls too where the screen has room (a dialog centred over the
      // main window may reach onto its column of controls), the least distance.
      const std::vector<Rect> controls = PartRects(window_, KeptOffControls());
      const auto clear = [](const Rect& r, const std::vector<Rect>& avoided) {
        return std::none_of(avoided.begin(), avoided.end(), [&r](const Rect& c) { return Overlap(r, c); });
      };
      // A message box (a warning a load raises) keeps off the program's windows shown before it
      // too, where the screen has room: centred over the main window, it stood over the text of
      // the results window the same load opened.
      std::vector<Rect> windows = controls;
      if (qobject_cast<QMessageBox*>(window_) != nullptr) {
        for (const QWidget* other : OtherWindows(window_)) {
          if (other->parentWidget() != nullptr) windows.push_back(PlannedFrame(other));
        }
      }
      const Rect offAll = ClearOf(placed, windows, area);
      const Rect off = ClearOf(placed, controls, area);
      if (windows.size() > controls.size() && clear(offAll, windows)) placed = offAll;
      else if (clear(off, controls)) placed = off;
      window_->setProperty(kPlacedFrame, ToQRect(placed));
      if (placed.left != frame.left || placed.top != frame.top) MoveFrameTo(window_, placed);
    }
  }
  void TakeShownOrder() {
    window_->setProperty(kShownOrder, ++s_lastShown);
  }

  // A window standing placed that the user (or the window manager) moved: it stands where it was
  // moved to, for the windows placed after it and for its own placement when it grows.
  // From then on the place is the user's: placed again, the window stays there (Place).  Where no
  // window manager runs, a move of the window not made by its placement stands for the user's.
  void Followed() {
    const std::optional<XFrame> x = XFrameOf(window_);
    if (!x && WindowManagerRuns()) return;
    const Rect now = x ? x->frame : FrameOf(window_);
    const QVariant planned = window_->property(kPlacedFrame);
    if (planned.isValid() && ToQRect(now).topLeft() == planned.toRect().topLeft()) return;
    window_->setProperty(kPlacedFrame, ToQRect(now));
    window_->setProperty(kRulePlace, ToQRect(now).topLeft());
    if (window_->parentWidget() != nullptr) window_->setProperty(kUserPlaced, true);
  }

  // Where the placement starts from: where the program put the window when it was shown, or
  // where the program or the user moved it since the placement last put it.
  void TakeRulePlace() {
    const QVariant planned = window_->property(kPlacedFrame);
    const QPoint now = ToQRect(FrameOf(window_)).topLeft();
    if (!window_->property(kRulePlace).isValid() || !planned.isValid()) {
      window_->setProperty(kRulePlace, now);
      return;
    }
    const std::optional<XFrame> x = framed_ ? XFrameOf(window_) : std::nullopt;
    if (x && ToQRect(x->frame).topLeft() != planned.toRect().topLeft()) {
      window_->setProperty(kRulePlace, ToQRect(x->frame).topLeft());
    } else if (now != planned.toRect().topLeft()) {
      window_->setProperty(kRulePlace, now);
    }
  }

  // Whether the window has the size the program last gave it, as the X server and Qt have it.
  // Where the X server has another (a move that carried an older size undid the resize), the
  // size is asked for again, a few times at most: a window manager may refuse it for good.  The
  // window then keeps the size the X server gave it, and Qt lays it out at that size: laid out
  // at the size asked for, its buttons and columns would stand outside the window.
  bool SizeHeld(const XFrame& x) {
    const QRect client = ToQRect(x.frame).marginsRemoved(x.margins);
    // Qt lays the window out at a size the X server does not have: Qt's is asked for (the X
    // server may never have got it), as a size the program gave.
    if (!window_->property(kAskedSize).isValid() && client.size() != window_->size()) {
      window_->setProperty(kAskedSize, window_->size());
      ownAsk_ = true;
      askedAgain_ = 0;
    }
    const QVariant asked = window_->property(kAskedSize);
    if (!asked.isValid()) return true;
    if (client.size() != asked.toSize()) {
      if (askedAgain_ < kAskAgain) {
        ++askedAgain_;
        window_->setGeometry(QRect(client.topLeft(), asked.toSize()));
        // Straight to the X server too: where Qt holds the size already, the line above sends
        // nothing, no news would come, and the window would wait here for good.
        AskX(QRect(client.topLeft(), asked.toSize()));
        return false;
      }
      // (Qt hears of any size the X server gives the window later, as of any other.)
      if (window_->size() != client.size()) window_->resize(client.size());
    } else if (window_->size() != asked.toSize()) {
      return false;  // Qt has the X server's news of it still to take in
    }
    askedAgain_ = 0;
    ownAsk_ = false;
    window_->setProperty(kAskedSize, QVariant());
    return true;
  }

  // Asks the X server (through the window manager) for the client area `client`.
  void AskX(const QRect& client) {
    xcb_connection_t* c = XConnection();
    const xcb_window_t id = Id();
    if (c == nullptr || id == 0) return;
    const uint32_t values[] = {static_cast<uint32_t>(client.x()), static_cast<uint32_t>(client.y()),
                               static_cast<uint32_t>(std::max(client.width(), 1)), static_cast<uint32_t>(std::max(client.height(), 1))};
    xcb_configure_window(c, id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    xcb_flush(c);
  }

 public:
  // The size asked for is one the program gave (ResizeOnScreen), held as it is.
  void ProgramAsked() {
    ownAsk_ = false;
    askedAgain_ = 0;
  }

  // News of the window's size from the X server once it stands placed: where Qt lays the window
  // out at another size than the X server has (a size the X server never got, or one it took
  // back), the window is not placed until they agree: Qt's size is asked for again, and where
  // the window manager keeps refusing it, Qt takes the X server's.
  void Resized() {
    if (!framed_ || resizedPending_) return;
    resizedPending_ = true;
    // After Qt has taken in the same news.
    QMetaObject::invokeMethod(this, [this] {
      resizedPending_ = false;
      if (!framed_ || !window_->isVisible() || window_->property(kAskedSize).isValid()) return;
      const std::optional<XFrame> x = XFrameOf(window_);
      if (x && ToQRect(x->frame).marginsRemoved(x->margins).size() != window_->size()) CheckAgain();
    }, Qt::QueuedConnection);
  }

 private:
  // Tells whoever looks (the window check) that the window stands where it is meant to.
  void Placed() { window_->setProperty(kPlacedProperty, true); }

  QWidget* window_;
  bool full_;
  bool framed_ = false;
  bool pending_ = false;
  bool resizedPending_ = false;
  bool ownAsk_ = false;  // the size asked for is Qt's, not one the program gave
  bool userWorked_ = false;
  static constexpr int kAskAgain = 3;
  int askedAgain_ = 0;
};

bool FrameEvents::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
  if (type != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  xcb_window_t window = 0;
  switch (event->response_type & 0x7f) {
    case XCB_REPARENT_NOTIFY: window = reinterpret_cast<const xcb_reparent_notify_event_t*>(event)->window; break;
    case XCB_CONFIGURE_NOTIFY: window = reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window; break;
    case XCB_MAP_NOTIFY: window = reinterpret_cast<const xcb_map_notify_event_t*>(event)->window; break;
    case XCB_EXPOSE: window = reinterpret_cast<const xcb_expose_event_t*>(event)->window; break;
    case XCB_PROPERTY_NOTIFY: window = reinterpret_cast<const xcb_property_notify_event_t*>(event)->window; break;
    default: return false;
  }
  std::erase_if(keepers, [](const QPointer<FrameKeeper>& k) { return k.isNull(); });
  const bool configured = (event->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY;
  for (const QPointer<FrameKeeper>& keeper : keepers) {
    if (keeper->Id() != window) continue;
    keeper->Told();
    if (configured) keeper->Resized();
  }
  return false;
}

void CheckFrameAgain(QWidget* window) {
  if (FrameKeeper* keeper = FrameKeeper::Of(window)) keeper->CheckAgain();
}

FrameKeeper* KeeperOf(QWidget* window) {
  FrameKeeper* keeper = FrameKeeper::Of(window);
  return keeper != nullptr ? keeper : new FrameKeeper(window, false);
}

bool KeptByPlacement(const QWidget* w) {
  if (!w->isWindow()) return false;
  const Qt::WindowType type = w->windowType();
  if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop || type == Qt::SplashScreen ||
      type == Qt::SubWindow || type == Qt::Drawer)
    return false;
  return !(w->windowFlags() & Qt::BypassWindowManagerHint) && !w->testAttribute(Qt::WA_DontShowOnScreen);
}

// Every top-level window and dialog of the program, as it is shown, gets its keeper.
class ShowWatcher : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // (A window restored from its icon is shown again by the window system: it stays as it was.)
    if (event->type() == QEvent::Show && !event->spontaneous() && watched->isWidgetType()) {
      auto* w = static_cast<QWidget*>(watched);
      if (KeptByPlacement(w)) {
        FrameKeeper* keeper = KeeperOf(w);
        // After the window's own code has placed it on showing (QDialog centres itself first).
        QMetaObject::invokeMethod(keeper, [keeper] { keeper->Start(); }, Qt::QueuedConnection);
      }
    }
    return false;
  }
};

void ResizeWhenFramed(QWidget* window, QSize size);

// Waits for the frame of `window` without a time limit, then resizes it.
class ResizeWaiter : public QObject {
 public:
  ResizeWaiter(QWidget* window, QSize size) : QObject(window), window_(window), size_(size) {
    window->installEventFilter(this);
  }
  void Check() {
    if (done_ || (window_->isVisible() && !Framed(window_))) return;
    done_ = true;
    QMetaObject::invokeMethod(window_, [w = window_, s = size_] { ResizeWhenFramed(w, s); }, Qt::QueuedConnection);
    deleteLater();
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // The keeper marks the window placed once the X server told of its frame; the window manager
    // frames a window before it shows it, so its first painting finds the frame there too.
    const QEvent::Type type = event->type();
    if (type == QEvent::DynamicPropertyChange || type == QEvent::Hide || type == QEvent::Paint || type == QEvent::Move)
      Check();
    return false;
  }

 private:
  QWidget* window_;
  QSize size_;
  bool done_ = false;
};

void ResizeWhenFramed(QWidget* window, QSize size) {
  const bool managed = window->isVisible() && WindowManagerRuns();
  if (managed && !Framed(window)) {
    KeeperOf(window);
    new ResizeWaiter(window, size);
    return;
  }
  const bool grown = window->size() != size;
  // Held until the X server and Qt both have it (the keeper looks, KeepOnScreen below).
  if (managed) {
    window->setProperty(kAskedSize, size);
    KeeperOf(window)->ProgramAsked();
  }
  // Where the X server has the window: Qt sends the position with the size, and may not have heard
  // yet where the window manager put the window (a dialog sent back to the screen's corner).
  const std::optional<XFrame> x = XFrameOf(window);
  if (x && window->isVisible()) {
    window->setGeometry(QRect(QPoint(x->frame.left + x->margins.left(), x->frame.top + x->margins.top()), size));
  } else {
    window->resize(size);
  }
  if (window->isVisible()) KeepOnScreen(window);
  if (grown) {
    if (auto* dialog = qobject_cast<QFileDialog*>(window)) {
      if (auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) FitColumns(*dialog, *tree);
    }
  }
}

}  // namespace

void ResizeOnScreen(QWidget* window, int width, int height) {
  if (window != nullptr) ResizeWhenFramed(window, QSize(width, height));
}

void KeepOnScreen(QWidget* window) {
  if (window == nullptr) return;
  FrameKeeper* keeper = KeeperOf(window);
  keeper->MakeFull();
  // Placed now, and again at the X server's news until the frame stands where it was placed (the
  // window manager may not have carried out the program's last move yet).
  if (window->isVisible()) keeper->Start();
  else Place(window);
}

void KeepEveryWindowOnScreen() {
  auto* app = QCoreApplication::instance();
  const QString name = QStringLiteral("ShowWatcher");
  if (app == nullptr || app->findChild<QObject*>(name, Qt::FindDirectChildrenOnly) != nullptr) return;
  auto* watcher = new ShowWatcher(app);
  watcher->setObjectName(name);
  app->installEventFilter(watcher);
}

namespace {

// The window manager's stacking of the program's windows, bottom first, from the root window's
// _NET_CLIENT_LIST_STACKING; empty where there is no X server or window manager to ask.
std::vector<xcb_window_t> StackingOrder(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t atom) {
  std::vector<xcb_window_t> out;
  const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, root, atom, XCB_ATOM_WINDOW, 0, 4096);
  xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
  if (reply == nullptr) return out;
  const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
  out.assign(ids, ids + xcb_get_property_value_length(reply) / static_cast<int>(sizeof(xcb_window_t)));
  std::free(reply);
  return out;
}

class AboveKeeper;

// Tells every keeper when the window manager restacks windows: it rewrites the stacking list on
// the root window, whose property changes the X connection of the program hears of.
class StackWatcher : public QAbstractNativeEventFilter {
 public:
  static StackWatcher* Get() {
    static StackWatcher* watcher = [] {
      auto* x11 = qApp != nullptr ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
      if (x11 == nullptr || x11->connection() == nullptr) return static_cast<StackWatcher*>(nullptr);
      auto* w = new StackWatcher(x11->connection());
      QCoreApplication::instance()->installNativeEventFilter(w);
      return w;
    }();
    return watcher;
  }
  std::vector<xcb_window_t> Order() const { return StackingOrder(connection_, root_, atom_); }
  std::vector<QPointer<AboveKeeper>> keepers;

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override;

 private:
  explicit StackWatcher(xcb_connection_t* connection) : connection_(connection) {
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    static const char kName[] = "_NET_CLIENT_LIST_STACKING";
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof kName - 1, kName), nullptr);
    atom_ = reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    // The root's property changes, added to what the connection hears of the root already.
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, root_), nullptr);
    const uint32_t mask = (attributes != nullptr ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
    std::free(attributes);
    xcb_change_window_attributes(connection, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
  }
  xcb_connection_t* connection_;
  xcb_window_t root_ = 0;
  xcb_atom_t atom_ = XCB_ATOM_NONE;
};

class AboveKeeper : public QObject {
 public:
  AboveKeeper(QWidget* window, QWidget* below, bool yieldToClicks)
      : QObject(window), window_(window), below_(below), yieldToClicks_(yieldToClicks) {
    below->installEventFilter(this);
    if (!yieldToClicks) {
      if (StackWatcher* watcher = StackWatcher::Get()) watcher->keepers.emplace_back(this);
    }
  }

  // After the window manager restacked: in front of `below` again if it went behind it.
  void Restacked(const std::vector<xcb_window_t>& order) {
    if (below_.isNull() || !Shown() || !below_->isVisible()) return;
    const auto at = [&order](const QWidget* w) {
      return std::find(order.begin(), order.end(), static_cast<xcb_window_t>(w->winId())) - order.begin();
    };
    const auto mine = at(window_), theirs = at(below_);
    const auto listed = [&order](long place) { return place < static_cast<long>(order.size()); };
    if (QWidget* modal = Waiting()) {
      // A modal dialog the window manager put under this window (it may keep a new window from
      // coming in front of the active one) is raised over it: the user must answer it first.
      if (listed(mine) && listed(at(modal)) && at(modal) < mine) modal->raise();
      return;
    }
    if (listed(mine) && listed(theirs) && mine < theirs) RaiseSoon();
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // The program's raise() tells the window of its new place; the window manager's raise on a
    // click comes with the activation (and, where an X server tells, with the new stacking).
    const bool raised = event->type() == QEvent::ZOrderChange ||
                        (!yieldToClicks_ && event->type() == QEvent::WindowActivate);
    if (raised && Shown()) RaiseSoon();
    return false;
  }

 private:
  bool Shown() const { return window_->isVisible() && !window_->isMinimized(); }

  // The modal dialog the user must answer first, if one is shown.  Meanwhile this window is not
  // raised at all, only kept under the dialog: a window manager may raise a modal dialog's parent
  // with it (openbox does), so raising this window over `below` and the dialog over this window
  // again would bring `below` back over it at once, and the two would go on raising each other as
  // long as the dialog is shown.  Once it is answered, `below` is activated or restacked, and
  // this window comes back in front.
  QWidget* Waiting() const {
    QWidget* modal = QApplication::activeModalWidget();
    return modal != nullptr && modal != window_ && modal->isVisible() ? modal : nullptr;
  }

  void RaiseSoon() {
    // Once for every news that came in meanwhile (each restacking would ask again).
    if (raising_) return;
    raising_ = true;
    // After the window manager has put `below` in front.
    QTimer::singleShot(0, window_, [this] {
      raising_ = false;
      if (!Shown() || below_.isNull() || Waiting() != nullptr) return;
      window_->raise();
      // The windows `below` opened itself stay in front of it and of this one: where the screen
      // had no room to keep them apart, the later window was placed over as little of this one
      // as it could, and that is the part meant to be hidden.  They are raised in the order they
      // stand in, so that each stays in front of or behind the others as it was (raised in the
      // program's order, a window opened last could end behind one opened before it).
      std::vector<QWidget*> opened;
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != window_ && w->isVisible() && !w->isMinimized() && w->windowType() == Qt::Dialog &&
            w->parentWidget() != nullptr && w->parentWidget()->window() == below_ &&
            w->frameGeometry().intersects(window_->frameGeometry()))
          opened.push_back(w);
      }
      if (StackWatcher* watcher = StackWatcher::Get(); watcher != nullptr && opened.size() > 1) {
        const std::vector<xcb_window_t> order = watcher->Order();
        const auto at = [&order](const QWidget* w) {
          return std::find(order.begin(), order.end(), static_cast<xcb_window_t>(w->winId())) - order.begin();
        };
        std::stable_sort(opened.begin(), opened.end(), [&at](const QWidget* a, const QWidget* b) { return at(a) < at(b); });
      }
      for (QWidget* w : opened) w->raise();
    });
  }

  QWidget* window_;
  QPointer<QWidget> below_;
  bool yieldToClicks_;
  bool raising_ = false;
};

bool StackWatcher::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
  if (type != "xcb_generic_event_t" || atom_ == XCB_ATOM_NONE) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
  const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
  if (change->window != root_ || change->atom != atom_) return false;
  std::erase_if(keepers, [](const QPointer<AboveKeeper>& k) { return k.isNull(); });
  if (keepers.empty()) return false;
  const std::vector<xcb_window_t> order = Order();
  for (const QPointer<AboveKeeper>& keeper : keepers) keeper->Restacked(order);
  return false;
}

}  // namespace

void KeepAbove(QWidget* window, QWidget* below, bool yieldToClicks) {
  if (window == nullptr || below == nullptr) return;
  new AboveKeeper(window, below, yieldToClicks);
  if (yieldToClicks) Yielding().emplace_back(window);
}

void KeepWindowsOff(QWidget* part) {
  if (part != nullptr) KeptOff().emplace_back(part);
}

void KeepWindowsOffControl(QWidget* control) {
  if (control != nullptr) KeptOffControls().emplace_back(control);
}

void KeepWindowsOffWhereRoom(QWidget* owner, std::function<Rect()> part) {
  if (owner != nullptr && part) KeptOffWhereRoom().push_back(RoomPart{owner, std::move(part)});
}

bool FitsBesideControls(const QWidget* owner, int clientWidth) {
  if (owner == nullptr) return true;
  const Rect area = AvailableScreenArea(owner);
  int left = area.left;
  for (const QPointer<QWidget>& control : KeptOffControls()) {
    if (control.isNull() || control->window() != owner->window()) continue;
    const QPoint at = control->mapTo(control->window(), QPoint(0, 0));
    const Rect frame = PlannedFrame(control->window());
    const QMargins m = FrameMargins(control->window());
    left = std::max(left, frame.left + m.left() + at.x() + control->width());
  }
  const QMargins m = FrameMargins(owner->window());
  return clientWidth + m.left() + m.right() <= area.right - left;
}

void FitFileDialogColumns(QFileDialog& dialog) {
  dialog.setViewMode(QFileDialog::Detail);
  auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  auto* model = dialog.findChild<QFileSystemModel*>();
  if (tree == nullptr || model == nullptr) return;
  dialog.setProperty(kColumnsFittedProperty, false);
  // The entries arrive from a background scan; the columns are fitted once they are listed.
  QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog, [&dialog, tree] {
    QTimer::singleShot(0, &dialog, [&dialog, tree] { FitColumns(dialog, *tree); });
  });
}

}  // namespace platform::qt
