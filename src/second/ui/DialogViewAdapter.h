// The factor dialogs' view over their Qt controls.
#pragma once

#include <QDialog>
#include <QWidget>
#include <functional>
#include <span>
#include <vector>

#include "app/ui/DialogBuilder.h"
#include "second/NormalizeDialog.h"

// Lets the dialog behaviour work on controls by id alone, without touching Qt widgets.
class DialogControlsView : public FactorDialogView {
 public:
  // `controls` is kept by reference and must outlive the view; `close` is kept and run at each
  // Close().
  DialogControlsView(DialogControls& controls, std::function<void()> close)
      : controls_(controls), close_(std::move(close)) {}
  void SetText(int id, const std::string& text) override { controls_.SetText(id, text); }
  std::string Text(int id) override { return controls_.Text(id); }
  void Enable(int id, bool enabled) override {
    // An id without a widget is passed over.
    if (QWidget* w = controls_.Find(id)) w->setEnabled(enabled);
  }
  void Check(int id, bool checked) override { controls_.SetCheck(id, checked ? 1 : 0); }
  void Close() override { close_(); }

 private:
  DialogControls& controls_;
  std::function<void()> close_;
};

// Both dialogs start with the group of live-time read-outs and a button beside them; `rest`
// follows.
inline std::vector<ControlSpec> WithLiveTimeGroup(const char* caption, int button, const char* buttonText,
                                                  std::span<const ControlSpec> rest) {
  using namespace normalize_ids;
  using K = ControlKind;
  // The group ends at row 66 (4 + 62), so `rest` has to start below it; the subtract dialog starts
  // at 70. The read-out ids are the same in both dialogs, while the button's id and text come from
  // the caller.
  std::vector<ControlSpec> specs = {
      {0, K::Group, caption, 6, 4, 196, 62},
      {0, K::Label, "Livetime #1", 12, 16, 50, 10},
      {kPrimaryLiveBox, K::ReadOnlyEdit, "", 64, 14, 50, 12},
      {0, K::Label, "Livetime #2", 12, 30, 50, 10},
      {kSecondLiveBox, K::ReadOnlyEdit, "", 64, 28, 50, 12},
      {0, K::Label, "Ratio", 12, 44, 50, 10},
      {kRatioBox, K::ReadOnlyEdit, "", 64, 42, 50, 12},
      {button, K::Button, buttonText, 120, 14, 76, 40},
  };
  // The specs are copied, so `rest` need only live for the call.
  specs.insert(specs.end(), rest.begin(), rest.end());
  return specs;
}
