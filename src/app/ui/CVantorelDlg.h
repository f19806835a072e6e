// The main window.  It owns the Qt host services for the life of the program, so logic code
// that asks a question or posts a line reaches this window.
#pragma once

#include <QDialog>
#include <memory>

#include "app/ShellHelpers.h"

class QListWidget;
class QTabWidget;

class MainTimer;
namespace platform::qt {
class QtHost;
class QtTimers;
}

class CVantorelDlg : public QDialog {
  Q_OBJECT
 public:
  // Sets up the program's state (data folder, defaults, settings) and starts the main timer,
  // whose first tick unpacks the embedded files and takes the command line.
  explicit CVantorelDlg(QWidget* parent = nullptr);
  ~CVantorelDlg() override;

  // Centres `text` in the title bar, after the fixed program prefix.
  void UpdateWindowTitle(const std::string& text);
  const WindowTitle& Title() const { return title_; }
  // The lines the Messages list shows now.
  QListWidget* MessagesList() const { return messages_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void AddMessageLine(const std::string& line);

  void PlaceWindowFirstTime();

  std::unique_ptr<platform::qt::QtHost> host_;
  std::unique_ptr<platform::qt::QtTimers> timers_;
  std::unique_ptr<MainTimer> mainTimer_;
  bool placed_ = false;
  WindowTitle title_;
  MessageHistory history_;
  QTabWidget* tabs_ = nullptr;
  QListWidget* messages_ = nullptr;
};
