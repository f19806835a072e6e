#include "load/ui/CFileDataDlg.h"

#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>

#include "load/ui/CNeutronDlg.h"
#include "platform/qt/Desktop.h"
#include "platform/qt/HotKeys.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/ScreenPlacement.h"

namespace {

QLineEdit* CentredBox(bool editable) {
  auto* box = new QLineEdit;
  box->setAlignment(Qt::AlignCenter);
  box->setReadOnly(!editable);
  return box;
}

// The width a value box needs to show `text` whole: the text in the box's font, its text margins,
// the two pixels QLineEdit keeps clear at each side and the frame.
int WidthForText(const QLineEdit* box, const QString& text) {
  const QMargins margins = box->textMargins();
  const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
  return box->fontMetrics().horizontalAdvance(text) + margins.left() + margins.right() + 2 * 2 + 2 * frame;
}

// Every value box holds at least a text this wide, so both value columns keep one width for the
// usual values (a longitude, a long count time); a longer value widens its box.
QString TypicalWidestValue() { return QStringLiteral("-117.301234"); }

int VirtualScreenRight() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return 1 << 20;
  const QRect all = screen->virtualGeometry();
  return all.x() + all.width();
}

}  // namespace

CFileDataDlg::CFileDataDlg(QWidget* parent)
    : QDialog(parent), hotKeys_(std::make_unique<platform::qt::HotKeys>(this)) {
  setWindowTitle("Loaded File Parameters");
  setModal(false);
  description_ = new QPlainTextEdit;
  description_->installEventFilter(this);
  instrument_ = new QPlainTextEdit;
  instrument_->setReadOnly(true);
  auto* latitude = CentredBox(true);
  auto* longitude = CentredBox(true);
  auto* elevation = CentredBox(true);
  auto* channels = CentredBox(false);
  auto* gamma = CentredBox(false);
  auto* live = CentredBox(false);
  auto* neutrons = CentredBox(false);
  auto* clock = CentredBox(false);
  auto* total = CentredBox(false);
  auto* close = new QPushButton("Close");
  displayLocation_ = new QPushButton("Display Location");
  auto* latitudeLabel = new QLabel("GPS Latitude:");
  auto* longitudeLabel = new QLabel("GPS Longitude:");

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel("Spectrum Description"), 0, 0, 1, 4);
  grid->addWidget(description_, 1, 0, 1, 4);
  grid->addWidget(new QLabel("Instrument\nInfo:"), 2, 0);
  grid->addWidget(instrument_, 2, 1, 1, 3);
  grid->addWidget(latitudeLabel, 3, 0);
  grid->addWidget(latitude, 3, 1);
  grid->addWidget(longitudeLabel, 3, 2);
  grid->addWidget(longitude, 3, 3);
  grid->addWidget(new QLabel("GPS Elevation:"), 4, 0);
  grid->addWidget(elevation, 4, 1);
  grid->addWidget(displayLocation_, 4, 2, 1, 2);
  grid->addWidget(new QLabel("Num of Chan:"), 5, 0);
  grid->addWidget(channels, 5, 1);
  grid->addWidget(new QLabel("Total Counts:"), 5, 2);
  grid->addWidget(total, 5, 3);
  grid->addWidget(new QLabel("Gamma (cps):"), 6, 0);
  grid->addWidget(gamma, 6, 1);
  grid->addWidget(new QLabel("Neutrons:"), 6, 2);
  grid->addWidget(neutrons, 6, 3);
  grid->addWidget(new QLabel("Live Time (s):"), 7, 0);
  grid->addWidget(live, 7, 1);
  grid->addWidget(new QLabel("ClockTime (s):"), 7, 2);
  grid->addWidget(clock, 7, 3);
  grid->addWidget(close, 8, 3);

  controls_ = {{kDescriptionId, description_}, {kInstrumentId, instrument_}, {kLatitudeId, latitude},
               {kLongitudeId, longitude},      {kElevationId, elevation},    {kTotalCountsId, total},
               {kGammaRateId, gamma},          {kChannelsId, channels},      {kLiveTimeId, live},
               {kClockTimeId, clock},          {kNeutronsId, neutrons},      {kCloseId, close},
               {kDisplayLocationId, displayLocation_}, {kLatitudeLabelId, latitudeLabel},
               {kLongitudeLabelId, longitudeLabel}};
  for (auto it = controls_.cbegin(); it != controls_.cend(); ++it) it.value()->setObjectName(QString::number(it.key()));

  // Enter belongs to the description box (a new line) and the GPS boxes, never to a button.
  close->setAutoDefault(false);
  displayLocation_->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, [] { CloseFileInfoWindows(); });
  connect(displayLocation_, &QPushButton::clicked, this, [this] { OnDisplayLocation(); });
  for (QLineEdit* box : {latitude, longitude}) {
    connect(box, &QLineEdit::textEdited, this, [this] { displayLocation_->setEnabled(true); });
  }
  hotKeys_->SetCallback([](int id) {
    if (id == kHotKeyId) CloseFileInfoWindows();
  });
  resize(345, 300);
}

CFileDataDlg::~CFileDataDlg() {
  if (g_FileParamsHotKeyOn == 1 && hotKeys_ != nullptr && hotKeys_->IsRegistered(kHotKeyId)) g_FileParamsHotKeyOn = 0;
}

