// The main window's controls and menu commands as the logic below the window reaches them: by
// control id (shown, enabled, text, check state) and by menu command id (enabled, checked).  The
// main window installs its implementation when it is built; before that, and in tests, a
// RecordingControls keeps the state so that what was set can be read back.
#pragma once

#include <map>
#include <string>
#include <vector>

class MainWindowControls {
 public:
  virtual ~MainWindowControls() = default;
  virtual void ShowControl(int controlId, bool shown) = 0;
  virtual void EnableControl(int controlId, bool enabled) = 0;
  // Sets the text of an edit box, static text or combo box edit field, and brings the window's
  // controls up to date with it at once.
  virtual void SetControlText(int controlId, const std::string& text) = 0;
  virtual std::string ControlText(int controlId) = 0;
  // Check boxes, radio buttons and push-like toolbar buttons: 0 off, 1 on.
  virtual void CheckControl(int controlId, int state) = 0;
  virtual void EnableCommand(int commandId, bool enabled) = 0;
  virtual void CheckCommand(int commandId, bool checked) = 0;
  // The text of a menu item.
  virtual void SetCommandText(int /*commandId*/, const std::string& /*text*/) {}
  // Combo boxes: replaces the list (the edit field keeps its text), selects an item (-1 none,
  // which leaves the edit field alone) and reads the selected item (-1 none).
  virtual void SetComboItems(int /*controlId*/, const std::vector<std::string>& /*items*/) {}
  virtual void SelectComboItem(int /*controlId*/, int /*index*/) {}
  virtual int ComboSelection(int /*controlId*/) { return -1; }
  // The picture of a bitmap button, by its resource number (the Undo and Redo buttons).
  virtual void SetControlBitmap(int /*controlId*/, int /*resource*/) {}
};

// Keeps every control's and command's state; the default before the window exists, and the
// tests' double.
class RecordingControls : public MainWindowControls {
 public:
  struct Control {
    bool shown = true;
    bool enabled = true;
    int check = 0;
    std::string text;
    int textUpdates = 0;  // how often the text was set
    std::vector<std::string> items;  // combo boxes
    int selection = -1;
    int bitmap = 0;  // the resource last set, 0 when none
  };
  struct Command {
    bool enabled = true;
    bool checked = false;
    std::string text;
  };

  void ShowControl(int id, bool shown) override { controls_[id].shown = shown; }
  void EnableControl(int id, bool enabled) override { controls_[id].enabled = enabled; }
  void SetControlText(int id, const std::string& text) override {
    controls_[id].text = text;
    ++controls_[id].textUpdates;
  }
  std::string ControlText(int id) override { return controls_[id].text; }
  void CheckControl(int id, int state) override { controls_[id].check = state; }
  void EnableCommand(int id, bool enabled) override { commands_[id].enabled = enabled; }
  void CheckCommand(int id, bool checked) override { commands_[id].checked = checked; }
  void SetCommandText(int id, const std::string& text) override { commands_[id].text = text; }
  void SetComboItems(int id, const std::vector<std::string>& items) override {
    controls_[id].items = items;
    controls_[id].selection = -1;
  }
  void SelectComboItem(int id, int index) override {
    Control& c = controls_[id];
    c.selection = index >= 0 && index < static_cast<int>(c.items.size()) ? index : -1;
    if (c.selection >= 0) c.text = c.items[static_cast<size_t>(c.selection)];
  }
  int ComboSelection(int id) override { return controls_[id].selection; }
  void SetControlBitmap(int id, int resource) override { controls_[id].bitmap = resource; }

  // The state of a control or command (created with its defaults when never touched).
  Control& ControlAt(int id) { return controls_[id]; }
  Command& CommandAt(int id) { return commands_[id]; }
  bool Touched(int id) const { return controls_.count(id) != 0; }
  bool CommandTouched(int id) const { return commands_.count(id) != 0; }
  // Every control and command touched, by id.
  const std::map<int, Control>& AllControls() const { return controls_; }
  const std::map<int, Command>& AllCommands() const { return commands_; }
  void Clear() {
    controls_.clear();
    commands_.clear();
  }

 private:
  std::map<int, Control> controls_;
  std::map<int, Command> commands_;
};

// The controls in force: AppUpcalls::mainWindowControls, or the default recording ones while it is
// empty.
MainWindowControls& Controls();
// The default controls, for tests that read back what logic set without a window.
RecordingControls& DefaultControls();

// Installs a RecordingControls for the life of a scope (tests).
class ControlsScope {
 public:
  ControlsScope();
  ~ControlsScope();
  RecordingControls* operator->() { return &controls_; }
  RecordingControls& operator*() { return controls_; }

 private:
  RecordingControls controls_;
  MainWindowControls* previous_;
};
