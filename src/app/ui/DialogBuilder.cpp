/*
 * Turns tables of control specifications into Qt widgets and then serves them by id. Create makes
 * each widget, gives it the shared font, maps its rectangle from dialog units to pixels and
 * registers it; SetText, Text, SetCheck and Check then find it in that map and act on its actual
 * Qt class. Push buttons have two texts: the caption as given and, where it had to be wrapped, the
 * broken form on screen. FitButtonLines, SetText and Text must agree on the "caption" property
 * that keeps them apart.
 */
#include "app/ui/DialogBuilder.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <algorithm>

#include "app/ui/ProgramImages.h"
#include "platform/qt/QtConvert.h"

using platform::qt::ToQString;
using platform::qt::ToStdString;

namespace {

// A template text: "\r" breaks the line like "\n".
QString TemplateText(const char* text) {
  QString s = ToQString(text ? text : "");
  // The pair goes first; otherwise the next step would turn "\r\n" into two line breaks.
  s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

// A drop-down list opens at least as wide as its widest item, so that no item is cut short
// where the field above it is narrower than the text.
void WidenListToItems(QComboBox* combo) {
  // Measures all items again on each model change. The margin covers both frame sides, a vertical
  // scroll bar and 8 spare pixels; an empty list gets 0, which lifts the minimum.
  auto fit = [combo] {
    const QFontMetrics metrics(combo->font());
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i) widest = std::max(widest, metrics.horizontalAdvance(combo->itemText(i)));
    QAbstractItemView* list = combo->view();
    const int margins = 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width() + 8;
    list->setMinimumWidth(widest > 0 ? widest + margins : 0);
  };
  // The signals belong to the model the combo has now; a model set later would have to be
  // connected again.
  QAbstractItemModel* model = combo->model();
  QObject::connect(model, &QAbstractItemModel::rowsInserted, combo, fit);
  QObject::connect(model, &QAbstractItemModel::rowsRemoved, combo, fit);
  QObject::connect(model, &QAbstractItemModel::dataChanged, combo, fit);
  QObject::connect(model, &QAbstractItemModel::modelReset, combo, fit);
}

// A push button's caption wider than the button, broken into lines at its spaces where the
// button is tall enough for them, as a multi-line button shows it.  The caption as given stays
// the button's text for the program (property "caption").
void FitButtonLines(QPushButton* button) {
  // The stored caption wins over the shown text, which may already contain breaks put in by an
  // earlier call.
  const QString text = button->property("caption").isValid() ? button->property("caption").toString() : button->text();
  if (text.contains(QLatin1Char('\n'))) return;
  const QFontMetrics metrics(button->font());
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = text;
  // The style gives the space inside the button's frame, which is narrower than the button itself.
  const int room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
  if (metrics.horizontalAdvance(text) <= room) return;
  const QStringList lines = BreakIntoLines(metrics, text, room);
  // All lines must fit the height: three lines of 13 pixels need 39, so a button 30 pixels high
  // keeps its single line.
  if (lines.size() < 2 || static_cast<int>(lines.size()) * metrics.height() > button->height()) return;
  button->setProperty("caption", text);
  button->setText(lines.join(QLatin1Char('\n')));
}

QWidget* MakeControl(const ControlSpec& control, QWidget* parent) {
  const QString text = TemplateText(control.text);
  switch (control.kind) {
    case ControlKind::Label:
    case ControlKind::CentredLabel: {
      auto* label = new QLabel(text, parent);
      label->setWordWrap(true);
      label->setAlignment((control.kind == ControlKind::CentredLabel ? Qt::AlignHCenter : Qt::AlignLeft) |
                          Qt::AlignTop);
      return label;
    }
    case ControlKind::Edit:
    case ControlKind::ReadOnlyEdit: {
      auto* edit = new QLineEdit(text, parent);
      edit->setReadOnly(control.kind == ControlKind::ReadOnlyEdit);
      return edit;
    }
    case ControlKind::ReadOnlyText: {
      auto* edit = new QPlainTextEdit(text, parent);
      edit->setReadOnly(true);
      return edit;
    }
    case ControlKind::Group: return new QGroupBox(text, parent);
    case ControlKind::Button:
    case ControlKind::DefaultButton: {
      auto* button = new QPushButton(text, parent);
      // Qt makes push buttons in a dialog auto-default, which would let a focused button take
      // Enter from the default one.
      button->setAutoDefault(false);
      button->setDefault(control.kind == ControlKind::DefaultButton);
      return button;
    }
    case ControlKind::Check: return new QCheckBox(text, parent);
    case ControlKind::PushLike: {
      auto* button = new QPushButton(text, parent);
      button->setCheckable(true);
      button->setAutoDefault(false);
      // Clicking such a button leaves the keyboard focus where it was.
      button->setFocusPolicy(Qt::NoFocus);
      return button;
    }
    case ControlKind::Combo: {
      auto* combo = new QComboBox(parent);
      combo->setEditable(true);
      // Without this, Enter in the edit field would add the typed text to the list.
      combo->setInsertPolicy(QComboBox::NoInsert);
      combo->setEditText(text);
      WidenListToItems(combo);
      return combo;
    }
    case ControlKind::Slider: return new QSlider(Qt::Horizontal, parent);
    case ControlKind::HScrollBar: return new QScrollBar(Qt::Horizontal, parent);
    case ControlKind::VScrollBar: return new QScrollBar(Qt::Vertical, parent);
    case ControlKind::Icon: {
      auto* label = new QLabel(parent);
      label->setPixmap(ProgramIcon().pixmap(32, 32));
      return label;
    }
  }
  return new QWidget(parent);
}

}  // namespace

