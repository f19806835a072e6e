// A dialog widened while it is shown but not yet framed, as a file dialog is when its folder is
// listed before the window manager has framed it: run by scripts/gui-check on the real X server
// with its window manager.  A main window is shown and framed, and another window stands a little
// into the place where the main window's dialogs open; then, several times over, a dialog of the
// main window is shown and at once widened and kept on the screen (off the other window).  Each
// dialog's frame, as the X server has it once the window manager framed it, must lie inside the
// screen's available area, be as wide as asked, and stand where the placement puts a frame of
// that size opened where the dialog opened: the nearest place clear of the other window, worked
// out here from the frame the window manager really gave it (within a few pixels of rounding), so
// that a dialog placed by a frame it had not got yet fails.  Then the other window is dragged (a
// move the window manager makes at the user's asking, which the program only hears of) onto the
// place where the dialogs open, and the next dialog must stand beside it, where the placement
// puts it by the dragged frame, leaving it where the user put it.  Last, file dialogs open as the
// program opens them, widened as their folders are listed, and must be laid out at the size the
// X server gave them.  Exit status 0 when every one did.
#include <QApplication>
#include <functional>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QScreen>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <xcb/xcb.h>

#include "platform/qt/ScreenPlacement.h"

namespace {

// The frame the window manager put around `w`, from the X server (empty when there is none).
QRect FrameFromX(const QWidget& w) {
  xcb_connection_t* c = qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
  xcb_window_t id = static_cast<xcb_window_t>(w.winId());
  bool framed = false;
  for (int depth = 0; depth < 8; ++depth) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, id), nullptr);
    if (tree == nullptr) return {};
    const xcb_window_t root = tree->root, parent = tree->parent;
    std::free(tree);
    if (parent == root || parent == 0) break;
    id = parent;
    framed = true;
  }
  if (!framed) return {};
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
  if (g == nullptr) return {};
  QRect out;
  if (auto* t = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, g->root, 0, 0), nullptr)) {
    out = QRect(t->dst_x, t->dst_y, g->width, g->height);
    std::free(t);
  }
  std::free(g);
  return out;
}

// Where the X server has the client area of `w` (the window manager has carried out the program's
// last move when it is where Qt has it).
QRect ClientFromX(const QWidget& w) {
  xcb_connection_t* c = qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
  const auto id = static_cast<xcb_window_t>(w.winId());
  QRect out;
  if (auto* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr)) {
    if (auto* t = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, g->root, 0, 0), nullptr)) {
      out = QRect(t->dst_x, t->dst_y, g->width, g->height);
      std::free(t);
    }
    std::free(g);
  }
  return out;
}

// Runs the event loop, waiting on events (never on the clock), until the placement has placed
// `w` by its own frame and the X server shows the frame where the program put it; `done`, when
// given, must hold too.  A window not placed after two minutes is a hang: its frame as it is.
QRect PlacedFrame(const QWidget& w, const std::function<bool()>& done = {}) {
  bool hung = false;
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, [&hung] { hung = true; });
  limit.start(120000);
  for (;;) {
    const QRect x = FrameFromX(w);
    const bool placed = w.property(platform::qt::kPlacedProperty).toBool();
    const bool there = !x.isEmpty() && ClientFromX(w) == w.geometry();
    if (hung || (placed && there && (!done || done()))) return x;
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = r != nullptr ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  std::free(r);
  return atom;
}

// The user drags the frame of `w` to `corner`: the window manager moves it, as a pager or a drag
// of the title bar does, and the program hears of it only from the window manager.  Returns once
// the X server has the frame there and Qt has heard of it.
void Drag(QWidget& w, const QPoint& corner) {
  xcb_connection_t* c = qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = static_cast<xcb_window_t>(w.winId());
  message.type = Atom(c, "_NET_MOVERESIZE_WINDOW");
  // North-west gravity (the frame's corner), x and y given, asked for by the user (source 2).
  message.data.data32[0] = 1 | (1 << 8) | (1 << 9) | (2 << 12);
  message.data.data32[1] = static_cast<uint32_t>(corner.x());
  message.data.data32[2] = static_cast<uint32_t>(corner.y());
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(c);
  PlacedFrame(w, [&w, corner] { return FrameFromX(w).topLeft() == corner; });
}

// Where the placement puts the frame of `dialog` (as the window manager framed it, `frame`) opened
// with its client area at `opened`: that frame, by the frame's real margins, moved the least
// distance that keeps it inside the screen's `area` and off the window framed `obstacle`.
QRect PlacedBy(const QPoint& opened, const QWidget& dialog, const QRect& frame, const QRect& obstacle, const QRect& area) {
  const QPoint corner = opened - (ClientFromX(dialog).topLeft() - frame.topLeft());
  const platform::Rect want = platform::qt::ClearOf(
      platform::Rect{corner.x(), corner.y(), corner.x() + frame.width(), corner.y() + frame.height()},
      {platform::Rect{obstacle.left(), obstacle.top(), obstacle.right() + 1, obstacle.bottom() + 1}},
      platform::Rect{area.left(), area.top(), area.right() + 1, area.bottom() + 1});
  return QRect(want.left, want.top, want.Width(), want.Height());
}

// Within a few pixels of rounding.
bool Near(const QPoint& a, const QPoint& b) { return std::abs(a.x() - b.x()) <= 3 && std::abs(a.y() - b.y()) <= 3; }

