// The main window's own part of an undo step: the vertical marker line with its drag state, the
// Marker Line Calculator's companion-line boxes, scattering angle and open state, and the seven
// reach-back texts, and the tab page shown.
#pragma once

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
};

UndoPart ShellUndoPart();
