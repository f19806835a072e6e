#include "nuclides/TelvaAnalysis.h"

#include <algorithm>
#include <vector>

#include "nuclides/AddNuclide.h"
#include "nuclides/DetectorModel.h"
#include "nuclides/IdentScoring.h"
#include "peaks/DetectorClass.h"
#include "peaks/PeakAnalysis.h"
#include "platform/Text.h"
#include "stores/CalibrationStores.h"
#include "stores/DisplayedCounts.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"

namespace nuclides {

namespace {

struct Candidate {
  std::string name;
  double score = 0.0;
  int entry = 0;
  std::string description;
  NuclideScore s;  // the scoring that made it a candidate (accepted at most 30)
};

// The reference entries: single natural lines whose strengths the background rules compare.
struct Reference {
  const char* name;
  double kev;
};
constexpr Reference kReferences[] = {{"R1461", 1461}, {"R2614", 2614}, {"R583", 583},  {"R609", 609},
                                     {"R911", 911},   {"R1001", 1001}, {"R1120", 1120}};
constexpr int kReferenceCount = 7;

struct Strengths {
  double b[kReferenceCount] = {};
  double Of(int kev) const {
    for (int i = 0; i < kReferenceCount; ++i)
      if (kReferences[i].kev == kev) return b[i];
    return 0.0;
  }
};

// True when the accepted lines of a scoring matched more than one peak.
bool MatchedSeveralPeaks(const NuclideScore& s) {
  for (int j = 1; j < s.accepted; ++j)
    if (s.peakIndex[j] != s.peakIndex[0]) return true;
  return false;
}

// The height of the peaks an entry's lines matched, each peak once at the best match of its lines
// there: several lines that land on one peak explain no more than that peak.
double DistinctPeakHeight(const NuclideScore& s) {
  double sum = 0.0;
  for (int j = 0; j < s.accepted; ++j) {
    bool first = true;
    double q = s.lineScore[j];
    for (int k = 0; k < s.accepted; ++k) {
      if (s.peakIndex[k] != s.peakIndex[j]) continue;
      first = first && k >= j;
      q = std::max(q, s.lineScore[k]);
    }
    if (first) sum += g_IdentPeaks.area[s.peakIndex[j]] * q;
  }
  return sum;
}

// A NaI search also finds the humps of the continuum: the backscatter peak and the smeared
// Compton edge of a strong line.  Their fitted widths are those the curve's refit already leaves
// out (wider than a photopeak, as the detector-class test tells them), yet handed over as peaks of
// the curve's width every weak line of a many-line nuclide near them counts as matched: on Cs-137
// spectra Am-241 stood first from lines of a few millionths per decay and less on the 200 and
// 440 keV humps, while its 59.5 keV line met nothing.  The line table is matched against
// photopeaks only; a peak too weak for its width to be judged is handed over as it is.
bool ContinuumHump(const SearchPeak& s) {
  if (g_FinderDetectorClass != kClassUndecided && g_FinderDetectorClass != kClassNai) return false;
  return WidthIsJudged(s.centroid, s.area, s.areaSigma * s.areaSigma) &&
         WiderThanAPhotopeak(s.fwhm, s.centroid, g_FwhmCurve, LabrTrialCurve());
}

// Whether a many-line entry may take a one-line entry's peak by its lines: its strongest line on
// another peak matches that peak at least half well, or its own strongest line is the one on the
// contested peak, sits there at least half well and better than the one-line entry's line, and one
// of its lines of at least a tenth of that line's share meets a photopeak of its own elsewhere
// (one whose width can be judged, not a continuum hump).  Scores the entry again: g_IdentLines and
// g_NuclideScore are the entry's afterwards.
bool TakesPeakByItsLines(int entry, int peak, double oneLineMatch) {
  CollectLibraryLines(entry);
  ScoreNuclide();
  if (StrongestLineMatchAwayFrom(peak) >= 0.5) return true;
  const StrongestLine strongest = StrongestMatchedLine();
  if (strongest.peak != peak || !(strongest.quality >= 0.5) || !(strongest.quality > oneLineMatch)) return false;
  return LineOnAnotherPeak(peak, 0.1, [](int p) {
    if (p >= kSearchPeakCapacity) return false;
    const SearchPeak& s = g_SearchPeaks[p];
    return WidthIsJudged(g_IdentPeaks.centroid[p], g_IdentPeaks.area[p], s.areaSigma * s.areaSigma) && !ContinuumHump(s);
  });
}

// Whether an entry has a line on `peak` within half a channel of the one-line entry's line there:
// one channel cannot tell two lines apart, so the peak is the other entry's as much as its own.
bool SameLineOnPeak(int oneLineEntry, int entry, int peak) {
  CollectLibraryLines(oneLineEntry);
  const int n = std::clamp(g_IdentLines.count, 0, kIdentLineCapacity);
  std::vector<double> own;
  for (int i = 0; i < n; ++i) own.push_back(g_IdentLines.lines[i].channel);
  CollectLibraryLines(entry);
  for (double c : own)
    if (LineWithinHalfChannelOnPeak(c, peak)) return true;
  return false;
}

bool IsReference(const std::string& name) {
  for (const auto& r : kReferences)
    if (name == r.name) return true;
  return false;
}

class Rules {
 public:
  Rules(std::vector<Candidate>& c, const Strengths& s) : c_(c), s_(s) {
    for (const char* name : {"K-40", "U-Ore", "U-238", "Th-232", "Ra-226", "Background"})
      for (const Candidate& x : c_)
        if (x.name == name) noted_[name] = x.score;
  }

