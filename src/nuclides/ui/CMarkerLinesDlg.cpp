#include "nuclides/ui/CMarkerLinesDlg.h"

#include <QApplication>
#include <algorithm>
#include <functional>
#include <utility>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QVBoxLayout>
#include <QAbstractSpinBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>

#include "nuclides/MarkerCalculator.h"
#include "nuclides/NuclidesUpcalls.h"
#include "platform/Clock.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/ScreenPlacement.h"
#include "platform/qt/WindowCaption.h"
#include "plot/PlotUpcalls.h"
#include "stores/AppStores.h"
#include "stores/IdentStores.h"

namespace {

using platform::qt::ToQString;
using platform::qt::ToStdString;

struct Row {
  int edit;
  const char* label;
  int box;  // -1: none
  bool arrow;  // a "<----" of its own between the box and the description
};
// The window's rows top to bottom; a check box's number is its switch's.  The angle's row sits
// under the scattered energy's.
const Row kRows[] = {
    {kCalculatorMarkerEnergyEdit, "<----  Marker Line Energy (E, keV)", -1, false},
    {kCalculatorScatterEdit, "Scattering \rEnergy (keV)", 0, true},
    {kCalculatorComptonEdgeEdit, "<----  Compton Edge (keV)", 5, false},
    {kCalculatorSingleEscapeEdit, "(E - 511 keV)\nEnergy after Single Escape", 1, true},
    {kCalculatorDoubleEscapeEdit, "(E - 1022 keV) \nEnergy after Double Escape", 2, true},
    {kCalculatorSingleEscapeSourceEdit, "(E +  511 keV) \nEnergy before Single Escape ", 3, true},
    {kCalculatorDoubleEscapeSourceEdit, "(E + 1022 keV) \nEnergy before Double Escape ", 4, true},
    {kCalculatorSumPeakEdit, "(E * 2)   Random Sum Peak ", 6, true},
};
const int kBoxIds[7] = {kCalculatorScatterBox,           kCalculatorSingleEscapeBox,
                        kCalculatorDoubleEscapeBox,      kCalculatorSingleEscapeSourceBox,
                        kCalculatorDoubleEscapeSourceBox, kCalculatorComptonEdgeBox,
                        kCalculatorSumPeakBox};
constexpr int kAngleUpDownId = 1216;

// A caption as a static text shows it: a CR alone breaks the line as LF does.
QLabel* Caption(const char* text, QWidget* parent) {
  QString shown = QString::fromLatin1(text);
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  auto* label = new QLabel(shown, parent);
  label->setTextFormat(Qt::PlainText);
  return label;
}

// The angle's up-down control: only the two arrows, each click one spin notification.
class AngleUpDown : public QAbstractSpinBox {
 public:
  AngleUpDown(QWidget* parent, std::function<void(int delta)> spin) : QAbstractSpinBox(parent), spin_(std::move(spin)) {
    setObjectName(QString::number(kAngleUpDownId));
    lineEdit()->hide();
    setFrame(false);
    QStyleOptionSpinBox opt;
    initStyleOption(&opt);
    const int arrows = style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxUp, this).width();
    setFixedWidth(std::max(arrows, 12) + 2);
  }
  // The up arrow reports a negative delta, as the up-down control does with its default range.
  void stepBy(int steps) override { spin_(-steps); }

 protected:
  StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }

 private:
  std::function<void(int)> spin_;
};

}  // namespace

