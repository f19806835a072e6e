/*
 * Builds the identification page and registers it as identPage in the upcall table, so that the
 * page's logic can reach its controls by id. User input goes out to free functions such as
 * OnTelvaAnalysis and OnResultRowClick. While the program changes controls itself, filling_ is
 * nonzero and the sliders' change handlers return at once. Results are drawn into the off-screen
 * g_ResultsPanelDC, which the panel widget copies to the screen; the row bottoms kept from that
 * drawing turn a click's height into a row.
 */
#include "nuclides/ui/CMainTab5Dlg.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>

#include "nuclides/IdentAnalysisRun.h"
#include "nuclides/IdentificationPage.h"
#include "nuclides/NuclidesUpcalls.h"
#include "platform/Clock.h"
#include "platform/Numbers.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtConvert.h"
#include "plot/PlotEngine.h"
#include "stores/IdentStores.h"

using namespace nuclides;
using namespace ident_page;
using platform::qt::ToQString;
using platform::qt::ToStdString;

namespace {

using K = ControlKind;

// The order matters: the same index is used for headerRects_ and for layout_.columnX, with the
// score header at 1 and the comments header at 2.
constexpr int kHeaderIds[3] = {1310, kConfidenceHeaderId, kCommentsHeaderId};
// What Merix's analysis widens the score header by (and moves the comments header right by).
constexpr int kMerixHeaderShift = 25;

// Runs a change the program makes to its own controls without taking it for the user's.
class Filling {
 public:
  // The old value is saved so that guards can nest: an inner one saves 1 and puts back 1, and only
  // the outermost one returns the flag to 0.
  explicit Filling(int& flag) : flag_(flag), saved_(flag) { flag_ = 1; }
  ~Filling() { flag_ = saved_; }

 private:
  int& flag_;
  int saved_;
};

// The drawn results panel: shows the page's off-screen picture and hands clicks to the page.
class ResultsPanelWidget : public QWidget {
 public:
  ResultsPanelWidget(CMainTab5Dlg* page, QWidget* parent) : QWidget(parent), page_(page) {
    // Qt does not erase the background of such a widget, so PaintPanel has to cover all of it on
    // each paint, with the picture or with a plain fill.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    page_->PaintPanel(painter);
  }
  void mousePressEvent(QMouseEvent* e) override { Click(e); }
  // The second press of a quick pair arrives as a double click and counts as one more ordinary
  // click.
  void mouseDoubleClickEvent(QMouseEvent* e) override { Click(e); }

 private:
  // Only the height is passed on, since a row spans the panel's full width. Buttons other than
  // left and right do nothing.
  void Click(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton && e->button() != Qt::RightButton) return;
    page_->PanelClicked(static_cast<int>(e->position().y()), e->button() == Qt::RightButton,
                        (e->modifiers() & Qt::ControlModifier) != 0);
  }
  CMainTab5Dlg* page_;
};

// "Peak Height Adjust" turned a quarter, beside the height slider.
class HeightLabel : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  // Moving the origin to the bottom left corner and turning by -90 degrees makes the text read
  // upwards. Width and height swap in the rectangle: a widget 16 wide and 100 high draws into one
  // 100 wide and 16 high.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    painter.setFont(font);
    painter.translate(0, height());
    painter.rotate(-90);
    painter.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter, QStringLiteral("Peak Height Adjust"));
  }
};

}  // namespace

// The order is fixed: Connect looks up controls that BuildControls makes, and the page must be
// registered before the initialisation, which may write to its controls. The guard keeps those
// writes from being handled as input.
CMainTab5Dlg::CMainTab5Dlg(QWidget* mainWindow) : MainTabPage(mainWindow), controls_(this, TemplateFont()) {
  BuildControls();
  Connect();
  NuclidesUpcallTable().identPage = this;
  Filling f(filling_);
  InitialiseIdentificationPage();
}

