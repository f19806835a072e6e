// "Library File Description": the one-line description a library file carries after its marker.
// "CONTINUE" and Enter accept; "CANCEL" ends the dialog with the text taken but not accepted;
// Escape ends it without either.
#pragma once

#include <QDialog>
#include <string>

class QLineEdit;
class QPushButton;

class CDescriptionDlg : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kDescriptionEditId = 1010;
  static constexpr int kContinueButtonId = 1024;
  static constexpr int kCancelButtonId = 1025;

  CDescriptionDlg(const std::string& description, QWidget* parent = nullptr);

  std::string Description() const { return description_; }
  bool Accepted() const { return accepted_; }
  QLineEdit* Edit() const { return edit_; }
  QPushButton* ContinueButton() const { return continue_; }
  QPushButton* CancelButton() const { return cancel_; }

  // The description asker of the library save: true when accepted, `text` as entered.
  static bool Ask(std::string& text);

 private:
  void Finish(bool accepted);

  std::string description_;
  bool accepted_ = false;
  QLineEdit* edit_ = nullptr;
  QPushButton* continue_ = nullptr;
  QPushButton* cancel_ = nullptr;
};
