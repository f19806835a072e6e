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

// Moves the shown top-level `window` so that its frame lies inside the available area and, where
// the area has room, off the other shown windows of the program (its own parent windows aside:
// the main window is under every window it opens).  A window manager adds the frame after the
// window is shown: until then the frame is taken as wide as that of a window already framed, and
// once the frame is there the window is placed again by it.
void KeepOnScreen(QWidget* window);

// Gives the top-level `window` the size `size` and keeps it on the screen.  A shown window that
// the window manager has not framed yet gets the size once it is framed: a size asked for
// between the showing and the frame may be lost, or the window put where the frame was not
// counted.
void ResizeOnScreen(QWidget* window, int width, int height);

// Keeps the shown `window` in front of `below`, as a window the window manager ties to its parent
// stays in front of it, while `window` still minimises and restores on its own: each time the
// program raises `below`, and (unless `yieldToClicks`) each time `below` becomes the active
// window, `window` is raised over it again.  With `yieldToClicks`, a click on `below` brings
// `below` in front of `window`, and one on `window` brings `window` back.
void KeepAbove(QWidget* window, QWidget* below, bool yieldToClicks = false);

// A part of a window (the main window's tab pages) that the program's other windows keep off
// where the screen has room, as they keep off each other.
void KeepWindowsOff(QWidget* part);

// Shows the file list as details and, each time a folder's entries are listed, sizes every column
// to its widest entry, widening the dialog (within the screen) when the list has not the room.
void FitFileDialogColumns(QFileDialog& dialog);

}  // namespace platform::qt
