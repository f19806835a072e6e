/*
 * Builds the page that converts batch files to another format, and keeps its widgets in step with
 * the shared batch settings. The rules for name, numbering and channel choice sit in shared
 * functions such as ChangeBatchConvertType and ToggleBatchChannelOption; the handlers call these
 * first and then set the widgets from the result. The constructor loads the widgets from the
 * stores before it connects their signals, so opening the page does not count as a user change.
 * Convert hands the path text to StartBatchConvert and then has the parent start operation 3.
 */
#include "writers/ui/CBatchTab3Dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/HostServices.h"
#include "stores/AppStores.h"
#include "stores/ReadResultStores.h"
#include "stores/WriterStores.h"
#include "writers/BatchPages.h"
#include "writers/ui/CBatchDlg.h"

namespace {
// Integer division drops the fraction: 10000 / 85 gives 117.
constexpr int kPathPercent = 100 * 100 / 85;
}

CBatchTab3Dlg::CBatchTab3Dlg(CBatchDlg* parent) : QWidget(parent), parent_(parent) {
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(QStringLiteral("Convert Multiple Files to a Different Format"), this);
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(new QLabel(QStringLiteral("Type of Output File:"), group));
  type_ = new QComboBox(group);
  type_->setObjectName(QString::number(kTypeComboId));
  type_->addItems({QStringLiteral("Save as IAEA (*.SPE)"), QStringLiteral("Save as TALMIR (*.PCF)"),
                   QStringLiteral("Save as Text (*.TXT)"), QStringLiteral("Save as CSV  (*.CSV)"),
                   QStringLiteral("Save as Integer CHN (*.CHN)")});
  groupLayout->addWidget(type_);
  groupLayout->addWidget(new QLabel(QStringLiteral("Output File Name(s):"), group));
  QPushButton* browse = nullptr;
  path_ = CBatchDlg::AddPathRow(groupLayout, kPathBoxId, browse);
  sameName_ = new QCheckBox(QStringLiteral("Use Same File Name as Each Source File"), group);
  groupLayout->addWidget(sameName_);
  auto* incrementRow = new QHBoxLayout;
  incrementRow->addWidget(new QLabel(QStringLiteral("Increment \nStarting with:"), group));
  increment_ = new QLineEdit(group);
  increment_->setObjectName(QString::number(kIncrementBoxId));
  incrementRow->addWidget(increment_);
  incrementUp_ = new QToolButton(group);
  incrementUp_->setArrowType(Qt::UpArrow);
  incrementDown_ = new QToolButton(group);
  incrementDown_->setArrowType(Qt::DownArrow);
  // The two arrows share a container of their own, so one object name stands for the pair.
  auto* spin = new QWidget(group);
  spin->setObjectName(QString::number(kIncrementSpinId));
  auto* spinLayout = new QVBoxLayout(spin);
  spinLayout->setContentsMargins(0, 0, 0, 0);
  spinLayout->setSpacing(0);
  spinLayout->addWidget(incrementUp_);
  spinLayout->addWidget(incrementDown_);
  incrementRow->addWidget(spin);
  groupLayout->addLayout(incrementRow);
  layout->addWidget(group);

  auto* buttons = new QHBoxLayout;
  more_ = new QPushButton(QStringLiteral("+"), this);
  moreLabel_ = new QLabel(QStringLiteral("More Options"), this);
  auto* convert = new QPushButton(QStringLiteral("Convert"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  buttons->addWidget(more_);
  buttons->addWidget(moreLabel_);
  buttons->addStretch();
  buttons->addWidget(convert);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);

  // All optional controls are children of this one widget, so ShowExpanded hides or shows them
  // with a single call. A new option belongs in here too, or it would stay visible when the page
  // is collapsed.
  options_ = new QWidget(this);
  auto* optionsLayout = new QVBoxLayout(options_);
  rebin_ = new QCheckBox(QStringLiteral("Rebin spectra into fewer number of channels:"), options_);
  truncate_ = new QCheckBox(QStringLiteral("Truncate spectra into fewer number of channels:"), options_);
  channels_ = new QComboBox(options_);
  channels_->setObjectName(QString::number(kChannelComboId));
  optionsLayout->addWidget(rebin_);
  optionsLayout->addWidget(truncate_);
  optionsLayout->addWidget(channels_);
  auto* backgroundGroup = new QGroupBox(QStringLiteral("Subtract Background"), options_);
  auto* backgroundLayout = new QVBoxLayout(backgroundGroup);
  subtract_ = new QCheckBox(QStringLiteral("Subtract Background (Livetime normalized)"), backgroundGroup);
  backgroundLayout->addWidget(subtract_);
  QPushButton* backgroundBrowse = nullptr;
  background_ = CBatchDlg::AddPathRow(backgroundLayout, kBackgroundBoxId, backgroundBrowse);
  // The file is picked with the Browse button and cannot be typed, so this box needs no edit
  // handler.
  background_->setReadOnly(true);
  optionsLayout->addWidget(backgroundGroup);
  auto* describe = new QGroupBox(QStringLiteral("Save with Every New File"), options_);
  auto* describeLayout = new QVBoxLayout(describe);
  insert_ = new QCheckBox(QStringLiteral("Insert text into each spectrum description"), describe);
  replace_ = new QCheckBox(QStringLiteral("Replace each spectrum description with:"), describe);
  description_ = new QPlainTextEdit(QString::fromStdString(g_BatchDescription), describe);
  describeLayout->addWidget(insert_);
  describeLayout->addWidget(replace_);
  describeLayout->addWidget(description_);
  optionsLayout->addWidget(describe);
  layout->addWidget(options_);

  // The page as it opens.
  type_->setCurrentIndex(std::clamp(g_BatchConvertType, 0, 4));
  // A true result forces the options open, while false leaves the stored state as it was. The call
  // comes before the widgets below are set, so they show the settings as it leaves them.
  if (OpenBatchConvertPage()) g_BatchConvertExpanded = 1;
  ShowName();
  sameName_->setChecked(g_BatchUseSameName == 1);
  EnableIncrement(g_BatchUseSameName != 1);
  increment_->setText(QString::fromStdString(FourDigits(g_BatchIncrement)));
  // The channel list is still empty at this point; ChannelOption fills and enables it.
  channels_->setEnabled(false);
  subtract_->setChecked(g_BatchSubtractBackground == 1);
  background_->setEnabled(g_BatchSubtractBackground == 1);
  background_->setText(QString::fromStdString(g_BackgroundSubtractionFile));
  insert_->setChecked(g_BatchInsertDescription == 1);
  replace_->setChecked(g_BatchReplaceDescription == 1);
  description_->setEnabled(g_BatchInsertDescription == 1 || g_BatchReplaceDescription == 1);
  ShowExpanded();

  parent_->GuardPathBox(path_);
  // Typing a path can change the same-name setting, so the check box and the increment controls
  // are read back from the store. textEdited does not fire for text set by the program, so a path
  // redrawn by ShowName is not taken for typing.
  connect(path_, &QLineEdit::textEdited, this, [this] {
    TypeBatchConvertPath(path_->text().toStdString());
    sameName_->setChecked(g_BatchUseSameName == 1);
    EnableIncrement(g_BatchUseSameName != 1);
  });
  connect(browse, &QPushButton::clicked, this, &CBatchTab3Dlg::Browse);
  connect(type_, &QComboBox::currentIndexChanged, this, [this](int type) {
    // A true result means that the same-name choice no longer holds, so numbering is opened again.
    // ShowName runs in either case, since the box has to show the name that goes with the new
    // type.
    if (ChangeBatchConvertType(type, path_->text().toStdString())) {
      sameName_->setChecked(false);
      EnableIncrement(true);
    }
    ShowName();
  });
  connect(sameName_, &QCheckBox::clicked, this, &CBatchTab3Dlg::SetSameName);
  connect(increment_, &QLineEdit::textEdited, this, &CBatchTab3Dlg::IncrementTyped);
  connect(incrementUp_, &QToolButton::clicked, this, [this] { StepIncrement(true); });
  connect(incrementDown_, &QToolButton::clicked, this, [this] { StepIncrement(false); });
  connect(rebin_, &QCheckBox::clicked, this, [this] { ChannelOption(true); });
  connect(truncate_, &QCheckBox::clicked, this, [this] { ChannelOption(false); });
  // Clearing the list also emits this signal, with an empty text; without the test that would
  // store 0 channels. When ChannelOption refills the list, the first item becomes current and its
  // number is stored: a list of 2048 and 1024 stores 2048 before the user picks anything.
  connect(channels_, &QComboBox::currentTextChanged, this, [](const QString& text) {
    if (!text.isEmpty()) g_BatchTargetChannels = text.toInt();
  });
  connect(subtract_, &QCheckBox::clicked, this, [this](bool on) {
    g_BatchSubtractBackground = on ? 1 : 0;
    background_->setEnabled(on);
  });
  // The dialog opens in the folder of the current file. Cancelling keeps the earlier background
  // file, and choosing one does not switch the subtraction on.
  connect(backgroundBrowse, &QPushButton::clicked, this, [this] {
    platform::FileDialogRequest request;
    request.title = " Background Subtraction File ";
    request.initialFolder = FolderPart(g_CurrentFilePath);
    request.initialName = g_CurrentFilePath;
    const platform::FileDialogResult chosen = platform::Host().OpenFileDialog(request);
    if (chosen.Cancelled()) return;
    g_BackgroundSubtractionFile = chosen.paths[0];
    parent_->ShowPath(background_, g_BackgroundSubtractionFile, 100);
  });
  // Keeps insert and replace mutually exclusive. Ticking insert gives insert 1 and replace 0 and
  // clears the other box; unticking it gives 0 for both and disables the text. setChecked emits no
  // clicked signal, so clearing the other box does not run its handler.
  auto describeOption = [this](bool insert, bool on) {
    g_BatchInsertDescription = insert && on ? 1 : 0;
    g_BatchReplaceDescription = !insert && on ? 1 : 0;
    (insert ? replace_ : insert_)->setChecked(false);
    description_->setEnabled(on);
  };
  // Both connections copy describeOption, because the local variable ends with the constructor
  // while the handlers live on.
  connect(insert_, &QCheckBox::clicked, this, [describeOption](bool on) { describeOption(true, on); });
  connect(replace_, &QCheckBox::clicked, this, [describeOption](bool on) { describeOption(false, on); });
  // Unlike textEdited, textChanged also fires for text set by the program. The saved text was
  // loaded in the constructor call above, before this connection existed.
  connect(description_, &QPlainTextEdit::textChanged, this,
          [this] { g_BatchDescription = description_->toPlainText().toStdString(); });
  connect(more_, &QPushButton::clicked, this, [this] {
    g_BatchConvertExpanded = g_BatchConvertExpanded == 1 ? 0 : 1;
    ShowExpanded();
    parent_->LayoutPages();
  });
  connect(convert, &QPushButton::clicked, this, &CBatchTab3Dlg::Convert);
  connect(cancel, &QPushButton::clicked, parent_, &CBatchDlg::CancelFromPage);
}

// Only ever opens the options and never closes them. It does not call LayoutPages as the More
// button does, so any new layout of the dialog is up to the caller.
void CBatchTab3Dlg::ExpandForItsOptions() {
  if (!BatchConvertOptionsOn()) return;
  g_BatchConvertExpanded = 1;
  ShowExpanded();
}

void CBatchTab3Dlg::ShowExpanded() {
  const bool expanded = g_BatchConvertExpanded == 1;
  more_->setText(expanded ? QStringLiteral("-") : QStringLiteral("+"));
  moreLabel_->setText(expanded ? QStringLiteral("Less Options") : QStringLiteral("More Options"));
  options_->setVisible(expanded);
}

// Rebuilds g_BatchConvertPath from folder and name each time. To change the output, set those two
// first; a value written to the path alone is lost at the next call.
void CBatchTab3Dlg::ShowName() {
  g_BatchConvertPath = g_BatchFolder + g_BatchConvertName;
  parent_->ShowPath(path_, g_BatchConvertPath, kPathPercent);
}

// The store is changed first because ShowName, at the end, builds the path from g_BatchConvertName
// as the store call leaves it.
void CBatchTab3Dlg::SetSameName(bool on) {
  SetBatchConvertSameName(on);
  sameName_->setChecked(on);
  EnableIncrement(!on);
  ShowName();
}

// The box and its arrows are switched together, and are on only while the output is not named
// after each source file.
void CBatchTab3Dlg::EnableIncrement(bool on) {
  increment_->setEnabled(on);
  incrementUp_->setEnabled(on);
  incrementDown_->setEnabled(on);
}

void CBatchTab3Dlg::StepIncrement(bool up) {
  // From what the box shows, as typed so far.
  int number = 0;
  // The result is ignored on purpose of the step: with text that does not parse, it starts from
  // whatever number the parser left, which is 0 if it set none.
  ParseIncrementText(increment_->text().toStdString(), number);
  g_BatchIncrement = StepBatchIncrement(number, up);
  increment_->setText(QString::fromStdString(FourDigits(g_BatchIncrement)));
}

void CBatchTab3Dlg::IncrementTyped(const QString& text) {
  int number = 0;
  // Accepted text is left exactly as typed, so the cursor does not jump while the user is still
  // editing.
  if (ParseIncrementText(text.toStdString(), number)) {
    g_BatchIncrement = number;
    return;
  }
  platform::Host().MessageBox("This must be a number between 0 - 9999", "Increment Starting With:", platform::MB_ICONWARNING);
  // After the warning, the number left by the parser replaces the refused text in both store and
  // box. setText does not emit textEdited, so the handler is not entered again.
  g_BatchIncrement = number;
  increment_->setText(QString::fromStdString(FourDigits(number)));
}

// The click only asks for a change. ToggleBatchChannelOption settles both flags, and the two check
// boxes are then set from them, whatever the click had done to the box. An empty list leaves the
// combo box disabled and the stored channel number untouched by this page.
void CBatchTab3Dlg::ChannelOption(bool rebin) {
  const std::vector<int> list = ToggleBatchChannelOption(rebin);
  rebin_->setChecked(g_BatchRebin == 1);
  truncate_->setChecked(g_BatchTruncate == 1);
  channels_->clear();
  for (int n : list) channels_->addItem(QString::number(n));
  channels_->setEnabled(!list.empty());
}

void CBatchTab3Dlg::Browse() {
  const std::string box = path_->text().toStdString();
  // The folder is taken from the box only when the text is a full path that IsCompacted does not
  // report; otherwise the dialog starts in the stored folder.
  if (!IsCompacted(box) && LastPathSeparator(box) >= 0) g_BatchFolder = FolderPart(box);
  static const char* const kFilters[][2] = {{"IAEA SPE Format (*.SPE)", "SPE"},
                                            {"TALMIR PCF Format (*.PCF)", "PCF"},
                                            {"Text TXT Format (*.TXT)", "TXT"},
                                            {"CSV Format (*.CSV)", "CSV"},
                                            {"CHN Format (*.CHN)", "CHN"}};
  // The rows of kFilters must stay in the order of the entries in type_: index 2 is text in both.
  const auto& filter = kFilters[std::clamp(type_->currentIndex(), 0, 4)];
  platform::FileDialogRequest request;
  request.title = " Select File Name to Use for Convertion Output:";
  request.initialFolder = g_BatchFolder;
  request.initialName = NamePart(box);
  request.defaultExtension = filter[1];
  request.filters = {{filter[0], std::string("*.") + filter[1]}};
  request.overwritePrompt = false;
  const platform::FileDialogResult chosen = platform::Host().SaveFileDialog(request);
  if (chosen.Cancelled()) return;
  // ChooseConvertOutput may change the number and the same-name flag along with the name, so all
  // three are shown again from the stores after it.
  ChooseConvertOutput(chosen.paths[0]);
  increment_->setText(QString::fromStdString(FourDigits(g_BatchIncrement)));
  sameName_->setChecked(g_BatchUseSameName == 1);
  EnableIncrement(g_BatchUseSameName != 1);
  ShowName();
}

void CBatchTab3Dlg::Convert() {
  StartBatchConvert(path_->text().toStdString());
  parent_->StartOperation(3);
}
