/*
 * Shows the FWHM plot in a modeless dialog and reads out the point under the mouse. Open replaces
 * the earlier window and keeps the new one in g_open, a guarded pointer that turns null once the
 * dialog is deleted. Painting and the readouts both work from g_FwhmPlotData and the current
 * window size, so the data must stay valid while the window is open.
 */
#include "peaks/ui/CZPlotDlg.h"

#include <algorithm>

#include <QCheckBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "peaks/FwhmPlot.h"
#include "platform/HostServices.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtConvert.h"
#include "stores/AppStores.h"
#include "stores/PeakStores.h"

using platform::qt::ToQString;

namespace {
using K = ControlKind;
QPointer<CZPlotDlg> g_open;
}  // namespace

CZPlotDlg::CZPlotDlg(QWidget* owner) : QDialog(owner), controls_(this, TemplateFont(10)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  // Without tracking, move events would come only while a button is held, and the readouts would
  // not follow the pointer.
  setMouseTracking(true);
  setWindowTitle(QStringLiteral("    FWHM Plot"));
  const FwhmPlotPlacement place =
      ComputeFwhmPlotPlacement(g_PlotBoxLeft, g_PlotBoxTop, g_PlotBoxRight, g_LayoutScaleX, g_LayoutScaleY);
  const int height = controls_.Map(0, 0, 0, 220).height();
  const int width = std::max(place.width, 420);
  const int rowY = height - controls_.Map(0, 0, 0, 20).height();
  // Here x is in pixels, because it derives from the window width, while w goes to Create in
  // template units. At width 420 the button starts at 330 and the FWHM readout at 190.
  auto at = [&](int id, K kind, const char* text, int x, int w) {
    QWidget* c = controls_.Create({id, kind, text, 0, 0, w, 12});
    c->move(x, rowY);
  };
  at(kCloseId, K::Button, "Close", width - 90, 50);
  at(kDoNotShowId, K::Check, "Do not show this window again.", 10, 140);
  at(0, K::Label, "FWHM:", width / 2 - 60, 26);
  at(kFwhmId, K::ReadOnlyEdit, "", width / 2 - 20, 36);
  at(0, K::Label, "CHAN:", width / 2 + 60, 26);
  at(kChannelId, K::ReadOnlyEdit, "", width / 2 + 100, 36);
  setGeometry(place.x, place.y, width, height);
  connect(controls_.Get<QPushButton>(kCloseId), &QPushButton::clicked, this, [this] { close(); });
  connect(controls_.Get<QCheckBox>(kDoNotShowId), &QCheckBox::clicked, this,
          [] { g_ShowFwhmPlots = g_ShowFwhmPlots != 0 ? 0 : 1; });
}

CZPlotDlg::~CZPlotDlg() = default;

void CZPlotDlg::Open(QWidget* owner) {
  CloseOpen();
  auto* dlg = new CZPlotDlg(owner);
  g_open = dlg;
  // A count equal to the capacity is still plotted.
  if (g_FwhmPlotData.count > kFwhmPlotCapacity) {
    platform::Host().MessageBox(kFwhmPlotTooManyText, "", platform::MB_OK);
    dlg->close();
    return;
  }
  dlg->setWindowTitle(ToQString(g_FwhmPlotData.title));
  dlg->show();
}

void CZPlotDlg::CloseOpen() {
  if (g_open != nullptr) {
    CZPlotDlg* open = g_open;
    // Cleared before close(), so Current() already gives null while the old window handles its
    // closing.
    g_open = nullptr;
    open->close();
  }
}

CZPlotDlg* CZPlotDlg::Current() { return g_open; }

QImage CZPlotDlg::Picture() {
  QImage image(size(), QImage::Format_RGB32);
  image.fill(palette().color(QPalette::Window));
  platform::qt::QtCanvas canvas(image);
  DrawFwhmPlot(canvas, g_FwhmPlotData, width(), height());
  return image;
}

void CZPlotDlg::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  QPainter painter(this);
  painter.drawImage(0, 0, Picture());
}

void CZPlotDlg::mouseMoveEvent(QMouseEvent* event) {
  // Takes the same data and size as Picture(), so the readouts match the drawn axes.
  const FwhmPlotScale scale = ComputeFwhmPlotScale(g_FwhmPlotData, width(), height());
  const QPoint p = event->position().toPoint();
  const auto [fwhm, channel] = FwhmPlotReadouts(scale, p.x(), p.y());
  controls_.SetText(kFwhmId, fwhm);
  controls_.SetText(kChannelId, channel);
  QDialog::mouseMoveEvent(event);
}
