// "Loaded File Parameters": the record on display, its description and GPS position editable,
// and the web map at that position.  FileInfoWindowsQt is what the main window installs so that
// the rules of load/FileParameters.h create, fill and close this window and the data window.
#pragma once

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <memory>
#include <string>

#include "load/FileParameters.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class CNeutronDlg;
namespace platform::qt {
class HotKeys;
}

class CFileDataDlg : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kDescriptionId = 1001, kInstrumentId = 1002, kLatitudeId = 1003, kLongitudeId = 1004,
                       kElevationId = 1005, kTotalCountsId = 1015, kGammaRateId = 1016, kChannelsId = 1017,
                       kLiveTimeId = 1018, kClockTimeId = 1019, kNeutronsId = 1020, kCloseId = 1024,
                       kDisplayLocationId = 1322, kLatitudeLabelId = 1323, kLongitudeLabelId = 1324;
  static constexpr int kHotKeyId = 408;

  explicit CFileDataDlg(QWidget* parent);
  ~CFileDataDlg() override;

  void ShowTexts(const FileParamTexts& texts);
  QWidget* Control(int id) const { return controls_.value(id); }
  QString Text(int id) const;
  // The map address "Display Location" opens for the boxes as they stand.
  std::string LocationAddress() const;
  // The window's own Ctrl+F is held while the window is active.
  bool HoldsHotKey() const;

 protected:
  void reject() override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnDisplayLocation();
  void SetHotKey(bool on);

  QHash<int, QWidget*> controls_;
  QPlainTextEdit* description_ = nullptr;
  QPlainTextEdit* instrument_ = nullptr;
  QPushButton* displayLocation_ = nullptr;
  std::string shownDescription_;
  QString shownDescriptionText_;
  std::unique_ptr<platform::qt::HotKeys> hotKeys_;
};

// The two windows as the main window owns them, installed as LoadUpcallTable().fileInfoWindows.
class FileInfoWindowsQt : public FileInfoWindows {
 public:
  explicit FileInfoWindowsQt(QWidget* mainWindow) : main_(mainWindow) {}
  ~FileInfoWindowsQt() override;
  void CreateParamsWindow() override;
  void DestroyParamsWindow() override;
  void ShowParams(const FileParamTexts& texts) override;
  void CreateResultsWindow(const std::string& analysis) override;
  void DestroyDataWindow() override;
  void CreateClaimDataWindow(const std::string& title, bool resultsMode, const std::string& text, bool dailyLog,
                             int sample) override;

  CFileDataDlg* ParamsWindow() const { return params_; }
  CNeutronDlg* DataWindow() const { return data_; }

 private:
  QWidget* main_;
  QPointer<CFileDataDlg> params_;
  QPointer<CNeutronDlg> data_;
};
