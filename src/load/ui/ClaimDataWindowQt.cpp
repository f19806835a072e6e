// The data window as a reader's claim opens it: analysis results or the samples of a portal file.
#include "load/ui/CFileDataDlg.h"
#include "load/ui/CNeutronDlg.h"

void FileInfoWindowsQt::CreateClaimDataWindow(const std::string& title, bool resultsMode, const std::string& text,
                                              bool dailyLog, int sample) {
  delete data_.data();
  data_ = CNeutronDlg::Create(main_);
  const QString caption = QString::fromStdString(title);
  if (resultsMode) {
    data_->ShowResults(caption, QString::fromStdString(text));
  } else {
    data_->ShowSampleMode(caption, dailyLog);
  }
  if (sample > 0) data_->ShowSample(sample);
}