  void Apply() {
    const double b1461 = s_.Of(1461), b2614 = s_.Of(2614), b609 = s_.Of(609), b911 = s_.Of(911),
                 b1001 = s_.Of(1001), b1120 = s_.Of(1120);
    for (Candidate& x : c_) {
      if (x.name == "Eu-152" && b1120 / 2 > x.s.heightSum / DetectorEfficiencyAt(1408) / 1e8) Reject(x);
      if (x.name == "Be-7" && b911 / 50 > x.s.heightSum / DetectorEfficiencyAt(477) / 1e8) Reject(x);
    }
    const bool anyBackground = First("Background") != nullptr;
    for (Candidate& r : c_) {
      if (r.name != "Ra-226") continue;
      for (Candidate& q : c_) {
        if (&q == &r) continue;
        if ((q.name == "K-40" && b1461 / 2 > b609 && anyBackground) || (q.name == "U-238" && b609 / 8 < b1001)) {
          Reject(r);
          noted_["Ra-226"] = 0;
        }
      }
    }
    for (Candidate& u : c_) {
      if (u.name != "U-Ore") continue;
      for (Candidate& q : c_) {
        if (&q == &u) continue;
        if (q.name == "K-40" && b1461 / 2 > b609) {
          Reject(u);
          noted_["U-Ore"] = 0;
        } else if (q.name == "U-238") {
          if (b609 / 8 < b1001) {
            Reject(u);
            noted_["U-Ore"] = 0;
          } else {
            Reject(q);
            noted_["U-238"] = 0;
          }
        }
      }
    }
    for (Candidate& l : c_) {
      if (l.score < 0.1) continue;
      if (l.name == "U-Ore") {
        for (Candidate& q : c_) {
          if (q.name != "Ra-226" || !(q.score > 0.4)) continue;
          if (b609 / 70 < b1001) {
            Reject(q);
            noted_["Ra-226"] = 0;
          } else {
            Reject(l);
            noted_["U-Ore"] = 0;
          }
        }
      } else if (l.name == "Background") {
        Candidate* t = First("Th-232");
        if (t && t->score >= 0.1 && l.score >= 0.1) {
          if (b2614 / 2.5 > b1461) {
            Reject(l);
            noted_["Background"] = 0;
          } else {
            Reject(*t);
            noted_["Th-232"] = 0;
          }
        }
        Candidate* k = First("K-40");
        if (l.score > 0.1 && k) {
          if (l.s.accepted == 1) {
            Reject(l);
            noted_["Background"] = 0;
          } else {
            Reject(*k);
            noted_["K-40"] = 0;
          }
        }
      }
    }
    if (noted_["Background"] > g_MinScoreSetting && noted_["K-40"] > g_MinScoreSetting) {
      if (Candidate* k = First("K-40")) Reject(*k);
    }
  }

 private:
  static void Reject(Candidate& x) {
    x.score = -2;
    x.s.accepted = 0;
  }
  Candidate* First(const char* name) {
    for (Candidate& x : c_)
      if (x.name == name) return &x;
    return nullptr;
  }

