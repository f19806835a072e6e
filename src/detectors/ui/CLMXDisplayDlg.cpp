/*
 * Shows the neutron channel counts of two detectors in a grid of read-only boxes, switching
 * between counts and rates. The mode buttons and outside refreshes all end in one fill step, which
 * formats the global counts with the count time stored at opening and then greys the excluded
 * channels. A single file-level pointer tracks the open window, and every way of closing has to
 * clear it. Controls carry their numeric id as object name, which is how they are looked up later.
 */
#include "detectors/ui/CLMXDisplayDlg.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "detectors/ChannelLayoutTexts.h"
#include "detectors/ui/CountBox.h"
#include "stores/AppStores.h"
#include "stores/NeutronStores.h"
#include "stores/ReadResultStores.h"

namespace {

// Null when no window is open. It doesn't own the window: a normal close leaves the deletion to
// Qt, while CloseCurrent() deletes directly.
CLMXDisplayDlg* s_open = nullptr;

constexpr int kDetector1Edits[16] = {1346, 1347, 1348, 1352, 1353, 1354, 1355, 1356,
                                     1357, 1358, 1359, 1360, 1361, 1362, 1363, 1364};
constexpr int kDetector2Edits[16] = {1349, 1350, 1351, 1367, 1368, 1369, 1370, 1371,
                                     1372, 1373, 1374, 1375, 1376, 1377, 1378, 1379};
constexpr int kDetector1Labels[16] = {1246, 1247, 1248, 1249, 1250, 1383, 1384, 1385,
                                      1386, 1387, 1388, 1389, 1390, 1391, 1392, 1393};
constexpr int kDetector2Labels[16] = {1380, 1381, 1394, 1395, 1396, 1397, 1398, 1399,
                                      1400, 1401, 1402, 1403, 1404, 1405, 1406, 1407};

// The 15 tube positions of one detector: 7 above, 6 between, 2 below.
QGroupBox* TubeSketch() {
  auto* box = new QGroupBox;
  auto* grid = new QGridLayout(box);
  grid->setSpacing(2);
  for (int t = 1; t <= 15; ++t) {
    int row = 0, column = 0;
    if (t <= 7) {
      column = 2 * (t - 1);
    } else if (t <= 13) {
      // Odd columns put this row between the tubes above: tube 8 gets column 1, between tube 1 in
      // column 0 and tube 2 in column 2.
      row = 1, column = 2 * (t - 8) + 1;
    } else {
      // Columns 4 and 8 lie directly under tubes 3 and 5.
      row = 2, column = t == 14 ? 4 : 8;
    }
    auto* label = new QLabel(QString::number(t));
    label->setAlignment(Qt::AlignCenter);
    grid->addWidget(label, row, column);
  }
  return box;
}

}  // namespace

int CLMXDisplayDlg::EditId(int detector, int channel) {
  // The channel isn't range-checked and must be 0 to 15; any detector other than 0 reads the
  // second table.
  return (detector == 0 ? kDetector1Edits : kDetector2Edits)[channel];
}
int CLMXDisplayDlg::LabelId(int detector, int channel) {
  return (detector == 0 ? kDetector1Labels : kDetector2Labels)[channel];
}

CLMXDisplayDlg::CLMXDisplayDlg(QWidget* chart) : QDialog(chart) {
  setModal(false);
  setAttribute(Qt::WA_DeleteOnClose);
  auto* grid = new QGridLayout(this);
  AddCountWindowHeading(grid, "KV-15 Channel Layout", TubeSketch(), "Detector #1", "Detector #2");
  for (int d = 0; d < 2; ++d) {
    for (int c = 0; c < 16; ++c) {
      edits_[d][c] = ReadOnlyCountBox(EditId(d, c));
      labels_[d][c] = new QLabel(QString("Channel #%1").arg(c + 1));
      labels_[d][c]->setObjectName(QString::number(LabelId(d, c)));
      // Channels take grid rows 3 to 18 below the heading and the totals row 20. Each detector
      // uses two columns, boxes in 2 * d and captions in the next.
      grid->addWidget(edits_[d][c], 3 + c, 2 * d);
      grid->addWidget(labels_[d][c], 3 + c, 2 * d + 1);
    }
    totals_[d] = ReadOnlyCountBox(kTotalEdits[d]);
    totalLabels_[d] = new QLabel(QString("Det#%1 Total").arg(d + 1));
    totalLabels_[d]->setObjectName(QString::number(kTotalLabels[d]));
    grid->addWidget(totals_[d], 20, 2 * d);
    grid->addWidget(totalLabels_[d], 20, 2 * d + 1);
  }
  const struct {
    int id;
    const char* caption;
  } buttons[] = {{kCountsButton, "Counts"}, {kRateButton, "Rate (CPS)"}, {kExitButton, "Exit"}};
  auto* row = new QHBoxLayout;
  for (const auto& b : buttons) {
    auto* button = new QPushButton(b.caption);
    button->setObjectName(QString::number(b.id));
    button->setAutoDefault(false);
    row->addWidget(button);
    // The id is captured by value because the buttons array is gone once the constructor returns.
    connect(button, &QPushButton::clicked, this, [this, id = b.id] {
      if (id == kCountsButton) OnCounts();
      if (id == kRateButton) OnRate();
      if (id == kExitButton) close();
    });
  }
  grid->addLayout(row, 21, 0, 1, 4);
  // Must be set before Fill(), which passes it on for the rates. Later refreshes keep this time
  // even if g_ReadLiveTime changes.
  countTime_ = g_ReadLiveTime;
  Fill();
}