void CFileDataDlg::ShowTexts(const FileParamTexts& t) {
  shownDescription_ = t.description;
  description_->setPlainText(platform::qt::ToQString(t.description));
  // The box's own form of the text (its line breaks): leaving it unchanged writes nothing back.
  shownDescriptionText_ = description_->toPlainText();
  instrument_->setPlainText(platform::qt::ToQString(t.instrument));
  const std::pair<int, const std::string*> boxes[] = {
      {kLatitudeId, &t.latitude},     {kLongitudeId, &t.longitude}, {kElevationId, &t.elevation},
      {kChannelsId, &t.channels},     {kTotalCountsId, &t.totalCounts}, {kNeutronsId, &t.neutrons},
      {kLiveTimeId, &t.liveTime},     {kClockTimeId, &t.clockTime}, {kGammaRateId, &t.gammaRate}};
  for (const auto& [id, text] : boxes) {
    auto* box = static_cast<QLineEdit*>(Control(id));
    const QString shown = platform::qt::ToQString(*text);
    box->setText(shown);
    box->setMinimumWidth(std::max(WidthForText(box, TypicalWidestValue()), WidthForText(box, shown)));
  }
  // A wider box widens the window now, not at the next event.
  layout()->activate();
  displayLocation_->setEnabled(t.displayLocationEnabled);
}

QString CFileDataDlg::Text(int id) const {
  if (const auto* edit = qobject_cast<const QPlainTextEdit*>(Control(id))) return edit->toPlainText();
  if (const auto* box = qobject_cast<const QLineEdit*>(Control(id))) return box->text();
  return QString();
}

std::string CFileDataDlg::LocationAddress() const {
  return MapAddress(MapQueryPosition(Text(kLatitudeId).toStdString(), Text(kLongitudeId).toStdString()));
}

// The converted texts go only into the address; the boxes keep what they show.
void CFileDataDlg::OnDisplayLocation() { platform::qt::OpenUrl(LocationAddress()); }

bool CFileDataDlg::HoldsHotKey() const { return hotKeys_->IsRegistered(kHotKeyId); }

void CFileDataDlg::SetHotKey(bool on) {
  g_FileParamsHotKeyOn = on ? 1 : 0;
  if (on) {
    hotKeys_->Register(kHotKeyId, platform::qt::MOD_CONTROL, 'F');
  } else {
    hotKeys_->Unregister(kHotKeyId);
  }
}

void CFileDataDlg::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange) SetHotKey(isActiveWindow());
  QDialog::changeEvent(event);
}

// The description goes back into the record only when the user leaves the box having changed
// it, in the record's own encoding and line ends.
bool CFileDataDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == description_ && event->type() == QEvent::FocusOut) {
    const QString text = description_->toPlainText();
    if (text != shownDescriptionText_) {
      shownDescription_ = StoreEditedDescription(shownDescription_, platform::qt::FromQString(text, shownDescription_));
      shownDescriptionText_ = text;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Esc and the title bar's close: this window goes, the data window stays.
void CFileDataDlg::reject() {
  hide();
  OnFileParamsCancel();
}

// ---- FileInfoWindowsQt -----------------------------------------------------------------------------

FileInfoWindowsQt::~FileInfoWindowsQt() {
  delete params_.data();
  delete data_.data();
}

void FileInfoWindowsQt::CreateParamsWindow() {
  delete params_.data();
  params_ = new CFileDataDlg(main_);
  // Shown first: only a shown window knows its laid-out size and its frame.
  params_->show();
  // The frame as the placement counts it (Qt's frame is the bare window until Qt hears of the
  // frame the window manager adds).
  const int x = PlaceWithinScreen(g_DataWindowAnchor.right, platform::qt::PlacedFrame(params_.data()).Width(),
                                  VirtualScreenRight());
  params_->move(x, g_DataWindowAnchor.top);
  // Beside a main window near the screen's foot it would open partly off the screen; the data
  // window goes under it where it now stands.
  platform::qt::KeepOnScreen(params_.data());
  g_FileParamsBottom = platform::qt::PlacedFrame(params_.data()).bottom;
}

// Hidden at once: the deletion waits for the main loop, and a modal dialog opened meanwhile (the
// batch dialog after its first quiet load) would run over a window of the file before.
void FileInfoWindowsQt::DestroyParamsWindow() {
  if (params_ != nullptr) {
    params_->hide();
    params_->deleteLater();
  }
  params_ = nullptr;
}

void FileInfoWindowsQt::ShowParams(const FileParamTexts& texts) {
  if (params_ == nullptr) return;
  params_->ShowTexts(texts);
  // A value that widened the window must not push it past the screen's right edge; a window the
  // user moved stays where the user put it (the placement knows which).
  platform::qt::KeepOnScreen(params_.data());
}

void FileInfoWindowsQt::CreateResultsWindow(const std::string& analysis) {
  delete data_.data();
  data_ = CNeutronDlg::Create(main_);
  data_->ShowResults("Analysis Results in File", QString::fromStdString(analysis));
}

void FileInfoWindowsQt::DestroyDataWindow() {
  if (data_ != nullptr) {
    data_->hide();
    data_->deleteLater();
  }
  data_ = nullptr;
}