  std::vector<Candidate>& c_;
  const Strengths& s_;
  // Small, fixed set of names: a plain lookup is enough.
  class NotedScores {
   public:
    double& operator[](const std::string& name) {
      for (auto& [n, v] : items_)
        if (n == name) return v;
      items_.push_back({name, 0.0});
      return items_.back().second;
    }

   private:
    std::vector<std::pair<std::string, double>> items_;
  } noted_;
};

// Fills the result list from the candidates with a positive score, highest first (the earlier
// on equal scores).  Each listed entry is scored again; `scaleOf` then gives its scale.
template <class ScaleOf>
MatchOutcome Rank(std::vector<Candidate>& candidates, ScaleOf scaleOf) {
  while (g_IdentResults.count < kIdentResultRows) {
    int best = -1;
    for (int i = 0; i < static_cast<int>(candidates.size()); ++i)
      if (candidates[i].score > 0.0 && (best < 0 || candidates[i].score > candidates[best].score)) best = i;
    if (best < 0) break;
    Candidate& c = candidates[best];
    IdentResults::Row& row = g_IdentResults.rows[g_IdentResults.count++];
    row = IdentResults::Row{};
    row.name = c.name;
    row.score = c.score;
    row.entry = c.entry;
    row.description = c.description;
    CollectLibraryLines(c.entry);
    ScoreNuclide();
    row.scale = scaleOf(c);
    c.score = 0.0;
  }
  return g_IdentResults.count > 0 ? MatchOutcome::Listed : MatchOutcome::NoMatches;
}

}  // namespace

MatchOutcome MatchLibrary(const std::function<void(const std::string&)>& message) {
  g_IdentResults.count = 0;
  Strengths strengths;
  std::vector<Candidate> candidates;
  const int entries = std::min(static_cast<int>(g_Lib3Nuclides.size()), kLib3EntryCapacity);
  for (int e = 0; e < entries; ++e) {
    CollectLibraryLines(e);
    ScoreNuclide();
    const NuclideScore& s = g_NuclideScore;
    const std::string& name = g_Lib3Nuclides[e].name;
    if (s.total > 0.1)
      for (int r = 0; r < kReferenceCount; ++r)
        if (name == kReferences[r].name) strengths.b[r] = s.heightSum / DetectorEfficiencyAt(kReferences[r].kev) / 1e8;
    if (!(s.total > g_ScoreThreshold)) continue;
    Candidate c;
    c.name = name;
    c.score = s.total;
    c.entry = e;
    c.description = g_Lib3Nuclides[e].description;
    c.s = s;
    c.s.accepted = std::min(s.accepted, kScoredLineCapacity);
    candidates.push_back(std::move(c));
    if (static_cast<int>(candidates.size()) >= kCandidateCapacity) {
      message("Number of matching nuclides exceeded array.");
      break;
    }
  }
  if (candidates.empty()) return MatchOutcome::NoMatches;

  if (DetectorClassOf(g_DetectorTypeIndex) != 3 && g_Lib3DetectorColumn != 3) Rules(candidates, strengths).Apply();
  for (Candidate& c : candidates)
    if (IsReference(c.name)) c.score = -2;

  // A nuclide seen through one line that a stronger, many-line nuclide explains as well loses
  // what that line is worth to the other.  Lines that all landed on one peak explain no more than
  // that peak: the other nuclide counts as many-line only when its lines matched different peaks,
  // and its strength is that of the peaks it matched, each once (Zr-97's lines near 662 keV, all on
  // a Cs-137 peak, once outweighed Cs-137's one line on the same peak).  Nor does an entry whose
  // strongest line on another peak matches it worse than not (quality below one half): Zr-97 took
  // a lone 128,000-count Cs-137 peak through its 657.9 keV line while its 743.4 keV line met a
  // small peak with a quality of 0.14.  A line of the other entry within half a channel of the
  // one-line entry's own is the same line to the spectrum (the 511 keV annihilation line of every
  // positron emitter): it takes the peak whatever the entry's other peaks show.  An entry whose own
  // strongest line is the one on the contested peak is judged by that line (`TakesPeakByItsLines`):
  // Ir-192, its 316.5 keV line on a 100,000-count peak with a quality of 0.906, left that peak to
  // Rh-105 (0.814) and Cr-51 (0.724) because its next line, 468.1 keV, matched with 0.46.  It then
  // takes the peak only where its line sits there better than the one-line entry's and it has a
  // photopeak of its own elsewhere: with a calibration 5 keV off Ce-144's 133.5 keV line sits on a
  // 140.5 keV Tc-99m peak better than Tc-99m's, but its other lines meet only noise.
  for (Candidate& l : candidates) {
    if (l.s.accepted != 1) continue;
    for (const Candidate& p : candidates) {
      if (!MatchedSeveralPeaks(p.s) || !(DistinctPeakHeight(p.s) > l.s.heightSum)) continue;
      double taken = -1.0;  // P's best match on the one-line entry's peak
      for (int j = 0; j < p.s.accepted; ++j)
        if (p.s.peakIndex[j] == l.s.peakIndex[0]) taken = std::max(taken, p.s.lineScore[j]);
      const int peak = l.s.peakIndex[0];
      if (taken >= 0.0 &&
          (SameLineOnPeak(l.entry, p.entry, peak) || TakesPeakByItsLines(p.entry, peak, l.s.lineScore[0])))
        l.score = std::min(l.score, l.s.lineScore[0] - taken);
    }
  }

  return Rank(candidates, [](const Candidate&) { return g_NuclideScore.activity; });
}

MatchOutcome MatchGammaLineTable() {
  g_IdentResults.count = 0;
  const int peaks = std::clamp(g_IdentPeaks.count, 0, kSearchPeakCapacity);
  std::vector<double> request(64, 0.0);
  request[0] = g_PrimaryChannelCount;
  request[10] = g_FwhmCurve.C0;
  request[11] = g_FwhmCurve.C1;
  request[12] = g_FwhmCurve.C2;
  request[13] = 3;
  std::copy(g_EfficiencyCoeffs, g_EfficiencyCoeffs + 7, request.begin() + 20);
  request[27] = g_EfficiencyDivisor;
  request[28] = EfficiencyHoldEnergy();
  const CalibrationPolynomial cal = g_PrimaryCalibration.Polynomial();
  request[30] = cal.offset;
  request[31] = cal.gain;
  request[32] = cal.second;
  request[33] = cal.third;
  request[34] = cal.fourth;
  std::copy(g_EscapeRatioSingle, g_EscapeRatioSingle + 4, request.begin() + 40);
  std::copy(g_EscapeRatioDouble, g_EscapeRatioDouble + 4, request.begin() + 50);
  std::vector<SearchPeak> found(std::max(peaks, 1));
  int handed = 0;
  for (int p = 0; p < peaks; ++p) {
    if (ContinuumHump(g_SearchPeaks[p])) continue;
    SearchPeak& f = found[handed++];
    const double c = g_IdentPeaks.centroid[p];
    f.centroid = g_IdentPeaks.energy[p];
    f.height = g_IdentPeaks.amplitude[p];
    f.fwhm = c != 0.0 ? g_IdentPeaks.fwhm[p] / c * g_IdentPeaks.energy[p] : 0.0;
    f.area = g_SearchPeaks[p].area;
    f.areaSigma = g_SearchPeaks[p].areaSigma;
    f.tail = 0.0;
    f.shapeFactor = 0.0;
  }
  request[1] = handed;  // the photopeaks
  std::vector<std::string> names(301);
  std::vector<double> summary(1400, 0.0);
  std::vector<SearchRegion> regions(1);
  if (RunPeakAnalysis(8, request, DisplayedCountsFromChannel0(), names, summary, found, regions) < 0)
    return MatchOutcome::Error;
  std::vector<Candidate> answers;
  std::vector<double> scales;
  for (int i = 0; i <= 299 && summary[i] >= 0.0; ++i) {
    std::string upper = names[i];
    platform::MakeUpper(upper);
    for (int k = 0; k < std::min(g_AddNuclideCount, kAddNuclideCapacity); ++k) {
      std::string listed = g_AddNuclideNames[k];
      if (platform::MakeUpper(listed) != upper) continue;
      Candidate c;
      c.name = g_AddNuclideNames[k];
      c.score = summary[i];
      c.entry = g_AddNuclideEntries[k];
      c.s.scale = summary[1000 + i];
      answers.push_back(std::move(c));
      break;
    }
  }
  return Rank(answers, [](const Candidate& c) {
    if (c.s.scale > 0.0) return c.s.scale;
    return g_NuclideScore.activity != 0.0 ? g_NuclideScore.activity : 1e9;
  });
}

}  // namespace nuclides
