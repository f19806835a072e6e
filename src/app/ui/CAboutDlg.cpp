/*
 * Builds a fixed-size box from a control table, then fills its version and citation controls by id
 * from the global texts as they stand when the box is made.
 */
#include "app/ui/CAboutDlg.h"

#include <QPushButton>

namespace {

const ControlSpec kAboutTemplate[] = {
    {0, ControlKind::Icon, "", 10, 10, 21, 20},
    {CAboutDlg::kVersionLineId, ControlKind::Label, "", 40, 10, 190, 10},
    {0, ControlKind::Label, "Gamma and neutron spectrum analysis for radiation detection analysts.", 40, 24,
     190, 18},
    {0, ControlKind::Label, "How to cite this program:", 10, 48, 220, 8},
    {CAboutDlg::kCitationId, ControlKind::ReadOnlyText, "", 10, 58, 220, 40},
    {CAboutDlg::kCloseId, ControlKind::DefaultButton, "Close", 95, 104, 50, 14},
};

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent), controls_(this, TemplateFont()) {
  setWindowTitle(tr("About Vantorel"));
  setFont(TemplateFont());
  controls_.Create(kAboutTemplate);
  controls_.SetText(kVersionLineId, g_AboutVersionText);
  controls_.SetText(kCitationId, g_CitationText);
  // The template is 240 by 124 units: the button is centred (95 + 50 + 95) and ends at 118. Map
  // turns the units into the size used for the window.
  const QRect size = controls_.Map(0, 0, 240, 124);
  setFixedSize(size.width(), size.height());
  connect(controls_.Get<QPushButton>(kCloseId), &QPushButton::clicked, this, &QDialog::accept);
}