// The entry is cleared only while it still points here, so a page registered later keeps its
// place.
CMainTab5Dlg::~CMainTab5Dlg() {
  NuclidesUpcalls& table = NuclidesUpcallTable();
  if (table.identPage == this) table.identPage = nullptr;
}

// Controls that are looked up later have their own id, while plain captions and the first group
// use 0. The panel, scroll bar, detector combo and height slider are made directly and not through
// controls_, which is why Control checks for them by hand.
void CMainTab5Dlg::BuildControls() {
  QWidget* autoGroup = controls_.Create({0, K::Group, "Auto Identification", 2, 0, 268, 95});
  KeepBelowTitle(autoGroup, controls_.Create({kTelvaButtonId, K::Button, "Telva's Analysis", 6, 7, 72, 26}));
  controls_.Create({kMerixButtonId, K::Button, "Merix's Analysis", 6, 34, 72, 26});
  controls_.Create({0, K::Label, "You must have a good \nenergy calibration first.", 6, 61, 74, 21});
  controls_.Create({kOptionsButtonId, K::Button, "Options", 6, 82, 40, 11});
  controls_.Create({kHeaderIds[0], K::CentredLabel, "Found", 80, 8, 52, 8});
  controls_.Create({kHeaderIds[1], K::CentredLabel, "Confidence", 132, 8, 44, 8});
  controls_.Create({kHeaderIds[2], K::CentredLabel, "Comments", 176, 8, 78, 8});
  panel_ = new ResultsPanelWidget(this, this);
  panel_->setObjectName(QString::number(kPanelId));
  panel_->setGeometry(controls_.Map(80, 17, 174, 62));
  scrollBar_ = new QScrollBar(Qt::Vertical, this);
  scrollBar_->setObjectName(QString::number(kResultsScrollBarId));
  scrollBar_->setGeometry(controls_.Map(255, 17, 10, 62));
  // A starting range only; PaintResultsPanel sets the real one when the picture has a scroll bar.
  scrollBar_->setRange(0, 1);
  controls_.Create({kClearButtonId, K::Button, "Clear", 80, 81, 34, 12});
  controls_.Create({kDeleteButtonId, K::Button, "Delete", 116, 81, 34, 12});
  controls_.Create({kResidualsCheckId, K::Check, "Display Residuals", 154, 82, 72, 10});
  controls_.Create({kDiagCheckId, K::Check, "Diag Mode", 228, 82, 40, 10});

  controls_.Create({kSettingsGroupId, K::Group, "Settings", 274, 0, 164, 95});
  controls_.Create({0, K::Label, "Detector Type", 278, 9, 60, 8});
  // A plain QComboBox is not editable, unlike the other two combos, whose line edits Connect uses.
  typeCombo_ = new QComboBox(this);
  typeCombo_->setObjectName(QString::number(kDetectorTypeComboId));
  typeCombo_->setFont(TemplateFont());
  typeCombo_->setGeometry(controls_.Map(278, 18, 106, 13));
  controls_.Create({0, K::Label, "Shielding", 278, 34, 40, 8});
  controls_.Create({kShieldMaterialComboId, K::Combo, "", 278, 43, 46, 13});
  materialCombo_ = controls_.Get<QComboBox>(kShieldMaterialComboId);
  controls_.Create({0, K::Label, "Thickness (cm)", 326, 34, 62, 8});
  controls_.Create({kThicknessEditId, K::Edit, "", 326, 43, 28, 12});
  controls_.Create({0, K::Label, "Max", 355, 45, 14, 8});
  controls_.Create({kMaxThicknessEditId, K::Edit, "", 369, 43, 20, 12});
  controls_.Create({kThicknessSliderId, K::Slider, "", 276, 57, 110, 12});
  controls_.Get<QSlider>(kThicknessSliderId)->setRange(0, kThicknessSliderMax);
  controls_.Create({0, K::Label, "Add Nuclide", 278, 71, 50, 8});
  controls_.Create({kAddNuclideComboId, K::Combo, "", 278, 80, 106, 13});
  addCombo_ = controls_.Get<QComboBox>(kAddNuclideComboId);

  heightSlider_ = new QSlider(Qt::Vertical, this);
  heightSlider_->setObjectName(QString::number(kHeightSliderId));
  heightSlider_->setRange(0, kHeightSliderMax);
  // A vertical slider normally has its minimum at the bottom. The first call puts 0 at the top,
  // and the second turns the keys and the wheel round to match.
  heightSlider_->setInvertedAppearance(true);
  heightSlider_->setInvertedControls(true);
  heightSlider_->setValue(kHeightSliderRest);
  heightSlider_->setGeometry(controls_.Map(390, 8, 12, 84));
  heightLabel_ = new HeightLabel(this);
  heightLabel_->setGeometry(heightSlider_->geometry().right() + 3, heightSlider_->y(), 16, heightSlider_->height());
  heightLabel_->hide();
  // The unshifted header positions, from which PlaceColumnHeaders starts each time.
  for (int i = 0; i < 3; ++i) headerRects_[i] = controls_.Find(kHeaderIds[i])->geometry();
}

