// State of the main window's drop handler that other handlers touch.  Drag and drop fills it.
#pragma once

// 1 while a drop that was refused may be retried; timer 0x31A6 clears it 800 ms after the drop.
extern int g_DropRetryArmed;
