// The Marker Line Calculator's own rules, without its window: the angle's spin steps, a typed
// marker energy and angle, and the seven switches.  The window (nuclides/ui) forwards to these;
// the plot's draw fills the window's read-outs from plot/PlotMarkerLine.h.
#pragma once

#include <functional>

#include <cstdint>
#include <string>

inline constexpr double kCalculatorHighestEnergy = 15000.0;  // keV

// The step of one spin click at `angle` degrees: larger at large angles while the clicks come
// within 0.75 s of each other, else 1.
int AngleSpinStep(double angle, double secondsSincePrevious);
// The angle after a spin by `delta` (a positive delta lowers it): whole degrees in 0 .. 180.
double SpunAngle(double angle, int delta, int step);

// A spin notification at `nowMs`: steps g_ScatterAngle, recording undo step 5 at the start of a
// run of clicks, and redraws.
void OnCalculatorAngleSpin(int delta, int64_t nowMs);
// Enter in the calculator: a changed energy text moves the marker when it lies between the
// energy of channel 0 and 15000 keV (else false: the caller puts the old text back, and the
// system beeps); a changed angle is taken, clamped to 0 .. 180.  Redraws.
bool ApplyCalculatorEntry(const std::string& keptEnergyText, const std::string& energyText, double keptAngle,
                          double angle);
// The seven check boxes in the switches' order (scatter, single escape, double escape, single-
// and double-escape source, Compton edge, sum peak): records undo step 5, switch i becomes `on`
// and the plot redraws.  An index outside 0 .. 6 does nothing.
// `readControls`, when given, takes what the window's boxes hold (a typed angle) after the undo
// step is recorded, as the window's other handlers do.
void SetCompanionSwitch(int index, bool on, const std::function<void()>& readControls = {});
// Close, Esc or the title bar's close: records undo step 5 and clears the calculator-open flag
// (the window then lets go of its handle).  The marker line and its companion lines stay on.
void OnCalculatorCancel();
int CompanionSwitch(int index);
