// The plot keys: one character at a time from the hidden key box of the main window, which turns
// the arrow keys, Page Up/Down, Home, Delete and the like into these characters.
#pragma once

// Acts on one plot-key character: "[" "]" "\\" "^" (Y zoom), "{" (Delete the highlighted ROI),
// ";" ":" (peak and ROI stepping), "<" "=" ">" "?" (X panning or marker-line steps), "H" (Home),
// "I" and digits (a beep).
void OnPlotKeyEdit(char key);
