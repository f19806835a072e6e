#include "app/ui/CVantorelDlg.h"

#include "app/MainState.h"
#include "app/StartupConfig.h"
#include "app/WindowPositions.h"
#include "app/shell/MainTimer.h"
#include "platform/Text.h"
#include "platform/qt/QtHost.h"
#include "platform/qt/QtTimers.h"

CVantorelDlg::CVantorelDlg(QWidget* parent) : QDialog(parent) {
  setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  resize(1085, 760);

  tabs_ = new QTabWidget(this);
  auto* page1 = new QWidget(tabs_);
  messages_ = new QListWidget(page1);
  auto* pageLayout = new QVBoxLayout(page1);
  pageLayout->addWidget(new QLabel(tr("Messages"), page1));
  pageLayout->addWidget(messages_);
  tabs_->addTab(page1, tr("Nuclides"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);

  host_ = std::make_unique<platform::qt::QtHost>(this);
  host_->SetMessageSink([this](const std::string& line) { AddMessageLine(line); });
  platform::SetHost(host_.get());
  SetWindowTitleHandler([this](const std::string& text) { UpdateWindowTitle(text); });

  AddMessageLine("CLEAR");
  LoadStartupConfiguration();
  UpdateWindowTitle("");

  timers_ = std::make_unique<platform::qt::QtTimers>();
  SetMainWindowTimers(timers_.get());
  mainTimer_ = std::make_unique<MainTimer>(*timers_);
  mainTimer_->Start();
}

CVantorelDlg::~CVantorelDlg() {
  mainTimer_.reset();
  SetMainWindowTimers(nullptr);
  SetWindowTitleHandler(nullptr);
  if (&platform::Host() == host_.get()) platform::SetHost(nullptr);
}

void CVantorelDlg::UpdateWindowTitle(const std::string& text) {
  if (!title_.Initialised()) {
    WindowTitle::Metrics m;
    m.captionButtonWidth = style()->pixelMetric(QStyle::PM_TitleBarButtonSize, nullptr, this);
    m.smallCaptionButtonWidth = m.captionButtonWidth;
    m.smallIconWidth = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    const QFontMetrics metrics(font());
    title_.Init(m, [metrics](const std::string& s) {
      return metrics.horizontalAdvance(QString::fromStdString(platform::Cp1252ToUtf8(s)));
    });
  }
  setWindowTitle(QString::fromStdString(platform::Cp1252ToUtf8(title_.Compose(text, width()))));
}

void CVantorelDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (title_.Initialised()) UpdateWindowTitle(title_.CurrentText());
}

void CVantorelDlg::AddMessageLine(const std::string& line) {
  if (!history_.Add(line)) return;
  messages_->clear();
  for (int i = 0; i < history_.Count(); ++i)
    messages_->addItem(QString::fromStdString(platform::Cp1252ToUtf8(history_.Line(i))));
  messages_->scrollToBottom();
}

void CVantorelDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!placed_) {
    placed_ = true;
    PlaceWindowFirstTime();
  }
}

// Gives this running copy its instance number and cascades its window from the previous copy's.
void CVantorelDlg::PlaceWindowFirstTime() {
  WindowMetrics m;
  const QRect frame = frameGeometry();
  const QRect client = geometry();
  m.windowWidth = frame.width();
  m.windowHeight = frame.height();
  m.clientWidth = client.width();
  m.clientHeight = client.height();
  const QRect virtualScreen = screen() ? screen()->virtualGeometry() : QRect(0, 0, 1280, 1024);
  m.virtualScreenWidth = virtualScreen.width();
  m.virtualScreenHeight = virtualScreen.height();
  const QPoint origin = mapToGlobal(QPoint(0, 0));
  m.clientLeft = origin.x();
  m.clientTop = origin.y();
  const int caption = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
  const int border = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
  m.cascadeStep = caption + border + 2;
  const platform::Point p = PlaceFirstWindow(m);
  move(p.x, p.y);
}

void CVantorelDlg::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  if (mainTimer_) mainTimer_->OnWindowPosChanged(frameGeometry().x(), frameGeometry().y(), isMinimized());
}
