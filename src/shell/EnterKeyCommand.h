// The main window's Enter key (CVantorelDlg::OnOK) and leaving its two record boxes, top-down: the
// loader finds what the analyst changed in the record box (1007), the second spectrum's record box
// (1211), the zero offset (1010) and the gain (1011) and reads a typed record (load/EnterKey.h);
// this command reads another record of the second file, takes a typed offset or gain (refused with
// a beep beyond its limits) and locks the calibration by hand, or, when no calibration value
// changed, hands the marker line's energy to the energy-search page or adds it as a user line on
// the calibration page, then does what the record step leaves to the windows (ReactToRecordStep).
// It never closes the window.
#pragma once

// Enter.
void OnEnterKey();
// Leaving the record box or the second spectrum's record box: Enter, then the focus goes to the
// plot's key edit.
void OnRecordNumberKillFocus();
