/*
 * Builds the description dialog in code and reports how it ended through two separate values. Both
 * buttons go through Finish, which takes the text and closes with QDialog::accept, so the dialog
 * result tells a button from Escape and accepted_ tells CONTINUE from CANCEL. Ask combines the two
 * for its caller.
 */
#include "writers/ui/CDescriptionDlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/QtHost.h"

CDescriptionDlg::CDescriptionDlg(const std::string& description, QWidget* parent)
    : QDialog(parent), description_(description) {
  setWindowTitle(QStringLiteral("Library File Description"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Enter Description for Vantorel Library File:"), this));
  edit_ = new QLineEdit(QString::fromStdString(description), this);
  edit_->setObjectName(QString::number(kDescriptionEditId));
  edit_->setMinimumWidth(360);
  layout->addWidget(edit_);
  auto* row = new QHBoxLayout;
  continue_ = new QPushButton(QStringLiteral("CONTINUE"), this);
  continue_->setObjectName(QString::number(kContinueButtonId));
  continue_->setDefault(true);
  cancel_ = new QPushButton(QStringLiteral("CANCEL"), this);
  cancel_->setObjectName(QString::number(kCancelButtonId));
  // Without this, a focused CANCEL would become the default button and take the Enter key from
  // CONTINUE.
  cancel_->setAutoDefault(false);
  row->addWidget(continue_);
  row->addWidget(cancel_);
  layout->addLayout(row);
  connect(continue_, &QPushButton::clicked, this, [this] { Finish(true); });
  connect(cancel_, &QPushButton::clicked, this, [this] { Finish(false); });
  // Enter presses the default button, CONTINUE; Escape rejects with nothing taken.
}

void CDescriptionDlg::Finish(bool accepted) {
  accepted_ = accepted;
  description_ = edit_->text().toStdString();
  QDialog::accept();
}

bool CDescriptionDlg::Ask(std::string& text) {
  CDescriptionDlg dialog(text, platform::qt::DialogOwner());
  dialog.exec();
  // CANCEL also gives the result Accepted, so the caller's text changes even when Ask returns
  // false; Escape leaves it as it was.
  if (dialog.result() == QDialog::Accepted) text = dialog.Description();
  return dialog.Accepted();
}
