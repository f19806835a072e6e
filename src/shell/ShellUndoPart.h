// The main window's own part of an undo step: the vertical marker line with its drag state, the
// Marker Line Calculator's companion-line boxes, scattering angle and open state, and the seven
// reach-back texts, and the tab page shown.  An opening's step also keeps what the opening resets
// and the reload of the file cannot give back: the stored-calibration choice's text as shown, and
// the primary table the calibration page or the channel view has put aside with the hand marks
// that say so.
#pragma once

#include <string>
#include <vector>

#include "app/Undo.h"
#include "stores/AppStores.h"

struct ShellUndoRecord : UndoPartRecord {
  int markerShown = 0, markerDrag = 0;
  double markerChannel = 0;
  // Scatter, single escape, double escape, single and double escape source, sum peak, Compton edge.
  int calculatorLines[7] = {};
  int calculatorOpen = 0;
  double scatterAngle = 0;
  ReachbackSettings reachback;
  int activeTab = 0;  // index 0 .. 5 of the tab page shown
  std::string comboText;
  int pairsOffByHand = 0, tableOffByHand = 0, tableAside = 0;
  // The elements of a primary table not in use (its count 0) while it is put aside, else empty.
  std::vector<float> asideElements;
};

UndoPart ShellUndoPart();