QFont TemplateFont(int points) {
  QFont font = platform::qt::ToQFont(platform::Font{"MS Sans Serif", points, false, false, 0});
  font.setStyleStrategy(QFont::PreferDefault);
  return font;
}

DialogControls::DialogControls(QWidget* parent, const QFont& font)
    : parent_(parent), font_(font), units_(font) {}

DialogControls::DialogControls(QWidget* parent, const QFont& font, const platform::qt::DialogUnits& units)
    : parent_(parent), font_(font), units_(units) {}

void DialogControls::Create(std::span<const ControlSpec> specs) {
  for (const ControlSpec& control : specs) Create(control);
}

// The font and geometry must be set before FitButtonLines, which measures with both. Id 0 leaves
// the widget out of the map, and a repeated id makes the map point to the newer widget.
QWidget* DialogControls::Create(const ControlSpec& control) {
  QWidget* w = MakeControl(control, parent_);
  w->setFont(font_);
  w->setGeometry(units_.Map(control.x, control.y, control.width, control.height));
  if (auto* button = qobject_cast<QPushButton*>(w)) FitButtonLines(button);
  if (control.id != 0) {
    w->setObjectName(QString::number(control.id));
    controls_[control.id] = w;
  }
  return w;
}

QWidget* DialogControls::Find(int id) const {
  const auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second;
}

// Find gives null for an unknown id, each cast of null is null again, and so no branch runs.
void DialogControls::SetText(int id, const std::string& bytes) {
  QWidget* w = Find(id);
  const QString text = TemplateText(bytes.c_str());
  if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    edit->setText(text);
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
    plain->setPlainText(text);
  } else if (auto* label = qobject_cast<QLabel*>(w)) {
    label->setText(text);
  } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
    group->setTitle(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    // An invalid QVariant removes the property. If the old caption stayed, FitButtonLines would
    // measure it instead of the new text, and Text would still return it.
    button->setProperty("caption", QVariant());
    button->setText(text);
    if (auto* push = qobject_cast<QPushButton*>(button)) FitButtonLines(push);
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    combo->setEditText(text);
  }
}

std::string DialogControls::Text(int id) const {
  QWidget* w = Find(id);
  if (auto* edit = qobject_cast<QLineEdit*>(w)) return ToStdString(edit->text());
  if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) return ToStdString(plain->toPlainText());
  if (auto* label = qobject_cast<QLabel*>(w)) return ToStdString(label->text());
  if (auto* group = qobject_cast<QGroupBox*>(w)) return ToStdString(group->title());
  if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    // Returns the caption without the line breaks that wrapping added, so comparisons with the
    // original text still hold.
    const QVariant caption = button->property("caption");
    return ToStdString(caption.isValid() ? caption.toString() : button->text());
  }
  if (auto* combo = qobject_cast<QComboBox*>(w)) return ToStdString(combo->currentText());
  return std::string();
}

void DialogControls::SetCheck(int id, int state) {
  if (auto* button = Get<QAbstractButton>(id)) button->setChecked(state != 0);
}

int DialogControls::Check(int id) const {
  const auto* button = Get<QAbstractButton>(id);
  return button != nullptr && button->isChecked() ? 1 : 0;
}

// Fills lines greedily, word by word. With width 60, words of 28 and 42 pixels and a space of 3,
// the joined 73 is too wide, so the second word starts a new line. A single word wider than the
// limit keeps its own line, runs of spaces shrink to one, and empty text gives one empty line.
QStringList BreakIntoLines(const QFontMetrics& metrics, const QString& text, int width) {
  QStringList lines;
  QString line;
  for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const QString tried = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
    if (!line.isEmpty() && metrics.horizontalAdvance(tried) > width) {
      lines << line;
      line = word;
    } else {
      line = tried;
    }
  }
  lines << line;
  return lines;
}

// Both widgets need the same parent, since their positions are compared directly. With the group
// at y 100 and the title's bottom at 12, top is 114; a control covering 108 to 127 then becomes 14
// pixels high and still ends at 127. One that starts at or below 114, or ends at or above it,
// stays put.
void KeepBelowTitle(QWidget* group, QWidget* control) {
  const auto* box = qobject_cast<const QGroupBox*>(group);
  if (box == nullptr || control == nullptr) return;
  QStyleOptionGroupBox option;
  option.initFrom(box);
  option.text = box->title();
  option.subControls = QStyle::SC_GroupBoxLabel;
  const QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
  const int top = box->y() + title.bottom() + 2;
  const QRect r = control->geometry();
  if (r.top() < top && r.bottom() > top) control->setGeometry(r.left(), top, r.width(), r.bottom() - top + 1);
}

// Uses the frame, title bar included: a frame 300 wide centred on x 500 gets its left edge at 350.
void CentreWindowOn(QWidget* window, int x, int y) {
  const QRect frame = window->frameGeometry();
  window->move(x - frame.width() / 2, y - frame.height() / 2);
}
