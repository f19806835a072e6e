/*
 * Connects the nuclide page's widgets to the overlay logic, whose state lives in global stores.
 * User actions write a store value where needed and call an overlay function; RefreshOverlay
 * copies the stores back into the widgets. Two flags in the combo keep these directions apart:
 * updating silences its signals during a refresh, and popupShown_ tells a pick in the open list
 * from a change made while it is closed.
 */
#include "nuclides/ui/CMainTab1Dlg.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/ui/DialogBuilder.h"
#include "nuclides/LineOverlay.h"
#include "nuclides/TypedNuclideEntry.h"
#include "nuclides/ui/MessagePaneWidget.h"
#include "platform/Clock.h"
#include "platform/qt/QtConvert.h"
#include "stores/AppStores.h"
#include "stores/IdentStores.h"

OverlayNuclideCombo::OverlayNuclideCombo(QWidget* parent) : QComboBox(parent) {
  // Must come before lineEdit() is used below, since a combo box has a line edit only while it is
  // editable.
  setEditable(true);
  // Typed text must not become an item, because an item's index is stored as g_OverlayComboIndex
  // and has to match the overlay's own list.
  setInsertPolicy(QComboBox::NoInsert);
  setObjectName(QStringLiteral("1020"));
  // Names are completed by the page's own typed-name lookup, not by Qt's.
  setCompleter(nullptr);
  // A change while the list is closed (arrow keys) replaces the last nuclide.
  connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
    // Moving through the open list also changes the index; that is left to `activated`. The index
    // is -1 when the list is emptied.
    if (updating || popupShown_ || index < 0) return;
    g_OverlayComboIndex = index;
    OnOverlayNuclideSelected();
  });
  // A pick in the dropped list adds one.
  connect(this, &QComboBox::activated, this, [this](int index) {
    // Qt emits `activated` for keyboard changes on a closed list too; those were already handled
    // by the index change above.
    if (updating || !popupShown_) return;
    popupShown_ = false;
    g_OverlayComboIndex = index;
    OnOverlayNuclideCloseUp();
  });
  // Every edit is looked up at once; Enter replaces the overlay with the typed list.
  connect(this, &QComboBox::editTextChanged, this, [this](const QString& text) {
    if (updating) return;
    OnOverlayTextChanged(platform::qt::ToStdString(text), platform::NowMs());
  });
  connect(lineEdit(), &QLineEdit::returnPressed, this,
          [this] { OnOverlayEnter(platform::qt::ToStdString(currentText()), platform::NowMs()); });
}

void OverlayNuclideCombo::focusInEvent(QFocusEvent* event) {
  OnOverlayComboFocus(true);
  QComboBox::focusInEvent(event);
}

void OverlayNuclideCombo::focusOutEvent(QFocusEvent* event) {
  OnOverlayComboFocus(false);
  QComboBox::focusOutEvent(event);
}

void OverlayNuclideCombo::showPopup() {
  OnOverlayNuclideDropDown();
  // Set before the list opens, so index changes signalled from then on are not taken for arrow
  // keys on a closed list.
  popupShown_ = true;
  QComboBox::showPopup();
}

void OverlayNuclideCombo::hidePopup() {
  QComboBox::hidePopup();
  // `activated` follows a pick after the list hides; wait for it before the closed state counts.
  QTimer::singleShot(0, this, [this] { popupShown_ = false; });
}

CMainTab1Dlg::CMainTab1Dlg(QWidget* mainWindow) : MainTabPage(mainWindow) {
  setFont(TemplateFont());
  auto* group = new QGroupBox(tr("Display Significant Energy Lines"), this);
  auto* grid = new QGridLayout(group);
  const char* names[] = {"Naturally Occurring Nuclides", "Medical Nuclides", "Special Nuclear Material (SNM)",
                         "Industrial and Research Nuclides", "Other Sources and Reactions",
                         "All Sources and Nuclides"};
  for (int code = 1; code <= 6; ++code) {
    radios_[code - 1] = new QRadioButton(tr(names[code - 1]), group);
    radios_[code - 1]->setAutoExclusive(true);
    // Fills the first two columns downwards: codes 1 to 3 go in column 0 and 4 to 6 in column 1,
    // so code 5 lands in row 1, column 1.
    grid->addWidget(radios_[code - 1], (code - 1) % 3, (code - 1) / 3);
    // `clicked` comes from the user only, so the setChecked calls in RefreshOverlay do not select
    // a category again. The code is captured by value because the loop variable is gone by the
    // time of a click.
    connect(radios_[code - 1], &QRadioButton::clicked, this, [code] { OnOverlayCategory(code); });
  }
  grid->addWidget(new QLabel(tr("Select Nuclide  (or type in nuclide)"), group), 0, 2);
  combo_ = new OverlayNuclideCombo(group);
  grid->addWidget(combo_, 1, 2);
  allowMultiple_ = new QCheckBox(tr("Allow Multiple Nuclides Displayed"), group);
  grid->addWidget(allowMultiple_, 2, 2);
  connect(allowMultiple_, &QCheckBox::clicked, this, [](bool on) {
    g_AllowMultipleNuclides = on ? 1 : 0;
    OnAllowMultipleNuclides();
  });
  auto* clearLast = new QPushButton(tr("Clear Last"), group);
  auto* clearAll = new QPushButton(tr("Clear All"), group);
  grid->addWidget(clearLast, 0, 3);
  grid->addWidget(clearAll, 1, 3);
  connect(clearLast, &QPushButton::clicked, this, [] { OnClearLastNuclide(); });
  connect(clearAll, &QPushButton::clicked, this, [] { OnClearAllLines(); });

  messages_ = new MessagePaneWidget(this);
  // The messages are written in the page's own font: one font engine serves both.
  messages_->setFont(font());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 4);
  layout->setSpacing(2);
  layout->addWidget(group);
  layout->addWidget(new QLabel(tr("Messages"), this));
  layout->addWidget(messages_, 1);
  // The overlay state is initialised first and then copied to the widgets; RefreshOverlay uses the
  // radio buttons, combo and check box, so they must exist by now.
  InitLineOverlayPage();
  RefreshOverlay();
}

void CMainTab1Dlg::AddMessageLine(const std::string& line, int kind) { messages_->AddMessageLine(line, kind); }

void CMainTab1Dlg::RefreshOverlay() {
  using platform::qt::ToQString;
  // Filling the combo emits the same signals as a user's change; without this flag the refresh
  // would be handled as a pick or typed text.
  combo_->updating = true;
  // Qt ignores unchecking the active button of an exclusive group, so the old choice clears when
  // the new one is checked.
  for (int code = 1; code <= 6; ++code) radios_[code - 1]->setChecked(g_LineCategory == code);
  // The list is rebuilt only when its names differ from the copy kept here, so an ordinary refresh
  // leaves the items alone.
  if (comboItems_ != g_OverlayComboItems) {
    comboItems_ = g_OverlayComboItems;
    combo_->clear();
    for (const std::string& name : comboItems_) combo_->addItem(ToQString(name));
  }
  if (g_OverlayComboIndex >= 0 && g_OverlayComboIndex < combo_->count()) combo_->setCurrentIndex(g_OverlayComboIndex);
  // Must follow setCurrentIndex, which puts the item's own name in the edit field and would
  // overwrite this text.
  combo_->setEditText(ToQString(g_OverlayComboText));
  allowMultiple_->setChecked(g_AllowMultipleNuclides == 1);
  combo_->updating = false;
}
