/*
 * Builds a modeless dialog that shows either the passage data of one sample or the analysis
 * results of a file. Create is the way in: it constructs, shows, sizes and places the window,
 * after which the caller picks a mode with ShowResults or ShowSampleMode. Both modes use the same
 * widgets and differ only in which ids SetShown hides. ShowSample fills the passage boxes from the
 * load globals and leaves visibility alone, so it can follow either mode.
 */
#include "load/ui/CNeutronDlg.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>

#include "load/FileParameters.h"
#include "load/ReadResult.h"
#include "platform/qt/ScreenPlacement.h"

namespace {

QLineEdit* ReadOnlyBox(bool centred) {
  auto* box = new QLineEdit;
  box->setReadOnly(true);
  if (centred) box->setAlignment(Qt::AlignCenter);
  return box;
}

// Uses x + width because QRect::right() is one less: a single screen 1920 wide at 0 gives 1920,
// not 1919. Without a screen it returns 1048576, so the limit does not hold a window back.
int VirtualScreenRight() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return 1 << 20;
  const QRect all = screen->virtualGeometry();
  return all.x() + all.width();
}

}  // namespace

CNeutronDlg::CNeutronDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle("ICD File Data");
  setModal(false);
  occupancy_ = ReadOnlyBox(true);
  location_ = ReadOnlyBox(false);
  sample_ = ReadOnlyBox(true);
  state_ = ReadOnlyBox(true);
  speed_ = ReadOnlyBox(true);
  background_ = ReadOnlyBox(true);
  results_ = new QPlainTextEdit;
  results_->setReadOnly(true);
  results_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

  auto* sampleLabel = new QLabel("Sample Num:");
  auto* stateLabel = new QLabel("Occupied Flag:");
  auto* speedLabel = new QLabel("Vehicle Speed:");
  auto* resultsLabel = new QLabel("All Analysis Results Found in File:");
  auto* backgroundLabel = new QLabel("Reported Neutron Background \nPrior to Occupancy:");
  auto* arrow1 = new QLabel("-->");
  auto* arrow2 = new QLabel("-->");

  // The widgets are made without a parent; adding them to this layout makes the dialog their
  // owner, so a widget left out of the grid would leak.
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel("Measurement Location:"), 0, 0, 1, 3);
  grid->addWidget(new QLabel("Occupancy Number:"), 0, 3, 1, 2);
  grid->addWidget(location_, 1, 0, 1, 3);
  grid->addWidget(occupancy_, 1, 3, 1, 2);
  grid->addWidget(sampleLabel, 2, 0);
  grid->addWidget(stateLabel, 2, 2);
  grid->addWidget(speedLabel, 2, 4);
  grid->addWidget(sample_, 3, 0);
  grid->addWidget(arrow1, 3, 1);
  grid->addWidget(state_, 3, 2);
  grid->addWidget(arrow2, 3, 3);
  grid->addWidget(speed_, 3, 4);
  grid->addWidget(backgroundLabel, 4, 0, 1, 3);
  grid->addWidget(background_, 4, 3, 1, 2);
  grid->addWidget(resultsLabel, 5, 0, 1, 5);
  grid->addWidget(results_, 6, 0, 1, 5);

  controls_ = {{kOccupancyId, occupancy_},   {kLocationId, location_},        {kStateId, state_},
               {kSpeedId, speed_},           {kSampleId, sample_},            {kBackgroundId, background_},
               {kResultsId, results_},       {kSampleLabelId, sampleLabel},   {kStateLabelId, stateLabel},
               {kSpeedLabelId, speedLabel},  {kResultsLabelId, resultsLabel}, {kArrow1Id, arrow1},
               {kArrow2Id, arrow2},          {kBackgroundLabelId, backgroundLabel}};
  for (auto it = controls_.cbegin(); it != controls_.cend(); ++it) it.value()->setObjectName(QString::number(it.key()));
  resize(345, 160);
  // SetShown and ShowSample reach the widgets through controls_ and the box pointers, so both
  // calls must stay below the code that fills them.
  SetShown({kBackgroundId, kBackgroundLabelId}, false);
  ShowSample(1);
}

CNeutronDlg* CNeutronDlg::Create(QWidget* parent) {
  auto* window = new CNeutronDlg(parent);
  // Shown first: only a shown window knows its laid-out size and its frame.
  window->show();
  if (g_DataWindowWanted == 1) {
    // The factors work on laid-out sizes and the casts drop the fraction: a results box 101 high
    // gets a minimum of 210.
    window->results_->setMinimumHeight(static_cast<int>(window->results_->height() * 2.08));
    window->resize(window->width(), static_cast<int>(window->height() * 1.4));
  }
  // The frame as the placement counts it, framed yet or not.
  const int x = PlaceWithinScreen(g_DataWindowAnchor.right, platform::qt::PlacedFrame(window).Width(), VirtualScreenRight());
  // The top edge is the bottom that CreateParamsWindow stored, so the parameters window has to be
  // placed before this one.
  window->move(x, g_FileParamsBottom);
  platform::qt::KeepOnScreen(window);
  return window;
}

void CNeutronDlg::ShowSample(int n) {
  location_->setText(QString::fromStdString(g_MeasurementLocation));
  occupancy_->setText(QString::fromStdString(OccupancyText(g_FileOccupancy)));
  const SampleTexts t = CurrentSampleTexts(n);
  sample_->setText(QString::fromStdString(t.sample));
  state_->setText(QString::fromStdString(t.state));
  speed_->setText(QString::fromStdString(t.speed));
  background_->setText(QString::fromStdString(t.background));
}

void CNeutronDlg::ShowResults(const QString& title, const QString& analysis) {
  setWindowTitle(title);
  // Location and occupancy are not listed and stay visible in results mode.
  SetShown({kStateId, kSpeedId, kSampleId, kSampleLabelId, kStateLabelId, kSpeedLabelId, kArrow1Id, kArrow2Id,
            kBackgroundId, kBackgroundLabelId},
           false);
  SetShown({kResultsId, kResultsLabelId}, true);
  results_->setPlainText(analysis);
}

void CNeutronDlg::ShowSampleMode(const QString& title, bool dailyLog) {
  setWindowTitle(title);
  SetShown({kStateId, kSpeedId, kSampleId, kSampleLabelId, kStateLabelId, kSpeedLabelId, kArrow1Id, kArrow2Id}, true);
  SetShown({kResultsId, kResultsLabelId}, false);
  // Without the daily log this hides the background again, so the outcome does not depend on the
  // mode shown before.
  SetShown({kBackgroundId, kBackgroundLabelId}, dailyLog);
}

QString CNeutronDlg::Text(int id) const {
  // The results box is a QPlainTextEdit, which the QLineEdit cast below would turn into null;
  // labels and unknown ids do end there and give an empty string.
  if (id == kResultsId) return results_->toPlainText();
  const auto* box = qobject_cast<const QLineEdit*>(Control(id));
  return box != nullptr ? box->text() : QString();
}

void CNeutronDlg::SetShown(std::initializer_list<int> ids, bool shown) {
  // Control returns null for an id missing from controls_, so an id passed here must be in that
  // map.
  for (int id : ids) Control(id)->setVisible(shown);
}

// Esc and the close box: the rules clear the open flag and take the window down.
void CNeutronDlg::reject() {
  hide();
  OnDataWindowCancel();
}
