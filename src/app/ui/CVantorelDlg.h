// The main window.  It owns the Qt host services for the life of the program, so logic code
// that asks a question or posts a line reaches this window.
#pragma once

#include <QDialog>
#include <memory>

#include "app/ShellHelpers.h"

class QListWidget;
class QTabWidget;

namespace platform::qt {
class QtHost;
}

class CVantorelDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CVantorelDlg(QWidget* parent = nullptr);
  ~CVantorelDlg() override;

  // Centres `text` in the title bar, after the fixed program prefix.
  void UpdateWindowTitle(const std::string& text);
  const WindowTitle& Title() const { return title_; }
  // The lines the Messages list shows now.
  QListWidget* MessagesList() const { return messages_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void AddMessageLine(const std::string& line);

  std::unique_ptr<platform::qt::QtHost> host_;
  WindowTitle title_;
  MessageHistory history_;
  QTabWidget* tabs_ = nullptr;
  QListWidget* messages_ = nullptr;
};
