#include "load/ChannelMergeWalk.h"

#include <cmath>

#include "load/RebinnedSum.h"
#include "platform/Random.h"

namespace {

// The source channel a position lies in (its position truncated); -1 for none.
int SourceChannelOf(double position) {
  return position >= 0.0 && position < 1e9 ? static_cast<int>(position) : -1;
}

}  // namespace

int WalkChannelEdges(const MergeScales& scales) {
  const int targetChannels = scales.targetChannels;
  const int sourceChannels = scales.sourceChannels;
  if (targetChannels < 1 || sourceChannels < 1 || scales.targetEdge == nullptr || scales.sourceEdge == nullptr) {
    return 0;
  }
  auto E = scales.targetEdge;
  auto F = scales.sourceEdge;
  const double lowestSource = F(0);
  int i = 0;
  while (i <= targetChannels && !(E(i) >= lowestSource)) ++i;
  if (i > targetChannels) return 0;
  const double firstTarget = E(i);
  int j = 0;
  while (j < sourceChannels && F(j + 1) <= firstTarget) ++j;

  int events = 0;
  auto record = [&](double position, int targetChannel, double kind) {
    if (events < kRebinEdgeRows) g_RebinEdges[events++] = RebinEdge{position, static_cast<double>(targetChannel), kind};
  };
  record(j, i - 1, kSourceEdge);
  double lastTargetEdge = -1000000.0;
  // Each step moves one of the two walks by one edge, so the other's edges are kept rather than
  // converted again (the conversions are the walk's whole cost).
  // Both stand inside their ranges here, so the loop below runs at least once.
  double d = E(i), s = F(j), s1 = F(j + 1);
  int dAt = i, sAt = j;
  while (i <= targetChannels && j <= sourceChannels) {
    if (dAt != i) {
      d = E(i);
      dAt = i;
    }
    if (sAt != j) {  // j moves by one: its old upper edge is its new lower one
      s = s1;
      s1 = F(j + 1);
      sAt = j;
    }
    if (!std::isfinite(d) || !std::isfinite(s) || !std::isfinite(s1)) break;
    if (s1 < s || d < lastTargetEdge) break;  // a scale that falls ends the walk
    lastTargetEdge = d;
    if (s1 <= d) {
      ++j;
      record(j, i - 1, kSourceEdge);
    } else {
      record(j + (d - s) / (s1 - s), i, kSumEdge);
      ++i;
    }
  }
  return events;
}

void SpreadPieces(const PieceSpread& spread, int entries) {
  if (!spread.add) return;
  const int lastPiece = entries - 2;
  auto sourceOf = [](int k) { return SourceChannelOf(g_RebinEdges[k].position); };
  auto targetOf = [](int k) { return static_cast<int>(g_RebinEdges[k].sumChannel); };
  auto widthOf = [](int k) { return g_RebinEdges[k + 1].position - g_RebinEdges[k].position; };
  auto countsOf = [&](int j) {
    return (j >= 0 && j < spread.sourceChannels && spread.sourceCounts != nullptr) ? spread.sourceCounts[j] : 0.0;
  };

  int k = spread.firstPiece < 0 ? 0 : spread.firstPiece;
  while (k <= lastPiece) {
    const int i = targetOf(k);
    if (i >= spread.targetChannels) break;
    const int j = sourceOf(k);
    const double counts = countsOf(j);
    if (counts != 1.0 || !spread.singleCountsWhole) {
      if (i >= 0) spread.add(i, widthOf(k) * counts);
      ++k;
      continue;
    }
    // A single count is not split: it lands whole in one target channel, chosen with a
    // probability proportional to the overlap.
    const double r = platform::WinRand() / 32768.0;
    double running = widthOf(k);
    int target = i;
    int m = k;
    while (r > running && m < lastPiece && sourceOf(m + 1) == j) {
      ++m;
      running += widthOf(m);
      target = targetOf(m);
    }
    if (r <= running) {
      if (target >= 0 && target < spread.targetChannels) spread.add(target, 1.0);
      do {
        ++m;
      } while (m <= lastPiece && sourceOf(m) == j);
      k = m;
    } else if (m < lastPiece) {
      k = m + 1;  // the next piece belongs to another source channel: this count is not placed
    } else {
      break;  // the walk ends before the count found its place: it is dropped
    }
  }
}
