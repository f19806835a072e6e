// The tests' recording table: every up-call slot that nothing filled gets a recorder, which writes
// the call ("slot arg arg ...") to the UpcallLog a test keeps, and returns a value-initialised
// result.  Every test program installs it around each test (RecordedUpcalls.h), so a lower
// library's test never meets an empty slot, and a test that watches the order of its calls keeps
// an UpcallLog, which also writes every undo step recorded as "RecordUndoStep n".  A test that
// needs a slot to act installs its own function there; the recorder only fills empty ones.
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/Undo.h"
#include "app/Upcall.h"

class UpcallLog {
 public:
  UpcallLog() {
    previous_ = Active();
    Active() = this;
    previousUndo_ = SetUndoStepObserver([this](int action) { Add("RecordUndoStep " + std::to_string(action)); });
  }
  ~UpcallLog() {
    SetUndoStepObserver(std::move(previousUndo_));
    Active() = previous_;
  }
  UpcallLog(const UpcallLog&) = delete;
  UpcallLog& operator=(const UpcallLog&) = delete;

  const std::vector<std::string>& Calls() const { return calls_; }
  void Clear() { calls_.clear(); }
  // Runs `action` on each call as it happens, for instance to look at what the caller set for it.
  void OnCall(std::function<void(const std::string&)> action) { onCall_ = std::move(action); }

  // Where the recorders write: the newest log alive, or nowhere.
  static void Record(const std::string& call) {
    if (Active() != nullptr) Active()->Add(call);
  }

 private:
  static UpcallLog*& Active() {
    static UpcallLog* active = nullptr;
    return active;
  }
  void Add(const std::string& call) {
    calls_.push_back(call);
    if (onCall_) onCall_(call);
  }

  std::vector<std::string> calls_;
  std::function<void(const std::string&)> onCall_;
  UpcallLog* previous_ = nullptr;
  UndoStepObserver previousUndo_;
};

namespace upcall_recording {

template <typename T>
void AppendArgument(std::string& call, const T& value) {
  using V = std::decay_t<T>;
  call += ' ';
  if constexpr (std::is_same_v<V, bool>) {
    call += value ? "1" : "0";
  } else if constexpr (std::is_arithmetic_v<V>) {
    std::ostringstream text;
    text << value;
    call += text.str();
  } else if constexpr (std::is_convertible_v<const V&, std::string>) {
    call += std::string(value);
  } else {
    call += '?';
  }
}

template <typename Slot>
struct Recorder;
template <typename R, typename... P>
struct Recorder<std::function<R(P...)>> {
  static std::function<R(P...)> Make(const char* name) {
    return [name](P... args) -> R {
      (void)name;  // unused by the questions below
      // A question without arguments (is a file being read, where is the chart) is answered with
      // nothing, not recorded: the log keeps the calls whose order a test follows.
      if constexpr (std::is_void_v<R> || sizeof...(P) > 0) {
        std::string call = name;
        (AppendArgument(call, args), ...);
        UpcallLog::Record(call);
      }
      if constexpr (!std::is_void_v<R>) return R{};
    };
  }
};

}  // namespace upcall_recording

// Fills every empty slot of `table` with a recorder.
template <typename Table>
void FillEmptySlotsWithRecorders(Table& table) {
  table.ForEachSlot([](const char* name, auto& slot, UpcallOwner) {
    if (!slot) slot = upcall_recording::Recorder<std::decay_t<decltype(slot)>>::Make(name);
  });
}