CMarkerLinesDlg::CMarkerLinesDlg(QWidget* mainWindow) : QWidget(mainWindow, Qt::Tool) {
  setWindowTitle(QStringLiteral("Marker Line Calculator"));
  setFont(QFont(QStringLiteral("Liberation Sans"), 8));
  g_ScatterAngle = 180.0;
  auto* outer = new QVBoxLayout(this);
  auto* group = new QGroupBox(QStringLiteral("Check Box to Display Line"), this);
  outer->addWidget(group);
  auto* grid = new QGridLayout(group);
  int row = 0;
  for (const Row& r : kRows) {
    auto* field = new QLineEdit(group);
    field->setObjectName(QString::number(r.edit));
    const bool marker = r.edit == kCalculatorMarkerEnergyEdit;
    field->setReadOnly(!marker);
    if (marker) field->setAlignment(Qt::AlignCenter);
    fields_[r.edit] = field;
    grid->addWidget(field, row, 1);
    if (r.arrow) grid->addWidget(Caption("<----", group), row, 2);
    grid->addWidget(Caption(r.label, group), row, r.arrow ? 3 : 2, 1, r.arrow ? 1 : 2);
    if (r.box >= 0) {
      auto* box = new QCheckBox(group);
      box->setObjectName(QString::number(kBoxIds[r.box]));
      boxes_[r.box] = box;
      grid->addWidget(box, row, 0);
      const int index = r.box;
      connect(box, &QCheckBox::clicked, this,
              [this, index](bool on) { SetCompanionSwitch(index, on, [this] { ReadAngle(); }); });
    }
    ++row;
    if (r.edit == kCalculatorScatterEdit) {
      angle_ = new QLineEdit(group);
      angle_->setObjectName(QStringLiteral("1213"));
      grid->addWidget(angle_, row, 1);
      grid->addWidget(new AngleUpDown(group,
                                      [this](int delta) {
                                        OnCalculatorAngleSpin(delta, platform::NowMs());
                                        Refresh();
                                      }),
                      row, 2, Qt::AlignLeft);
      grid->addWidget(Caption("Angle (deg)", group), row, 3);
      ++row;
    }
  }
  auto* close = new QPushButton(tr("Close"), group);
  close->setObjectName(QStringLiteral("2"));
  grid->addWidget(close, row, 1);
  connect(close, &QPushButton::clicked, this, &CMarkerLinesDlg::OnCancel);
  // Ctrl+M switches the marker line off while the calculator is the active window (the line is on
  // while the calculator is open), through the main window's marker-line toggle.
  auto* hotKey = new QShortcut(QKeySequence(QStringLiteral("Ctrl+M")), this);
  hotKey->setContext(Qt::WindowShortcut);
  // The toggle destroys this window: let the shortcut's notice finish first.
  connect(hotKey, &QShortcut::activated, qApp, [] {
    QTimer::singleShot(0, qApp, [] { Upcall(NuclidesUpcallTable().switchOffMarkerLine, "SwitchOffMarkerLine"); });
  });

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
  platform::qt::KeepOnScreen(this);
  // Made whole: from now on every draw with the marker line on fills it.
  PlotInput().markerCalculator = this;
}

CMarkerLinesDlg::~CMarkerLinesDlg() { Forget(); }

void CMarkerLinesDlg::Forget() {
  if (PlotInput().markerCalculator == this) PlotInput().markerCalculator = nullptr;
}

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

void CMarkerLinesDlg::ReadAngle() {
  // The angle box is bound to the scattering angle; a typed value outside 0..180 is not taken.
  const double typed = platform::Atof(ToStdString(angle_->text()));
  if (typed >= 0 && typed <= 180) g_ScatterAngle = typed;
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

void CMarkerLinesDlg::OnCancel() {
  if (cancelled_) return;
  cancelled_ = true;
  // Nothing may draw into the window once it is closed.
  OnCalculatorCancel();
  Forget();
  hide();
  deleteLater();
}

void CMarkerLinesDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    OnOK();
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    OnCancel();
    return;
  }
  QWidget::keyPressEvent(event);
}

void CMarkerLinesDlg::closeEvent(QCloseEvent* event) {
  OnCancel();
  event->accept();
}

MarkerCalculatorView* MakeMarkerLinesDlg() {
  QWidget* main = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->inherits("CVantorelDlg")) main = w;
  return new CMarkerLinesDlg(main);
}