void CMainTab5Dlg::Connect() {
  // For handlers without arguments: the wrapper drops the checked state that clicked carries.
  // QAbstractButton covers both the push buttons and the check box.
  auto button = [this](int id, void (*handler)()) {
    connect(controls_.Get<QAbstractButton>(id), &QAbstractButton::clicked, this, [handler] { handler(); });
  };
  button(kTelvaButtonId, &OnTelvaAnalysis);
  button(kMerixButtonId, &OnMerixAnalysis);
  button(kResidualsCheckId, &OnDisplayResiduals);
  // After clearing, the focus goes to the button of the analysis shown last: Merix's when
  // g_ShownResultsAnalysis is 2, otherwise Telva's.
  connect(controls_.Get<QPushButton>(kClearButtonId), &QPushButton::clicked, this, [this] {
    OnClearSelection();
    const int last = g_ShownResultsAnalysis == 2 ? kMerixButtonId : kTelvaButtonId;
    controls_.Find(last)->setFocus();
    RedrawPlot();
  });
  connect(controls_.Get<QPushButton>(kDeleteButtonId), &QPushButton::clicked, this, [] {
    OnDeleteSelected();
    RedrawPlot();
  });

  // activated and textEdited report only what the user does, so filling the combos from the
  // program does not reach these handlers.
  connect(typeCombo_, &QComboBox::activated, this, [](int index) { OnDetectorTypeSelected(index); });
  connect(materialCombo_, &QComboBox::activated, this, [](int index) { OnShieldMaterialSelected(index); });
  connect(materialCombo_->lineEdit(), &QLineEdit::textEdited, this,
          [this](const QString& text) { OnShieldMaterialTyped(ToStdString(text), platform::NowMs(), materialTyping_); });
  // Picks and typing in this combo share addTyping_, so both handlers work on the same typing
  // state; the material combo has its own.
  connect(addCombo_, &QComboBox::activated, this,
          [this](int index) { OnAddNuclidePicked(index, platform::NowMs(), addTyping_); });
  connect(addCombo_->lineEdit(), &QLineEdit::textEdited, this,
          [this](const QString& text) { OnAddNuclideTyped(ToStdString(text), platform::NowMs(), addTyping_); });

  auto* thickness = controls_.Get<QLineEdit>(kThicknessEditId);
  auto* maximum = controls_.Get<QLineEdit>(kMaxThicknessEditId);
  connect(thickness, &QLineEdit::textEdited, this, [](const QString& t) { OnThicknessEdited(ToStdString(t)); });
  connect(maximum, &QLineEdit::textEdited, this, [](const QString& t) { OnMaxThicknessEdited(ToStdString(t)); });
  for (QLineEdit* edit : {thickness, maximum}) {
    // Emitted on Enter and also when the box loses the focus, so leaving it applies the value too.
    // The guard stops slider moves that follow from being handled as the user's.
    connect(edit, &QLineEdit::editingFinished, this, [this] {
      Filling f(filling_);
      OnIdentPageEnter();
    });
  }

  auto* thicknessSlider = controls_.Get<QSlider>(kThicknessSliderId);
  // The first check drops changes made by the program. The guard after it does the same for
  // changes the handler itself causes, which would otherwise come back in here.
  connect(thicknessSlider, &QSlider::valueChanged, this, [this, thicknessSlider](int position) {
    if (filling_ != 0) return;
    Filling f(filling_);
    OnThicknessSliderMoved(position, platform::NowMs());
    // A key or wheel step is not followed by sliderReleased, so the move is finished at once.
    // During a drag this is skipped and the release handler below finishes it.
    if (!thicknessSlider->isSliderDown()) OnThicknessSliderReleased(position, platform::NowMs());
  });
  connect(thicknessSlider, &QSlider::sliderReleased, this, [this, thicknessSlider] {
    Filling f(filling_);
    OnThicknessSliderReleased(thicknessSlider->value(), platform::NowMs());
  });

  // Reaching the rest position with no drag in progress is not a height change, so the slider can
  // go back there without starting a new adjustment.
  connect(heightSlider_, &QSlider::valueChanged, this, [this](int position) {
    if (filling_ != 0 || (position == kHeightSliderRest && g_HeightSliderDragging == 0)) return;
    Filling f(filling_);
    OnHeightSliderMoved(position, platform::NowMs());
    if (!heightSlider_->isSliderDown()) OnHeightSliderReleased(platform::NowMs());
  });
  connect(heightSlider_, &QSlider::sliderReleased, this, [this] {
    Filling f(filling_);
    OnHeightSliderReleased(platform::NowMs());
  });

  // Qt emits this after moving the slider position but before the value follows, so the handler
  // can scroll the list itself and then correct the position. Actions not listed, such as a jump
  // to either end, leave the list where it is.
  connect(scrollBar_, &QScrollBar::actionTriggered, this, [this](int action) {
    switch (action) {
      case QAbstractSlider::SliderSingleStepAdd: ScrollResults(1); break;
      case QAbstractSlider::SliderSingleStepSub: ScrollResults(-1); break;
      case QAbstractSlider::SliderPageStepAdd: PageResults(1); break;
      case QAbstractSlider::SliderPageStepSub: PageResults(-1); break;
      case QAbstractSlider::SliderMove:
        g_IdentResultsTopRow = scrollBar_->sliderPosition();
        DrawResultsPanelNow(2);
        break;
      default: break;
    }
    // The bar shows where the list stands, not where its own step would have put it.
    scrollBar_->setSliderPosition(g_IdentResultsTopRow);
  });
}

