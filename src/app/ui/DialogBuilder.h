// Builds a window's controls from a table in dialog units, as a dialog template lays them out,
// and keeps them by their control ids: later code shows, enables, fills and checks them by id.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QStringList>
#include <QRect>
#include <QWidget>
#include <map>
#include <span>
#include <string>

#include "platform/HostServices.h"
#include "platform/qt/QtProgressWindow.h"

enum class ControlKind {
  Label,          // static text, left aligned
  CentredLabel,   // static text, centred
  Edit,           // one-line edit box
  ReadOnlyEdit,   // one-line edit box the user cannot change
  ReadOnlyText,   // multi-line read-only edit box
  Group,          // group box with a caption
  Button,         // push button
  DefaultButton,  // the push button Enter presses
  Check,          // check box
  PushLike,       // check box drawn as a push button that stays down (toolbar)
  Combo,          // drop-down list with an edit field
  Slider,         // horizontal track bar
  HScrollBar,
  VScrollBar,
  Icon,  // the program's icon
};

// One control: its id (0 for a static that nothing reaches), kind, text and rectangle in dialog
// units.  Texts are program bytes; a "\r" in them breaks the line as it does in a template.
struct ControlSpec {
  int id;
  ControlKind kind;
  const char* text;
  int x, y, width, height;
};

// The 8-point template font ("MS Sans Serif", which resolves to its metric-compatible
// substitute) or another size of it.
QFont TemplateFont(int points = 8);

class DialogControls {
 public:
  DialogControls(QWidget* parent, const QFont& font);
  // Controls in `font` placed by `units`.
  DialogControls(QWidget* parent, const QFont& font, const platform::qt::DialogUnits& units);

  // Creates the controls in table order (the order also gives the tab order).
  void Create(std::span<const ControlSpec> specs);
  QWidget* Create(const ControlSpec& control);

  QWidget* Find(int id) const;
  template <typename T>
  T* Get(int id) const {
    return qobject_cast<T*>(Find(id));
  }
  const std::map<int, QWidget*>& All() const { return controls_; }

  // Dialog units to pixels with the template font.
  QRect Map(int x, int y, int width, int height) const { return units_.Map(x, y, width, height); }
  const platform::qt::DialogUnits& Units() const { return units_; }

  // Text of an edit, label, group, button or combo edit field, as program bytes.  An unknown id
  // is ignored (and reads as empty).
  void SetText(int id, const std::string& text);
  std::string Text(int id) const;
  // Check boxes and push-like buttons: 0 off, anything else on.
  void SetCheck(int id, int state);
  int Check(int id) const;

 private:
  QWidget* parent_;
  QFont font_;
  platform::qt::DialogUnits units_;
  std::map<int, QWidget*> controls_;
};

// Moves a window so that its frame is centred on a screen point.
void CentreWindowOn(QWidget* window, int x, int y);

// `text` broken at its spaces into lines no wider than `width` where its words allow.
QStringList BreakIntoLines(const QFontMetrics& metrics, const QString& text, int width);

// Moves the top of `control` below the title of the group box `group` at the font the desktop
// gives the title, keeping the control's foot: a control laid out on the title's line covers it.
void KeepBelowTitle(QWidget* group, QWidget* control);
