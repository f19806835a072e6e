/*
 * Asks for the PCF record title and exchanges it through g_PcfTitle. The constructor shows an
 * empty box and starts a short timer; OnTimer then copies the stored title in, and accept writes
 * the edited text back. AskPcfTitle runs the dialog modally and returns whether it was accepted,
 * leaving the title in the global.
 */
#include "writers/ui/CSaveTitleDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/QtHost.h"
#include "platform/qt/QtTimers.h"
#include "stores/AppStores.h"
#include "stores/WriterStores.h"

CSaveTitleDlg::CSaveTitleDlg(platform::WindowTimers* timers, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Save as PCF File"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Record/Title Description for PCF/TALMIR:"), this));
  box_ = new QComboBox(this);
  box_->setObjectName(QString::number(kTitleBoxId));
  box_->setEditable(true);
  box_->addItems({QStringLiteral("Unknown"), QStringLiteral("Foreground"), QStringLiteral("Background")});
  box_->setCurrentIndex(-1);
  box_->setEditText(QString());
  layout->addWidget(box_);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("Continue"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &CSaveTitleDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CSaveTitleDlg::reject);
  layout->addWidget(buttons);
  // The size must be settled first, because the move below subtracts half the width and height.
  adjustSize();
  // Centred on the dialog centre point, at its own size.
  move(g_DialogCentreX - width() / 2, g_DialogCentreY - height() / 2);

  if (timers == nullptr) {
    ownTimers_ = std::make_unique<platform::qt::QtTimers>();
    timers = ownTimers_.get();
  }
  timers_ = timers;
  timers_->SetHandler([this](int id) { OnTimer(id); });
  timers_->SetTimer(kFillTimer, kFillDelayMs);
}

CSaveTitleDlg::~CSaveTitleDlg() {
  // The handler captures this dialog, and timers passed in by a caller can outlive it, so both
  // tick and handler are removed here. Timers of its own still exist at this point, as members are
  // destroyed after this body.
  timers_->KillTimer(kFillTimer);
  timers_->SetHandler(nullptr);
}

void CSaveTitleDlg::OnTimer(int id) {
  if (id != kFillTimer) return;
  // Stopped before the fill, so a further tick cannot overwrite what the user has typed.
  timers_->KillTimer(kFillTimer);
  box_->setEditText(QString::fromStdString(g_PcfTitle));
  box_->setFocus();
}

void CSaveTitleDlg::accept() {
  g_PcfTitle = box_->currentText().toStdString();
  QDialog::accept();
}

bool AskPcfTitle() {
  CSaveTitleDlg dialog(nullptr, platform::qt::DialogOwner());
  return dialog.exec() == QDialog::Accepted;
}
