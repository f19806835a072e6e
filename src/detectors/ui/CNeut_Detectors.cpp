/*
 * Builds a modal window with the event totals of two 15-detector units and one external detector.
 * All texts are computed once in the constructor from the global counts and neutron time, so the
 * window doesn't follow later changes. Each box is named by its numeric id, which the text lookup
 * relies on.
 */
#include "detectors/ui/CNeut_Detectors.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "detectors/ChannelLayoutTexts.h"
#include "detectors/ui/CountBox.h"
#include "stores/LoadStores.h"
#include "stores/NeutronStores.h"

namespace {

// A unit's 15 positions: 1 to 8 left to right above, 9 to 15 right to left below.
QGroupBox* UnitSketch() {
  auto* box = new QGroupBox;
  auto* grid = new QGridLayout(box);
  grid->setSpacing(2);
  for (int t = 1; t <= 15; ++t) {
    const int row = t <= 8 ? 0 : 1;
    // The lower row runs backwards on odd columns: position 9 gets column 13 and position 15 gets
    // column 1.
    const int column = t <= 8 ? 2 * (t - 1) : 2 * (15 - t) + 1;
    auto* label = new QLabel(QString::number(t));
    label->setAlignment(Qt::AlignCenter);
    grid->addWidget(label, row, column);
  }
  return box;
}

}  // namespace

CNeut_Detectors::CNeut_Detectors(QWidget* parent) : QDialog(parent) {
  setWindowTitle(" Total Detector Counts");
  const QeltTotalsTexts t = QeltTotalsValues(g_NeutronChannelCounts, g_FileNeutronTime);
  auto* grid = new QGridLayout(this);
  AddCountWindowHeading(grid, "Qelt Detector Layout", UnitSketch(), "Qelt #1", "Qelt #2");
  const int firstIds[2] = {kFirstUnitEdit, kSecondUnitEdit};
  for (int u = 0; u < 2; ++u) {
    for (int k = 0; k < 15; ++k) {
      // Ids run on from each unit's first: 1298 to 1312, then 1313 to 1327, which ends just before
      // the external box's 1328.
      grid->addWidget(ReadOnlyCountBox(firstIds[u] + k, QString::fromStdString(t.units[u][k])), 3 + k, 2 * u);
      grid->addWidget(new QLabel(QString("Detector #%1").arg(k + 1)), 3 + k, 2 * u + 1);
    }
  }
  grid->addWidget(new QLabel("External Detector Counts:"), 18, 0, 1, 2, Qt::AlignRight);
  grid->addWidget(ReadOnlyCountBox(kExternalEdit, QString::fromStdString(t.external)), 18, 2, 1, 2);
}

void CNeut_Detectors::ShowModal(QWidget* parent) {
  // Lives on the stack, since exec() returns after the window is closed.
  CNeut_Detectors window(parent);
  window.exec();
}

QString CNeut_Detectors::Text(int id) const {
  if (const auto* edit = findChild<QLineEdit*>(QString::number(id))) return edit->text();
  return {};
}
