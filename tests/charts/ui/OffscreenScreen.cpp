// The chart window's tests use the same large offscreen screen as the main window's own tests.
#include "app/ui/OffscreenScreen.cpp"
