// One walk over two energy scales: where every channel edge of a source spectrum and of a target
// spectrum falls, in source-channel units, recorded in g_RebinEdges.  Neighbouring entries bound a
// piece of one source channel that lies wholly in one target channel; the spread hands each piece
// to an action.  The readers' re-binned sums and the second spectrum's add and subtract share it.
//
// The walk never trusts the scales: both searches stop at the channel counts, and a scale that
// falls or gives a non-finite energy ends it, so whatever lies beyond is left alone.
#pragma once

#include <functional>

#include "stores/LoadStores.h"

// The lower edge energy of a channel of one spectrum.
using EdgeEnergy = double (*)(double channel);

struct MergeScales {
  int targetChannels = 0;
  int sourceChannels = 0;
  EdgeEnergy targetEdge = nullptr;
  EdgeEnergy sourceEdge = nullptr;
};

// Fills g_RebinEdges and returns the number of entries (0 when no target edge reaches the
// source's lowest edge).
int WalkChannelEdges(const MergeScales& scales);

struct PieceSpread {
  int targetChannels = 0;
  int sourceChannels = 0;
  const double* sourceCounts = nullptr;  // source channel j at element j
  // Piece 0 lies between the source's first edge and the first target edge reached; the readers'
  // sums leave it out (1), the spectrum arithmetic keeps it (0).
  int firstPiece = 0;
  // A source channel holding exactly one count gives it whole to one target channel, drawn with
  // odds in proportion to the overlap (platform::WinRand).
  bool singleCountsWhole = false;
  // Receives a target channel (0 .. targetChannels - 1) and the counts it gains.
  std::function<void(int target, double counts)> add;
};

// Hands the pieces of the last walk (`entries` entries) to spread.add.
void SpreadPieces(const PieceSpread& spread, int entries);
