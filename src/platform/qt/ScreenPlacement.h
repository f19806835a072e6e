// Keeping top-level windows readable on the screen they open on: a window placed partly off the
// screen is moved inside the screen's available area (the desktop without its panels), clear of
// the program's other windows where the screen has room, and file dialogs open wide enough for
// their list's columns to show whole.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/HostServices.h"

class QFileDialog;
class QWidget;

namespace platform::qt {

// `window` moved the least distance that puts it inside `area`: pulled left and up so that its
// right and bottom edges are inside, then right and down so that its left and top edges are (a
// window larger than the area keeps its title bar and left edge on the screen).  The size stays.
Rect KeepInside(const Rect& window, const Rect& area);

// The available area of the screen `window` stands on (the primary screen when it stands on
// none). Tests may set the area in force instead; nullopt goes back to the screen's.
Rect AvailableScreenArea(const QWidget* window);
void SetAvailableScreenAreaForTests(std::optional<Rect> area);

// `window` moved the least distance that keeps it inside `area` and off every rectangle of
// `others`; unmoved when it is clear of them already or when no such place exists.
Rect ClearOf(const Rect& window, const std::vector<Rect>& others, const Rect& area);

// `window` moved inside `area` to the place, clear of every rectangle of `kept`, that covers the
// least of the rectangles of `controls` (the other windows' controls: none where any place allows),
// then the least of the rectangles of `others` (the nearest of equals); nullopt when no place
// inside the area is clear of `kept`.
std::optional<Rect> LeastCovering(const Rect& window, const std::vector<Rect>& kept, const std::vector<Rect>& others,
                                  const Rect& area, const std::vector<Rect>& controls = {});

// Moves the shown top-level `window` so that its frame lies inside the available area and, where
// the area has room, off the other shown windows of the program (its own parent windows aside:
// the main window is under every window it opens) and off the parts of the main window others
// keep off.  A window manager adds the frame after the window is shown, however long that takes:
// until then the frame is taken as wide as that of a window already framed, and when the X server
// tells that the frame is there the window is placed again by it.
void KeepOnScreen(QWidget* window);

// From now on every top-level window and dialog the program shows keeps its frame inside the
// screen's available area: placed where Qt or the window manager puts it (a dialog over its
// parent), moved inside once its frame is there.  Windows placed by KeepOnScreen keep its rules.
void KeepEveryWindowOnScreen();

// Where the placement put the frame of the shown `window`, once KeepOnScreen placed it, even
// before the window manager has framed it or Qt has heard where; else where the frame stands.  A
// window placed from another's rectangle takes this one: it does not hang on which came first.
Rect PlacedFrame(const QWidget* window);

// The property a shown window gets, true, once it stands where its placement puts it by its own
// frame (false from its showing until then).
inline constexpr char kPlacedProperty[] = "placedByItsFrame";
// The property, true, of a window placed by KeepOnScreen (clear of the program's other windows
// and, where the screen has room, of the main window's parts), for whoever looks.
inline constexpr char kKeptClearProperty[] = "placementKeepsClear";

// From the first Begin to its matching End (calls nest), a window placed by KeepOnScreen that the
// program closes (a modal dialog aside) leaves its place to the next window of its kind (its
// class) that the program opens: that window comes back where the other stood, as the user left
// it, and moves no other window.  The last End forgets the places left.
void BeginReopeningWindows();
void EndReopeningWindows();

// Gives the top-level `window` the size `size` and keeps it on the screen.  A shown window that
// the window manager has not framed yet gets the size once it is framed: a size asked for
// between the showing and the frame may be lost, or the window put where the frame was not
// counted.
void ResizeOnScreen(QWidget* window, int width, int height);

// Keeps the shown `window` in front of `below`, as a window the window manager ties to its parent
// stays in front of it, while `window` still minimises and restores on its own: each time the
// program raises `below`, and (unless `yieldToClicks`) each time `below` becomes the active
// window, `window` is raised over it again.  With `yieldToClicks`, a click on `below` brings
// `below` in front of `window`, and one on `window` brings `window` back; such a window is then
// placed without keeping off the main window's pages (KeepWindowsOff), only off its controls.
// While a modal dialog waits for its answer, `window` is not raised: a modal dialog the window
// manager put under it is raised over it instead, and `window` comes back once it is answered.
void KeepAbove(QWidget* window, QWidget* below, bool yieldToClicks = false);

// A part of a window (the main window's tab pages) that the program's other windows keep off
// where the screen has room, as they keep off each other.
void KeepWindowsOff(QWidget* part);

// A control of the main window (its record stepper, calibration column, read-outs and load
// buttons) that a window placed over the main window keeps off: where no place on the screen is
// clear of the other windows and every kept-off part, the window keeps off the pages and these
// controls and covers as little of the other windows as it can; where even that has no place, it
// keeps off the controls and covers as little of the pages, then of the windows, as it can.
void KeepWindowsOffControl(QWidget* control);

// A part of the window `owner` stands in (its rectangle `part` gives, in `owner`'s coordinates,
// asked anew at each placement: the main window's plot and toolbar) that the program's other
// windows keep off where the screen has room for them clear of it and of everything above; where
// it has none, the part is no obstacle.
void KeepWindowsOffWhereRoom(QWidget* owner, std::function<Rect()> part);

// Whether a window of the client width `clientWidth`, framed as `owner` is, fits on the screen
// right of the controls of `owner` that windows keep off (KeepWindowsOffControl).
bool FitsBesideControls(const QWidget* owner, int clientWidth);

// Shows the file list as details and, each time a folder's entries are listed, sizes every column
// to its widest entry, widening the dialog (within the screen) when the list has not the room.
// The dialog's property kColumnsFittedProperty turns true once the first folder's are fitted.
void FitFileDialogColumns(QFileDialog& dialog);
inline constexpr char kColumnsFittedProperty[] = "columnsFitted";

}  // namespace platform::qt