// The result can be null for an unknown id; ShowControl, EnableControl and the combo methods then
// do nothing.
QWidget* CMainTab5Dlg::Control(int id) const {
  if (id == kPanelId) return panel_;
  if (id == kResultsScrollBarId) return scrollBar_;
  if (id == kHeightSliderId) return heightSlider_;
  if (id == kDetectorTypeComboId) return typeCombo_;
  return controls_.Find(id);
}

QComboBox* CMainTab5Dlg::Combo(int id) const { return qobject_cast<QComboBox*>(Control(id)); }

void CMainTab5Dlg::ShowControl(int id, bool shown) {
  if (QWidget* w = Control(id)) w->setVisible(shown);
}

void CMainTab5Dlg::EnableControl(int id, bool enabled) {
  if (QWidget* w = Control(id)) w->setEnabled(enabled);
}

// For a slider the text is read as a number and becomes its position, so "200" moves it to 200.
// ControlText does the reverse.
void CMainTab5Dlg::SetControlText(int id, const std::string& text) {
  Filling f(filling_);
  if (auto* slider = qobject_cast<QAbstractSlider*>(Control(id))) {
    slider->setValue(platform::Atoi(text));
    return;
  }
  controls_.SetText(id, text);
}

std::string CMainTab5Dlg::ControlText(int id) {
  if (auto* slider = qobject_cast<QAbstractSlider*>(Control(id))) return std::to_string(slider->value());
  if (QComboBox* combo = Combo(id)) return ToStdString(combo->currentText());
  return controls_.Text(id);
}

