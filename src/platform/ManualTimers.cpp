/*
 * Keeps a due time for each running timer id on a simulated clock, which Advance steps from one
 * due time to the next, calling Fire at each.
 */
#include "platform/ManualTimers.h"

#include <algorithm>

namespace platform {

bool ManualTimers::SetTimer(int id, int ms) {
  due_[id] = now_ + std::max(ms, 0);
  return true;
}

void ManualTimers::Advance(int64_t ms) {
  const int64_t end = now_ + std::max<int64_t>(ms, 0);
  for (;;) {
    auto next = due_.end();
    // Searched afresh each round, because a handler may change the map.
    for (auto it = due_.begin(); it != due_.end(); ++it)
      if (it->second <= end && (next == due_.end() || it->second < next->second)) next = it;
    if (next == due_.end()) break;
    const int id = next->first;
    now_ = std::max(now_, next->second);
    due_.erase(next);  // one-shot: no longer running while its handler runs
    Fire(id);
  }
  now_ = end;
}

int64_t ManualTimers::Remaining(int id) const {
  auto it = due_.find(id);
  return it == due_.end() ? -1 : it->second - now_;
}

}  // namespace platform
