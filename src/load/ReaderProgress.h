// The progress window as a reader that is not called through a ReaderFrame sees it: whether one
// is shown, and its bar.
#pragma once

bool ReaderProgressWindowShown();
// The bar at `percent` (nothing without a window).
void SetReaderProgress(int percent);