void CMainTab5Dlg::CheckControl(int id, int state) {
  Filling f(filling_);
  controls_.SetCheck(id, state);
}

// clear() would also empty the edit field, so the text of an editable combo is saved and put back:
// a half-typed "Co" survives a new list. Adding items to an empty combo makes the first one
// current, which the index of -1 undoes.
void CMainTab5Dlg::SetComboItems(int id, const std::vector<std::string>& items) {
  QComboBox* combo = Combo(id);
  if (combo == nullptr) return;
  Filling f(filling_);
  QSignalBlocker block(combo);
  const QString text = combo->isEditable() ? combo->currentText() : QString();
  combo->clear();
  QStringList list;
  for (const std::string& item : items) list << ToQString(item);
  combo->addItems(list);
  combo->setCurrentIndex(-1);
  if (combo->isEditable()) combo->setEditText(text);
}

void CMainTab5Dlg::SelectComboItem(int id, int index) {
  QComboBox* combo = Combo(id);
  if (combo == nullptr) return;
  Filling f(filling_);
  QSignalBlocker block(combo);
  // Selecting an item would put its text into the edit field under the typing; -1 leaves it.
  if (index >= 0 && index < combo->count()) combo->setCurrentIndex(index);
}

// Returns -1 both when the id is no combo and when nothing is selected.
int CMainTab5Dlg::ComboSelection(int id) {
  QComboBox* combo = Combo(id);
  return combo != nullptr ? combo->currentIndex() : -1;
}

// Makes a new canvas when there is none of the right type or the panel's size has changed, at
// least one pixel each way.
void CMainTab5Dlg::PaintResultsPanel(const PanelPicture& picture) {
  const QSize size = panel_->size();
  auto* canvas = dynamic_cast<platform::qt::QtCanvas*>(g_ResultsPanelDC.get());
  if (canvas == nullptr || canvas->Width() != size.width() || canvas->Height() != size.height()) {
    g_ResultsPanelDC = std::make_unique<platform::qt::QtCanvas>(std::max(size.width(), 1), std::max(size.height(), 1));
  }
  // Columns follow the headers, converted to panel coordinates: a header at x 200 over a panel at
  // x 120 gives 200 + 4 - 120 = 84. PlaceColumnHeaders therefore has to run before the drawing it
  // should affect.
  for (int i = 0; i < 3; ++i) layout_.columnX[i] = controls_.Find(kHeaderIds[i])->x() + 4 - panel_->x();
  layout_.rowTop = 0;
  rowBottoms_ = nuclides::PaintResultsPanel(*g_ResultsPanelDC, picture, layout_);
  if (picture.scrollShown) {
    QSignalBlocker block(scrollBar_);
    // The bar's maximum is the last possible top row: scrollMax 19 with a page of 8 gives 12, so
    // that rows 12 to 19 fill the last page.
    scrollBar_->setRange(0, std::max(picture.scrollMax - picture.scrollPage + 1, 0));
    scrollBar_->setPageStep(picture.scrollPage);
    scrollBar_->setValue(picture.scrollPos);
  }
  panel_->update();
}

// The image is null until a canvas has been made, and PaintPanel tests for that.
QImage CMainTab5Dlg::PanelImage() const {
  if (auto* canvas = dynamic_cast<platform::qt::QtCanvas*>(g_ResultsPanelDC.get())) return canvas->Image();
  return QImage();
}

