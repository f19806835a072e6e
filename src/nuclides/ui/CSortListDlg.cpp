/*
 * Fills a sorted, editable combo once, in the constructor, and leaves the result to two button
 * handlers that write g_NuclidePickerChoice and then accept the dialog. Esc or the title bar's
 * close rejects it without touching that global, so the earlier choice stands.
 */
#include "nuclides/ui/CSortListDlg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "app/MainState.h"
#include "nuclides/NuclidePicker.h"
#include "platform/Text.h"
#include "stores/AppStores.h"
#include "stores/IdentStores.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/WindowCaption.h"

CSortListDlg::CSortListDlg(const std::string& preset, QWidget* parent) : QDialog(parent) {
  using platform::qt::ToQString;
  setWindowTitle(QStringLiteral(" Select Nuclide"));
  combo_ = new QComboBox(this);
  combo_->setObjectName(QString::number(kComboId));
  combo_->setEditable(true);
  // Text confirmed with Enter stays in the edit field and is not added to the list.
  combo_->setInsertPolicy(QComboBox::NoInsert);

  // The combo sorts its items as the program's sorted combos do: ASCII letters without case.
  std::vector<std::string> names = PickerComboNames(g_Lib1CalibLines, g_DetectorResolutionMask);
  // Names that differ only in case compare equal and keep the order PickerComboNames gave them.
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return platform::CompareNoCase(a, b) < 0;
  });
  for (const std::string& name : names) combo_->addItem(ToQString(name));
  // Must follow the filling: the first item added to an empty combo becomes current and puts its
  // own name in the edit field.
  combo_->setEditText(ToQString(preset));

  auto* sort = new QPushButton(QStringLiteral("Sort"), this);
  sort->setDefault(true);
  auto* full = new QPushButton(QStringLiteral("Full List"), this);
  // Keeps Enter on "Sort" even when this button has been focused.
  full->setAutoDefault(false);
  connect(sort, &QPushButton::clicked, this, &CSortListDlg::OnSort);
  connect(full, &QPushButton::clicked, this, &CSortListDlg::OnFullList);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(sort);
  buttons->addWidget(full);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Display Specific Nuclide "), this));
  layout->addWidget(combo_);
  layout->addLayout(buttons);
  setMinimumWidth(platform::qt::CaptionFitWidth(windowTitle()));
  combo_->setFocus();
}

void CSortListDlg::OnSort() {
  // Takes the text unchecked, so a name outside the list, or an empty one, is stored as it stands.
  g_NuclidePickerChoice = platform::qt::ToStdString(combo_->currentText());
  accept();
}

void CSortListDlg::OnFullList() {
  g_NuclidePickerChoice = "Full List";
  accept();
}
