// "Sum Peak Search": the modeless sum/escape-peak tool.  The window shows controls and forwards
// their notifications; what they do is in peaks/SumPeakTool.h.
#pragma once

#include <QDialog>
#include <QRect>
#include <map>

#include "app/ui/DialogBuilder.h"
#include "peaks/SumPeakTool.h"

class QAction;
class QMenuBar;
class QSpinBox;
class QTreeWidget;

class CSumPeakDlg : public QDialog, public SumPeakToolView {
  Q_OBJECT
 public:
  explicit CSumPeakDlg(QWidget* mainWindow);
  ~CSumPeakDlg() override;

  // Opens the tool beside the main window (the command's up-call); the open one
  // (PeaksUpcalls::sumPeakTool), or null.
  static void Open(QWidget* mainWindow);
  static CSumPeakDlg* Current();

  QWidget* Control(int id) const;
  QTreeWidget* List() const { return list_; }
  QMenuBar* Menu() const { return menu_; }
  QRect Swatch() const;
  bool CommandEnabled(int id) const;
  bool CommandChecked(int id) const;

  // SumPeakToolView.
  void ShowControl(int id, bool shown) override;
  void EnableControl(int id, bool enabled) override;
  void SetControlText(int id, const std::string& text) override;
  std::string ControlText(int id) override;
  void CheckControl(int id, int state) override;
  void EnableCommand(int id, bool enabled) override;
  void CheckCommand(int id, bool checked) override;
  void SetCaption(const std::string& caption) override;
  void SetList(const std::vector<Column>& columns, const std::vector<std::vector<std::string>>& rows) override;
  bool SpecificEnergy() override;
  void SetTargetEnergy(double energy, const std::string& text) override;
  void Close() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void accept() override;
  void reject() override;

 private:
  DialogControls controls_;
  QMenuBar* menu_ = nullptr;
  QTreeWidget* list_ = nullptr;
  QSpinBox* spin_ = nullptr;
  std::map<int, QAction*> commands_;
  int filling_ = 0;  // 1 while the program changes the list or the energy edit itself
};