// Each row begins where the one before it ends. With bottoms 14, 28 and 50, row 2 starts at 28 and
// is 22 high. A row outside the last drawing gives an empty rectangle.
QRect CMainTab5Dlg::RowRect(int row) const {
  if (row < 0 || row >= static_cast<int>(rowBottoms_.size())) return QRect();
  const int top = row == 0 ? layout_.rowTop : rowBottoms_[static_cast<size_t>(row - 1)];
  return QRect(0, top, panel_->width(), rowBottoms_[static_cast<size_t>(row)] - top);
}

void CMainTab5Dlg::PaintPanel(QPainter& painter) {
  const QImage image = PanelImage();
  if (image.isNull()) {
    const platform::Colour c = kPanelClearColour;
    painter.fillRect(panel_->rect(), QColor(platform::GetRValue(c), platform::GetGValue(c), platform::GetBValue(c)));
    return;
  }
  painter.drawImage(0, 0, image);
}

// Clicks are ignored while there are no results. The row comes from the bottoms of the last
// drawing, so it matches what the user sees.
void CMainTab5Dlg::PanelClicked(int y, bool right, bool ctrl) {
  if (g_IdentResults.count <= 0) return;
  const int row = RowAtY(rowBottoms_, y);
  if (right) {
    OnResultRowRightClick(row, ctrl);
  } else {
    OnResultRowClick(row, ctrl);
  }
  RedrawPlot();
}

void CMainTab5Dlg::DrawHeightLabel(bool shown) {
  heightLabel_->setVisible(shown);
}

// Starts from the saved rectangles and not the current ones, so repeated calls for Merix do not
// add up, and another kind brings the first layout back.
void CMainTab5Dlg::PlaceColumnHeaders(AnalysisKind kind) {
  QRect score = headerRects_[1];
  QRect comments = headerRects_[2];
  if (kind == AnalysisKind::Merix) {
    score.setWidth(score.width() + kMerixHeaderShift);
    comments.translate(kMerixHeaderShift, 0);
  }
  controls_.Find(kHeaderIds[1])->setGeometry(score);
  controls_.Find(kHeaderIds[2])->setGeometry(comments);
}

// Unusable input keeps a valid state: a negative thickness becomes 0, a maximum that is not above
// 0 leaves the old maximum, and a material combo with no entry selected leaves the old material.
void CMainTab5Dlg::ReadAnalysisControls() {
  g_ShieldThickness = std::max(platform::Atof(controls_.Text(kThicknessEditId)), 0.0);
  const double maximum = platform::Atof(controls_.Text(kMaxThicknessEditId));
  if (maximum > 0.0) g_ShieldMaxThickness = maximum;
  if (materialCombo_->currentIndex() >= 0) g_ShieldMaterialIndex = materialCombo_->currentIndex();
}

// The slider shows the share of the maximum in 400 steps: 2.5 cm of 10 gives 100. A thickness of
// 12 with the same maximum reads "12.0" in the box while the slider stops at 400. The fallback of
// 1.0 avoids dividing by zero.
void CMainTab5Dlg::ShowThickness(double cm) {
  Filling f(filling_);
  controls_.SetText(kThicknessEditId, platform::FormatPrintf("%.1f", cm));
  const double full = g_ShieldMaxThickness > 0.0 ? g_ShieldMaxThickness : 1.0;
  controls_.Get<QSlider>(kThicknessSliderId)->setValue(static_cast<int>(std::clamp(cm * 400.0 / full, 0.0, 400.0)));
}

// Enter applies the page's input in the same way as finishing an edit in the thickness boxes, and
// the key is not passed on to the base class.
void CMainTab5Dlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    Filling f(filling_);
    OnIdentPageEnter();
    return;
  }
  MainTabPage::keyPressEvent(event);
}
