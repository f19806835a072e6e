#include "nuclides/ui/CMarkerLinesDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>

#include "nuclides/MarkerCalculator.h"
#include "platform/Clock.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/WindowCaption.h"
#include "shell/KeysAndToggles.h"
#include "stores/AppStores.h"
#include "stores/IdentStores.h"

namespace {

using platform::qt::ToQString;
using platform::qt::ToStdString;

struct Row {
  int edit;
  const char* label;
  int box;  // -1: none
};
// Read-outs top to bottom with their check boxes, in the switches' order where there is one.
const Row kRows[] = {
    {kCalculatorMarkerEnergyEdit, "Marker Line Energy (E, keV)", -1},
    {kCalculatorScatterEdit, "Scattering Energy (keV)", 0},
    {kCalculatorSingleEscapeEdit, "E - 511 keV", 1},
    {kCalculatorDoubleEscapeEdit, "E - 1022 keV", 2},
    {kCalculatorSingleEscapeSourceEdit, "E + 511 keV", 3},
    {kCalculatorDoubleEscapeSourceEdit, "E + 1022 keV", 4},
    {kCalculatorComptonEdgeEdit, "Compton Edge (keV)", 5},
    {kCalculatorSumPeakEdit, "E * 2", 6},
};
const int kBoxIds[7] = {kCalculatorScatterBox,           kCalculatorSingleEscapeBox,
                        kCalculatorDoubleEscapeBox,      kCalculatorSingleEscapeSourceBox,
                        kCalculatorDoubleEscapeSourceBox, kCalculatorComptonEdgeBox,
                        kCalculatorSumPeakBox};

}  // namespace

CMarkerLinesDlg::CMarkerLinesDlg(QWidget* mainWindow) : QWidget(mainWindow, Qt::Tool) {
  setWindowTitle(QStringLiteral("Marker Line Calculator"));
  setFont(QFont(QStringLiteral("Liberation Sans"), 8));
  g_ScatterAngle = 180.0;
  auto* grid = new QGridLayout(this);
  int row = 0;
  for (const Row& r : kRows) {
    auto* field = new QLineEdit(this);
    field->setObjectName(QString::number(r.edit));
    field->setReadOnly(r.edit != kCalculatorMarkerEnergyEdit);
    fields_[r.edit] = field;
    grid->addWidget(field, row, 0);
    grid->addWidget(new QLabel(QStringLiteral("<----"), this), row, 1);
    grid->addWidget(new QLabel(tr(r.label), this), row, 2);
    if (r.box >= 0) {
      auto* box = new QCheckBox(this);
      box->setObjectName(QString::number(kBoxIds[r.box]));
      boxes_[r.box] = box;
      grid->addWidget(box, row, 3);
      const int index = r.box;
      connect(box, &QCheckBox::clicked, this, [index](bool on) { SetCompanionSwitch(index, on); });
    }
    ++row;
  }
  grid->addWidget(new QLabel(tr("Scattering Angle (degrees)"), this), row, 2);
  angle_ = new QLineEdit(this);
  angle_->setObjectName(QStringLiteral("1213"));
  grid->addWidget(angle_, row, 0);
  auto* up = new QPushButton(QStringLiteral("+"), this);
  auto* down = new QPushButton(QStringLiteral("-"), this);
  for (auto* b : {up, down}) b->setMaximumWidth(22);
  grid->addWidget(up, row, 1);
  grid->addWidget(down, row + 1, 1);
  // The up arrow raises the angle (a negative delta, as the up-down control reports it).
  connect(up, &QPushButton::clicked, this, [this] {
    OnCalculatorAngleSpin(-1, platform::NowMs());
    Refresh();
  });
  connect(down, &QPushButton::clicked, this, [this] {
    OnCalculatorAngleSpin(1, platform::NowMs());
    Refresh();
  });
  auto* close = new QPushButton(tr("Close"), this);
  grid->addWidget(close, row + 1, 2);
  connect(close, &QPushButton::clicked, this, &CMarkerLinesDlg::OnClose);
  // Ctrl+M switches the marker line off while the calculator is the active window.
  auto* hotKey = new QShortcut(QKeySequence(QStringLiteral("Ctrl+M")), this);
  hotKey->setContext(Qt::WindowShortcut);
  // The toggle destroys this window: let the shortcut's notice finish first.
  connect(hotKey, &QShortcut::activated, qApp, [] { QTimer::singleShot(0, qApp, [] { ToggleMarkerLine(); }); });

  for (int i = 0; i < 7; ++i) boxes_[i]->setChecked(CompanionSwitch(i) == 1);
  setMinimumWidth(platform::qt::CaptionFitWidth(windowTitle()));
  // Beside the main window's right edge, kept on the screen.
  if (mainWindow != nullptr) {
    const QRect main = mainWindow->frameGeometry();
    int left = main.right() + 1;
    const QScreen* screen = mainWindow->screen();
    const int width = sizeHint().width();
    if (screen != nullptr && left + width > screen->geometry().width()) left = screen->geometry().width() - width;
    move(left, main.top());
  }
  Refresh();
  show();
}

CMarkerLinesDlg::~CMarkerLinesDlg() = default;

void CMarkerLinesDlg::SetFieldText(int editId, const std::string& text) { texts_[editId] = text; }

void CMarkerLinesDlg::EnableCheckBox(int boxId, bool enabled) {
  for (int i = 0; i < 7; ++i)
    if (kBoxIds[i] == boxId) boxes_[i]->setEnabled(enabled);
}

QLineEdit* CMarkerLinesDlg::Field(int editId) const {
  auto it = fields_.find(editId);
  return it == fields_.end() ? nullptr : it->second;
}

void CMarkerLinesDlg::Refresh() {
  for (auto& [id, field] : fields_) field->setText(ToQString(texts_[id]));
  keptEnergyText_ = texts_[kCalculatorMarkerEnergyEdit];
  angle_->setText(ToQString(platform::FormatPrintf("%g", g_ScatterAngle)));
  for (int i = 0; i < 7; ++i) boxes_[i]->setChecked(CompanionSwitch(i) == 1);
}

void CMarkerLinesDlg::OnOK() {
  const std::string energy = ToStdString(Field(kCalculatorMarkerEnergyEdit)->text());
  const double typedAngle = platform::Atof(ToStdString(angle_->text()));
  if (typedAngle < 0 || typedAngle > 180)
    platform::Host().MessageBox("Enter an angle from 0 to 180 degrees.", "Marker Line Calculator",
                                platform::MB_OK | platform::MB_ICONWARNING);
  if (!ApplyCalculatorEntry(keptEnergyText_, energy, g_ScatterAngle, typedAngle)) {
    texts_[kCalculatorMarkerEnergyEdit] = keptEnergyText_;
  }
  Refresh();
}

void CMarkerLinesDlg::OnClose() {
  // Nothing may draw into the window once it is closed.
  if (g_MarkerLinesDlg == this) g_MarkerLinesDlg = nullptr;
  g_MarkerWindowOpen = 0;
  hide();
  deleteLater();
}

void CMarkerLinesDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    OnOK();
    return;
  }
  QWidget::keyPressEvent(event);
}

MarkerCalculatorView* MakeMarkerLinesDlg() {
  QWidget* main = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->inherits("CVantorelDlg")) main = w;
  return new CMarkerLinesDlg(main);
}
