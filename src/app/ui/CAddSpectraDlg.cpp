/*
 * Asks for the multiplier and options of a spectrum addition and leaves the answers in globals.
 * The caller learns the outcome from g_AddConfirmed, which is cleared when the dialog is made and
 * set only when OnAdd accepts the factor. The dialog itself adds nothing.
 */
#include "app/ui/CAddSpectraDlg.h"

#include <cmath>

#include "app/PromptDialogs.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"

namespace {

const ControlSpec kTemplate[] = {
    {0, ControlKind::Label, "Multiply Second \nSpectrum Data by:", 10, 10, 70, 18},
    {CAddSpectraDlg::kFactorId, ControlKind::Edit, "", 82, 12, 50, 12},
    {CAddSpectraDlg::kAddId, ControlKind::DefaultButton, "Add\nSpectra", 140, 8, 42, 24},
    {CAddSpectraDlg::kClearSecondId, ControlKind::Check, "Clear Second Spectrum", 10, 38, 170, 10},
    {CAddSpectraDlg::kAddTimesId, ControlKind::Check, "Add Livetime and Clocktime", 10, 52, 170, 10},
};

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

CAddSpectraDlg::CAddSpectraDlg(QWidget* parent)
    : PromptDialogBase(parent, "Add Spectra Together", kTemplate, 190, 68) {
  g_AddConfirmed = 0;
  g_AddFactor = 1.0;
  Controls().SetText(kFactorId, platform::FormatPrintf("%.4f", g_AddFactor));
  Controls().SetCheck(kClearSecondId, g_ClearSecondAfterAdd);
  Controls().SetCheck(kAddTimesId, g_AddTimesOnAdd);
  // The two options are stored as soon as a box is toggled, so they keep their new values even
  // when the dialog is closed without adding.
  OnToggle(kClearSecondId, [](bool checked) { g_ClearSecondAfterAdd = checked ? 1 : 0; });
  OnToggle(kAddTimesId, [](bool checked) { g_AddTimesOnAdd = checked ? 1 : 0; });
  OnClick(kAddId, [this] { OnAdd(); });

  std::optional<QPoint> centre;
  const platform::Point a = g_AddSpectraAnchors[0], b = g_AddSpectraAnchors[1];
  // Four zero coordinates mean that no anchors are set, and no centre is passed on. Otherwise the
  // dialog is centred between them: (100, 200) and (300, 400) give (200, 300).
  if (a.x != 0 || a.y != 0 || b.x != 0 || b.y != 0) centre = QPoint((a.x + b.x) / 2, (a.y + b.y) / 2);
  SetPlacement(centre, false);
}

void CAddSpectraDlg::OnAdd() {
  const double factor = platform::Atof(Trimmed(Controls().Text(kFactorId)));
  // NaN compares false with 0, so the isfinite test is what catches it. Zero is accepted. A
  // refused factor is reset to 1 and the dialog stays open.
  if (factor < 0 || !std::isfinite(factor)) {
    // A factor that is not a finite number would spoil every channel of the primary spectrum.
    platform::Host().MessageBox(
        factor < 0 ? "Negative Factors Not Allowed!" : "The factor must be a finite number.", "",
        platform::MB_OK);
    g_AddFactor = 1.0;
    Controls().SetText(kFactorId, "1.0000");
    return;
  }
  g_AddFactor = factor;
  g_AddConfirmed = 1;
  accept();
}
