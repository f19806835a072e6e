// Ranks on real spectra: each file loaded as a user opens it, the detector type left as the
// program chose it, both analyses pressed, and the place of the file's source in each list.
// A plain program (not a timed benchmark loop): give FILE:NUCLIDE pairs, or none for the sample
// files of the fixtures (in a smoke run the first alone).  The last line sums the ranks up; the exit
// status is 1 when a file did not load.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "BenchSmoke.h"
#include "calibration/EnergyConversion.h"
#include "nuclides/DetectorModel.h"
#include "nuclides/GammaLineTable.h"
#include "nuclides/IdentAnalysisRun.h"
#include "nuclides/IdentScoring.h"
#include "nuclides/LibraryReaders.h"
#include "peaks/LineTableEvaluation.h"
#include "plot/PlotAxes.h"
#include "platform/HostServices.h"
#include "platform/ScriptedHost.h"
#include "shell/OpenFileCommand.h"
#include "shell/Upcalls.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/Stores.h"

namespace {

struct Case {
  std::string path;
  std::string nuclide;
};

// A chain is named by its head: any member counts as finding the source.
std::set<std::string> Accepted(const std::string& nuclide) {
  if (nuclide == "Th-232")
    return {"Th-232", "Ra-228", "Ac-228", "Th-228", "Ra-224", "Rn-220", "Po-216", "Pb-212", "Bi-212", "Po-212", "Tl-208"};
  if (nuclide == "Ra-226")
    return {"Ra-226", "Rn-222", "Po-218", "Pb-214", "Bi-214", "Po-214", "Pb-210", "Bi-210", "Po-210"};
  return {nuclide};
}

// The score of the first accepted name in the result list, 0 when it is not there.
double ScoreOf(const std::set<std::string>& accepted) {
  for (int i = 0; i < g_IdentResults.count; ++i)
    if (accepted.count(g_IdentResults.rows[i].name) != 0) return g_IdentResults.rows[i].score;
  return 0.0;
}

// 1-based place of the first accepted name in the result list, 0 when it is not there.
int Rank(const std::set<std::string>& accepted) {
  for (int i = 0; i < g_IdentResults.count; ++i)
    if (accepted.count(g_IdentResults.rows[i].name) != 0) return i + 1;
  return 0;
}

std::string Top(int n) {
  std::string s;
  char score[32];
  for (int i = 0; i < g_IdentResults.count && i < n; ++i) {
    std::snprintf(score, sizeof score, " %.3g", g_IdentResults.rows[i].score);
    s += (i ? ", " : "") + g_IdentResults.rows[i].name + score;
  }
  return s;
}

// The peaks handed to identification, and for each named entry every line collected with the
// peak it matched and its match quality: why one entry outscores another.
void PrintPeaks() {
  for (int p = 0; p < g_IdentPeaks.count; ++p)
    std::printf("    peak %2d: ch %7.1f  %7.1f keV  fwhm %5.2f ch  area %9.0f  height %8.1f\n", p,
                g_IdentPeaks.centroid[p], g_IdentPeaks.energy[p], g_IdentPeaks.fwhm[p], g_IdentPeaks.area[p],
                g_IdentPeaks.amplitude[p]);
}

void PrintScoring(const std::string& name) {
  int entry = -1;
  for (size_t e = 0; e < g_Lib3Nuclides.size(); ++e)
    if (g_Lib3Nuclides[e].name == name) entry = static_cast<int>(e);
  if (entry < 0) return;
  nuclides::CollectLibraryLines(entry);
  nuclides::ScoreNuclide();
  std::printf("    %s: total %.4f, height sum %.4g, %d accepted, scale %.4g\n", name.c_str(), g_NuclideScore.total,
              g_NuclideScore.heightSum, g_NuclideScore.accepted, g_NuclideScore.scale);
  for (int i = 0; i < g_IdentLines.count; ++i) {
    const IdentLines::Line& l = g_IdentLines.lines[i];
    int best = -1;
    for (int p = 0; p < g_IdentPeaks.count; ++p)
      if (std::fabs(g_IdentPeaks.centroid[p] - l.channel) < 3 * l.fwhm &&
          (best < 0 || std::fabs(g_IdentPeaks.energy[p] - l.energy) < std::fabs(g_IdentPeaks.energy[best] - l.energy)))
        best = p;
    const double expected = l.share * g_NuclideScore.scale;
    const double q = best < 0 ? 0.0
                              : nuclides::InterpolateTable2D(std::fabs(l.channel - g_IdentPeaks.centroid[best]) / l.fwhm,
                                                             g_IdentPeaks.area[best], expected);
    std::printf("      %c%.1f %8.2f keV share %.4f  peak %2d  expected %9.0f  q %.4f\n", l.code ? l.code : '?',
                l.weight, l.energy, l.share, best, expected, q);
  }
}

// The second analysis's view of one block of the gamma-line table: each line lying within half a
// FWHM of a peak handed over (energies in keV), with the weight that closeness gives.  The sum is
// what the block can score at most; the walk from the strongest line down may count fewer.
void PrintLineTableMatches(const std::string& name) {
  const GammaLineTableView& t = g_GammaLineView;
  double sum = 0.0;
  int lines = 0;
  std::string text;
  char row[160];
  for (int r = 0; r < t.count; ++r) {
    const GammaLine& l = t.records[r];
    if (l.energy == 0.0 || l.nuclide != name) continue;
    ++lines;
    double best = 0.0;
    int peak = -1;
    for (int p = 0; p < g_IdentPeaks.count; ++p) {
      const double w = MatchTaper(l.energy, g_FitPeakTable[p].centroid, g_FitPeakTable[p].fwhm);
      if (w > best) best = w, peak = p;
    }
    if (peak < 0) continue;
    sum += best;
    std::snprintf(row, sizeof row, "      %8.2f keV yield %.4g  peak %2d at %7.1f keV  weight %.3f\n", l.energy, l.yield,
                  peak, g_FitPeakTable[peak].centroid, best);
    text += row;
  }
  std::printf("    %s (line table): %d lines, weights near peaks sum to %.3f\n%s", name.c_str(), lines, sum, text.c_str());
}

// The entries worth a look: the first, the one just above the source and the source.
std::vector<std::string> EntriesToExplain(int rank, const std::string& source) {
  std::vector<std::string> names;
  if (g_IdentResults.count > 0) names.push_back(g_IdentResults.rows[0].name);
  if (rank > 2) names.push_back(g_IdentResults.rows[rank - 2].name);
  if (rank != 1) names.push_back(rank > 0 ? g_IdentResults.rows[rank - 1].name : source);
  return names;
}

std::vector<Case> DefaultCases() {
  const std::string n42 = std::string(VANTOREL_FIXTURES) + "/n42/VABCD_M001_";
  return {{n42 + "Cs137.n42", "Cs-137"},
          {n42 + "Co60.n42", "Co-60"},
          {n42 + "Th232.n42", "Th-232"},
          {n42 + "Ra226.n42", "Ra-226"},
          {n42 + "Eu154.n42", "Eu-154"},
          {n42 + "Am241.n42", "Am-241"},
          {n42 + "Bgnd.n42", "K-40"},
          {std::string(VANTOREL_FIXTURES) + "/spe/1110C NAA cave background May 2017.spe", "K-40"},
          {std::string(VANTOREL_FIXTURES) + "/chn/1110C NAA cave background May 2017.CHN", "K-40"}};
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Case> cases;
  bool detail = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const size_t colon = arg.rfind(':');
    if (arg == "--detail") detail = true;
    if (arg.rfind("--", 0) == 0 || colon == std::string::npos) continue;  // another program's options
    cases.push_back({arg.substr(0, colon), arg.substr(colon + 1)});
  }
  if (cases.empty()) cases = DefaultCases();
  if (BenchSmokeRun()) cases.resize(1);
  InstallUpcalls();
  // The Messages pane's lines and the message boxes a load posts stay in a recording host, so the
  // output holds the ranks alone.
  platform::ScriptedHost quietHost;
  platform::HostServices* const consoleHost = platform::SetHost(&quietHost);
  int telvaFirst = 0, merixTop3 = 0, notLoaded = 0;
  for (const Case& c : cases) {
    ResetAllStores();
    // The plot box and its axes as the main window sets them: the finder's filters read the
    // plot's copy of the counts, which a load fills only once the plot has a box.
    InitPlotBox(10, 10, 610, 410, 0);
    g_DataFolder = std::string(VANTOREL_NUCLIDE_DATA_DIR) + "/";
    g_GammaLineView = nuclides::PeakGammaLineView();  // as the program's start wires it
    if (!ReadLib3Library()) {
      std::printf("the identification library was not read from %s\n", g_DataFolder.c_str());
      platform::SetHost(consoleHost);
      return 1;
    }
    OpenFileAt(c.path);
    std::printf("%s\n", c.path.c_str());
    if (g_SpectrumLoaded != 1) {
      std::printf("  not loaded\n");
      ++notLoaded;
      continue;
    }
    g_Busy = 1;  // no undo steps
    const std::set<std::string> accepted = Accepted(c.nuclide);
    const auto start = std::chrono::steady_clock::now();
    nuclides::OnTelvaAnalysis();
    const int telva = Rank(accepted);
    const std::string telvaTop = Top(4);
    const double telvaScore = ScoreOf(accepted);
    if (detail) {
      // Where the finder began its search (the end of the threshold region it read from the
      // spectrum's shape): no peak below it is handed over.
      std::printf("    search start: ch %d  %.1f keV\n", g_ContinuumStartChannel, ChannelToEnergy(g_ContinuumStartChannel));
      PrintPeaks();
      for (const std::string& name : EntriesToExplain(telva, c.nuclide)) PrintScoring(name);
    }
    nuclides::OnMerixAnalysis();
    const int merix = Rank(accepted);
    const double merixScore = ScoreOf(accepted);
    if (detail && (merix < 1 || merix > 3)) {
      std::printf("    merix: %s\n", Top(merix > 0 ? merix : 6).c_str());
      for (const std::string& name : EntriesToExplain(merix, c.nuclide)) PrintLineTableMatches(name);
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const int type = g_DetectorTypeIndex;
    std::printf("  type %s; FWHM %.4g, %.4g, %.4g; %d peaks\n",
                type >= 0 && type < nuclides::kDetectorTypeCount ? nuclides::kDetectorTypeCaptions[type] : "?",
                g_IdentFwhmCoeffs[0], g_IdentFwhmCoeffs[1], g_IdentFwhmCoeffs[2], g_IdentPeaks.count);
    std::printf("  %s: telva rank %d score %.3g (%s), merix rank %d score %.3g (%s); %.1f ms\n", c.nuclide.c_str(),
                telva, telvaScore, telvaTop.c_str(), merix, merixScore, Top(4).c_str(), ms);
    telvaFirst += telva == 1 ? 1 : 0;
    merixTop3 += merix >= 1 && merix <= 3 ? 1 : 0;
  }
  ResetAllStores();
  platform::SetHost(consoleHost);
  std::printf("telva first: %d of %zu; merix top 3: %d of %zu\n", telvaFirst, cases.size(), merixTop3, cases.size());
  return notLoaded == 0 ? 0 : 1;
}
