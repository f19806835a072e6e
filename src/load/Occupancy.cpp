/*
 * Turns the per-sample state codes into intervals in three parallel tables: start, end and, for
 * ASP, the opening state. One walk over the samples alternates between looking for an opening and
 * looking for a closing, with the rule deciding both through Opens and Closes. An end is the first
 * sample after the passage.
 */
#include "load/Occupancy.h"

#include <algorithm>

#include "load/FileParameters.h"
#include "stores/LoadStores.h"

namespace {

bool Opens(OccupancyRule rule, int state) {
  switch (rule) {
    case OccupancyRule::Portal: return state == 1;
    case OccupancyRule::DailyLog: return state == 5;
    case OccupancyRule::Asp: return state >= 2;
  }
  return false;
}

bool Closes(OccupancyRule rule, int state, int opening) {
  switch (rule) {
    case OccupancyRule::Portal: return state == 0;
    case OccupancyRule::DailyLog: return state != 5;
    case OccupancyRule::Asp: return state != opening;
  }
  return false;
}

}  // namespace

void ClearOccupancyIntervals() {
  g_OccupancyCount = 0;
  g_OccupancyFound = 0;
  std::fill(std::begin(g_OccupancyStart), std::end(g_OccupancyStart), 0);
  std::fill(std::begin(g_OccupancyEnd), std::end(g_OccupancyEnd), 0);
  std::fill(std::begin(g_OccupancyState), std::end(g_OccupancyState), 0);
}

void ComputeOccupancyIntervals(OccupancyRule rule) {
  const int capacity = rule == OccupancyRule::Portal ? kPortalOccupancyCapacity : kOccupancyCapacity;
  g_OccupancyCount = 0;
  std::fill(g_OccupancyStart, g_OccupancyStart + capacity, 0);
  std::fill(g_OccupancyEnd, g_OccupancyEnd + capacity, 0);
  // Only the ASP rule writes states, so the other rules leave this table alone.
  if (rule == OccupancyRule::Asp) std::fill(g_OccupancyState, g_OccupancyState + capacity, 0);

  // The state table holds samples 1 .. kSampleStateElements - 1; a larger count walks no further.
  const int last = std::min(g_RecordCount, kSampleStateElements - 1);
  bool inside = false;
  int opening = 0;
  // ASP example: states 0, 2, 3, 0 give interval 2 to 3 with state 2 and interval 3 to 4 with
  // state 3. The step back at sample 3 makes the loop visit it again, now as an opening.
  for (int r = 1; r <= last; ++r) {
    const int state = g_SampleOccupied[r];
    if (!inside) {
      if (!Opens(rule, state)) continue;
      // Set only when something opens; a walk that finds nothing leaves the earlier value, which
      // ClearOccupancyIntervals puts back to 0.
      g_OccupancyFound = 2;
      g_OccupancyStart[g_OccupancyCount] = r;
      // A provisional end: it stands when the passage is still open at the last sample.
      g_OccupancyEnd[g_OccupancyCount] = g_RecordCount + 1;
      if (rule == OccupancyRule::Asp) g_OccupancyState[g_OccupancyCount] = state;
      opening = state;
      inside = true;
      if (++g_OccupancyCount >= capacity) break;
    } else if (Closes(rule, state, opening)) {
      g_OccupancyEnd[g_OccupancyCount - 1] = r;
      inside = false;
      // An ASP sample that changes from one alarm state to another starts the next interval.
      if (rule == OccupancyRule::Asp && state >= 2) --r;
    }
  }
}