CLMXDisplayDlg::~CLMXDisplayDlg() {
  if (s_open == this) s_open = nullptr;
}

void CLMXDisplayDlg::Toggle(QWidget* chart) {
  if (s_open != nullptr) {
    CloseCurrent();
    return;
  }
  s_open = new CLMXDisplayDlg(chart);
  s_open->adjustSize();
  if (chart != nullptr) {
    // Left of the chart, the bottom edges level.
    const QRect c = chart->frameGeometry();
    s_open->move(c.left() - s_open->frameGeometry().width(), c.bottom() - s_open->frameGeometry().height());
  }
  s_open->show();
}

CLMXDisplayDlg* CLMXDisplayDlg::Current() { return s_open; }

void CLMXDisplayDlg::CloseCurrent() {
  if (s_open == nullptr) return;
  CLMXDisplayDlg* open = s_open;
  // Cleared before the delete so that Current() already answers null during destruction. Deleting
  // a widget sends no close event, so closeEvent() can't do it here.
  s_open = nullptr;
  delete open;
}

void CLMXDisplayDlg::RefreshValues() { Fill(); }

void CLMXDisplayDlg::OnCounts() {
  rates_ = false;
  Fill();
}

void CLMXDisplayDlg::OnRate() {
  rates_ = true;
  Fill();
}

void CLMXDisplayDlg::Fill() {
  const ChannelLayoutTexts t = ChannelLayoutValues(g_NeutronChannelCounts, rates_, countTime_);
  setWindowTitle(QString::fromStdString(t.caption));
  for (int d = 0; d < 2; ++d) {
    for (int c = 0; c < 16; ++c) edits_[d][c]->setText(QString::fromStdString(t.channels[d][c]));
    totals_[d]->setText(QString::fromStdString(t.totals[d]));
  }
  // Enabling is worked out again after every fill, so a changed mask or chart selection shows up
  // on the next refresh.
  ApplyChannelMask();
}

void CLMXDisplayDlg::ApplyChannelMask() {
  // Entries 1 and 2 of the selection stand for the window's detectors 0 and 1.
  const ChannelLayoutEnabled on =
      ChannelLayoutEnabling(g_ListModeChannelMask, g_ChartNeutronSelected[1] != 0, g_ChartNeutronSelected[2] != 0);
  for (int d = 0; d < 2; ++d) {
    for (int c = 0; c < 16; ++c) {
      edits_[d][c]->setEnabled(on.channels[d][c]);
      labels_[d][c]->setEnabled(on.channels[d][c]);
    }
    totals_[d]->setEnabled(on.totals[d]);
    totalLabels_[d]->setEnabled(on.totals[d]);
  }
}

QString CLMXDisplayDlg::Text(int id) const {
  // Labels, buttons and unknown ids fail the cast and give an empty string.
  if (const auto* edit = qobject_cast<const QLineEdit*>(Control(id))) return edit->text();
  return {};
}

QWidget* CLMXDisplayDlg::Control(int id) const { return findChild<QWidget*>(QString::number(id)); }

// Escape arrives here. QDialog's own reject would just hide the window, without the close event
// that clears s_open and leads to deletion.
void CLMXDisplayDlg::reject() { close(); }

void CLMXDisplayDlg::closeEvent(QCloseEvent* event) {
  if (s_open == this) s_open = nullptr;
  // Not the dialog's own handler: it rejects, which closes again from inside this close, and then
  // ignores the close because the window is still up, so the window would stay on screen forgotten.
  event->accept();
}