std::string Text(const QRect& r) {
  return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" + std::to_string(r.x()) + "+" +
         std::to_string(r.y());
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  platform::qt::KeepEveryWindowOnScreen();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  QDialog main;
  main.setWindowTitle(QStringLiteral("main"));
  main.resize(area.width() * 3 / 5, area.height() * 3 / 5);
  main.show();
  PlacedFrame(main);
  // Where a dialog of the main window opens; another window of the program then reaches a little
  // into that place, so that each dialog is moved off it while it still has no frame.
  QRect first;
  {
    QDialog dialog(&main);
    dialog.resize(650, 412);
    dialog.show();
    first = PlacedFrame(dialog);
  }
  QDialog other(&main, Qt::Window);
  other.setWindowTitle(QStringLiteral("other"));
  other.resize(first.width() + 200, 200);
  other.move(first.left() - 100, first.bottom() - 6);
  other.show();
  PlacedFrame(other);
  int faults = 0;
  for (int round = 0; round < 4; ++round) {
    QDialog dialog(&main);
    dialog.setWindowTitle(QStringLiteral("dialog"));
    dialog.resize(626, 412);
    dialog.show();
    // Where the program put the dialog's client area (over its parent) when it showed it.
    const QPoint opened = dialog.geometry().topLeft();
    // Widened at once, before the window manager has framed it.
    platform::qt::ResizeOnScreen(&dialog, 650, 412);
    const QRect frame = PlacedFrame(dialog, [&dialog] { return dialog.width() == 650; });
    const QRect client = ClientFromX(dialog);
    const QRect want = PlacedBy(opened, dialog, frame, FrameFromX(other), area);
    const QPoint expected = want.topLeft();
    const bool inside = area.contains(frame);
    const bool placed = Near(frame.topLeft(), expected);
    const bool wide = client.width() == 650;
    const bool good = inside && placed && wide;
    std::printf("probe %dx%d round %d: opened at %d,%d, frame %s, placed by its frame at %d,%d%s\n", area.width(),
                area.height(), round, opened.x(), opened.y(), Text(frame).c_str(), expected.x(), expected.y(),
                good ? "" : "  FAIL");
    if (!good) ++faults;
  }
  // A window the user dragged is met where it stands: "other" is dragged onto the top of the place
  // where the main window's dialogs open (the screen keeps room below it), and the next dialog
  // goes beside it, the least distance from there, moving nothing.
  {
    const QPoint onto(first.left() + 40, first.top());
    Drag(other, onto);
    QDialog dialog(&main);
    dialog.setWindowTitle(QStringLiteral("after a drag"));
    dialog.resize(650, 412);
    dialog.show();
    const QPoint opened = dialog.geometry().topLeft();
    platform::qt::KeepOnScreen(&dialog);
    const QRect frame = PlacedFrame(dialog);
    const QRect dragged = FrameFromX(other);
    const QRect want = PlacedBy(opened, dialog, frame, dragged, area);
    const bool room = !dragged.intersects(want);
    const bool beside = !frame.intersects(dragged) && Near(frame.topLeft(), want.topLeft());
    const bool stayed = dragged.topLeft() == onto;
    const bool good = room && beside && stayed;
    std::printf("probe %dx%d drag: \"other\" dragged to %d,%d, stands %s; the next dialog %s, placed beside it at %d,%d%s\n",
                area.width(), area.height(), onto.x(), onto.y(), Text(dragged).c_str(), Text(frame).c_str(), want.x(),
                want.y(), good ? "" : "  FAIL");
    if (!good) ++faults;
  }
  // File dialogs as the program opens them: shown over the main window, their columns fitted
  // (the dialog widened, and moved off the other window) as the folder's entries come in, many
  // times over.  Once the dialog stands placed, Qt must lay it out at the size the X server gave
  // its window: laid out wider, its buttons and columns stand outside the window.
  {
    // A folder whose names widen the dialog, and one whose longer names widen it again.
    QTemporaryDir folder, longer;
    for (int i = 0; i < 6; ++i) {
      QFile file(folder.filePath(QStringLiteral("a file name long enough to widen the list of a file dialog %1.txt").arg(i)));
      file.open(QIODevice::WriteOnly);
      QFile other(longer.filePath(QStringLiteral("a file name long enough to widen the list of a file dialog again %1.txt").arg(i)));
      other.open(QIODevice::WriteOnly);
    }
    const int rounds = 8;
    int wrong = 0;
    std::string first;
    for (int round = 0; round < rounds; ++round) {
      QFileDialog dialog(&main, QStringLiteral("file dialog %1").arg(round));
      dialog.setOption(QFileDialog::DontUseNativeDialog, true);
      dialog.setDirectory(folder.path());
      platform::qt::FitFileDialogColumns(dialog);
      dialog.show();
      // The user turns to the other folder while the window manager's answer to the first
      // widening is still to come.
      const int shown = dialog.width();
      while (dialog.width() == shown && !dialog.property(platform::qt::kColumnsFittedProperty).toBool())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
      dialog.setDirectory(longer.path());
      const QRect frame = PlacedFrame(dialog, [&dialog] {
        return dialog.property(platform::qt::kColumnsFittedProperty).toBool() && ClientFromX(dialog).size() == dialog.size();
      });
      const QRect client = ClientFromX(dialog);
      if (client.size() != dialog.size() || !dialog.property(platform::qt::kColumnsFittedProperty).toBool()) {
        if (wrong++ == 0)
          first = "laid out " + std::to_string(dialog.width()) + "x" + std::to_string(dialog.height()) + " in a window " +
                  Text(client) + " (frame " + Text(frame) + ") in round " + std::to_string(round);
      }
    }
    std::printf("probe %dx%d file dialogs: %d of %d laid out at another size than their window%s%s\n", area.width(),
                area.height(), wrong, rounds, wrong != 0 ? ", the first " : "", wrong != 0 ? (first + "  FAIL").c_str() : "");
    if (wrong != 0) ++faults;
  }
  return faults == 0 ? 0 : 1;
}
