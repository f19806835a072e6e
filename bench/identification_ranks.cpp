// Ranks on real spectra: each file loaded as a user opens it, the detector type left as the
// program chose it, both analyses pressed, and the place of the file's source in each list.
// A plain program (not a timed benchmark loop): give FILE:NUCLIDE pairs, or --samples FOLDER to
// walk a folder of real files and take every one whose source is known (below), or none for the
// sample files of the fixtures (in a smoke run the first alone).  The table ends with the counts the
// two analyses are judged by; the exit status is 1 when a file did not load.  Each row ends with
// the class the finder chose and whether a plutonium entry stands in a first three.
// Changed copies of the same spectra, so that a rule tuned on the files is judged on spectra it
// was not tuned on: `--thin N` keeps each count with chance 1/N (`--seed S` for another draw than
// the fixed one), a Poisson spectrum of an Nth of the time; `--gain F` moves every count to F times
// its channel with the calibration kept, as a detector whose gain drifted; `--broaden` takes the
// HPGe and LaBr3 spectra alone, spreads them to a NaI detector's resolution and sets the NaI type.
// bench/identification_series.py runs the whole set and counts it series by series.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BenchSmoke.h"
#include "calibration/EnergyConversion.h"
#include "nuclides/DetectorModel.h"
#include "nuclides/DetectorSettings.h"
#include "nuclides/GammaLineTable.h"
#include "nuclides/IdentAnalysisRun.h"
#include "nuclides/IdentScoring.h"
#include "nuclides/LibraryReaders.h"
#include "peaks/DetectorClass.h"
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
#include "stores/PlotStores.h"
#include "stores/Stores.h"

namespace {

struct Case {
  std::string path;
  std::string source;  // as the table shows it: a nuclide, several joined by "/", or "background"
  std::set<std::string> accepted;
};

// A chain is named by its head: any member counts as finding the source.
std::set<std::string> Accepted(const std::string& nuclide) {
  if (nuclide == "Th-232")
    return {"Th-232", "Ra-228", "Ac-228", "Th-228", "Ra-224", "Rn-220", "Po-216", "Pb-212", "Bi-212", "Po-212", "Tl-208"};
  if (nuclide == "Ra-226")
    return {"Ra-226", "Rn-222", "Po-218", "Pb-214", "Bi-214", "Po-214", "Pb-210", "Bi-210", "Po-210"};
  return {nuclide};
}

Case MakeCase(const std::string& path, const std::string& source) {
  Case c{path, source, {}};
  // A background spectrum is found when the potassium in it is named.
  const std::string name = source == "background" ? "K-40" : source;
  for (size_t start = 0; start <= name.size();) {
    const size_t slash = std::min(name.find('/', start), name.size());
    const std::set<std::string> members = Accepted(name.substr(start, slash - start));
    c.accepted.insert(members.begin(), members.end());
    start = slash + 1;
  }
  return c;
}

bool IsLibraryEntry(const std::string& name) {
  for (const auto& entry : g_Lib3Nuclides)
    if (entry.name == name) return true;
  return false;
}

// The source a real file states itself, "" when it states none (such a file is left out: its
// source would be a guess).  A measurement series names the nuclide in each file's name
// ("..._Ba133_{100uCi}...", "..._M001_Cs137"); a background says so in its name; an N42 2011 file
// of an identifier carries the instrument's own result (every NuclideName but "Unknown").
std::string StatedSource(const std::filesystem::path& file) {
  const std::string stem = file.stem().string();
  static const std::regex inName("(^|[_ ])([A-Z][a-z]?)([0-9]{1,3}m?)(?=[_. {]|$)");
  for (std::sregex_iterator m(stem.begin(), stem.end(), inName), end; m != end; ++m) {
    const std::string nuclide = (*m)[2].str() + "-" + (*m)[3].str();
    if (IsLibraryEntry(nuclide)) return nuclide;
  }
  std::string lower = stem;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
  if (lower.find("background") != std::string::npos || lower.find("bgnd") != std::string::npos) return "background";
  const std::string ext = file.extension().string();
  if (ext != ".n42" && ext != ".xml") return "";
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  static const std::regex result("<NuclideName>\\s*([^<\\s]+)\\s*</NuclideName>");
  std::set<std::string> named;
  for (std::sregex_iterator m(text.begin(), text.end(), result), end; m != end; ++m)
    if ((*m)[1].str() != "Unknown" && IsLibraryEntry((*m)[1].str())) named.insert((*m)[1].str());
  std::string source;
  for (const std::string& n : named) source += (source.empty() ? "" : "/") + n;
  return source;
}

// Every file under the folder whose source is known, in path order.
std::vector<Case> SampleCases(const std::string& folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& item : std::filesystem::recursive_directory_iterator(folder))
    if (item.is_regular_file()) files.push_back(item.path());
  std::sort(files.begin(), files.end());
  std::vector<Case> cases;
  for (const auto& file : files) {
    const std::string source = StatedSource(file);
    if (!source.empty()) cases.push_back(MakeCase(file.string(), source));
  }
  return cases;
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
    std::printf("    peak %2d: ch %7.1f  %7.1f keV  fwhm %5.2f ch  area %9.0f  height %8.1f  fit fwhm %5.2f sigma %6.0f\n", p,
                g_IdentPeaks.centroid[p], g_IdentPeaks.energy[p], g_IdentPeaks.fwhm[p], g_IdentPeaks.area[p],
                g_IdentPeaks.amplitude[p], g_SearchPeaks[p].fwhm, g_SearchPeaks[p].areaSigma);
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
  return {MakeCase(n42 + "Cs137.n42", "Cs-137"),
          MakeCase(n42 + "Co60.n42", "Co-60"),
          MakeCase(n42 + "Th232.n42", "Th-232"),
          MakeCase(n42 + "Ra226.n42", "Ra-226"),
          MakeCase(n42 + "Eu154.n42", "Eu-154"),
          MakeCase(n42 + "Am241.n42", "Am-241"),
          MakeCase(n42 + "Bgnd.n42", "background"),
          MakeCase(std::string(VANTOREL_FIXTURES) + "/spe/1110C NAA cave background May 2017.spe", "background"),
          MakeCase(std::string(VANTOREL_FIXTURES) + "/chn/1110C NAA cave background May 2017.CHN", "background")};
}

// What ranks above the source (all of it up to six names), or the first three when the source is
// not listed.
std::string Above(int rank) {
  if (rank == 1) return "";
  if (rank == 0) return "not listed; first " + Top(3);
  std::string s = Top(std::min(rank - 1, 6));
  if (rank - 1 > 6) s += ", ...";
  return s;
}

// A plutonium entry among the first three.
bool PlutoniumInFirstThree() {
  for (int i = 0; i < g_IdentResults.count && i < 3; ++i)
    if (g_IdentResults.rows[i].name.rfind("Pu-", 0) == 0) return true;
  return false;
}

struct Tally {
  int listed = 0, firstThree = 0, first = 0, plutonium = 0;
  void Add(int rank, bool plutonium) {
    listed += rank > 0;
    firstThree += rank >= 1 && rank <= 3;
    first += rank == 1;
    this->plutonium += plutonium;
  }
};

std::string RankText(int rank) { return rank > 0 ? std::to_string(rank) : "-"; }

// The class the finder settled on under identification (undecided keeps the NaI curve).
const char* ClassText(int detectorClass) {
  switch (detectorClass) {
    case kClassUndecided:
    case kClassNai:
      return "NaI";
    case kClassHpge:
      return "HPGe";
    case kClassLabr:
      return "LaBr";
    case kClassCzt:
      return "CZT";
    default:
      return "?";
  }
}

int ShownChannels() { return std::min(g_PrimaryChannelCount, kPrimaryCountsCapacity - 1); }

void SetCount(int channel, double count) {
  g_PrimaryCounts[channel + 1] = count;
  if (channel < kPlotValueCapacity) g_PlotPrimaryValues[channel] = count;
}

// Keeps each count of the displayed spectrum with chance 1/n.
void ThinCounts(int n, unsigned seed) {
  std::mt19937 random(seed);
  for (int c = 0; c < ShownChannels(); ++c) {
    const double count = g_PrimaryCounts[c + 1];
    if (!(count > 0.0) || count > 2e9) continue;
    std::binomial_distribution<long> keep(static_cast<long>(count), 1.0 / n);
    SetCount(c, static_cast<double>(keep(random)));
  }
}

// Whole counts from shares of counts: each channel takes its share rounded with what the channels
// before it left over, so the sum stays whole and every region keeps its counts within one.
void SetRoundedCounts(const std::vector<double>& shares) {
  double carried = 0.0;
  for (int c = 0; c < static_cast<int>(shares.size()); ++c) {
    const double whole = std::max(0.0, std::round(shares[c] + carried));
    carried += shares[c] - whole;
    SetCount(c, whole);
  }
}

// The detector's gain changed by `factor` while the calibration stayed: the count of channel
// [c, c + 1) lands on [factor c, factor (c + 1)), spread by overlap.  What moves past the last
// channel is lost, as on the instrument.
void ShiftGain(double factor) {
  const int n = ShownChannels();
  std::vector<double> shares(n, 0.0);
  for (int c = 0; c < n; ++c) {
    const double count = g_PrimaryCounts[c + 1], lo = factor * c, hi = factor * (c + 1);
    if (!(count > 0.0)) continue;
    for (int t = static_cast<int>(lo); t < n && t < hi; ++t)
      shares[t] += count * (std::min<double>(t + 1, hi) - std::max<double>(t, lo)) / (hi - lo);
  }
  SetRoundedCounts(shares);
}

// FWHM in keV of a detector whose resolution is `at662` (a fraction) at 662 keV, growing as the
// root of the energy.
double FwhmKev(double at662, double kev) { return at662 * 662.0 * std::sqrt(std::max(kev, 1.0) / 662.0); }

// An HPGe or LaBr3 spectrum seen at the resolution of a NaI detector (7 % at 662 keV): each channel
// is spread by a gaussian of the width the detector lacks, and the detector type becomes NaI as
// the user would set it for such a spectrum.  False (nothing done) for any other detector type.
bool BroadenToNai() {
  double own = 0.0;  // the detector's own resolution at 662 keV
  if (nuclides::DetectorClassOf(g_DetectorTypeIndex) == 2)
    own = 0.03;
  else if (nuclides::DetectorClassOf(g_DetectorTypeIndex) != 0)
    return false;
  const int n = ShownChannels();
  std::vector<double> shares(n, 0.0);
  for (int c = 0; c < n; ++c) {
    const double count = g_PrimaryCounts[c + 1];
    if (!(count > 0.0)) continue;
    const double kev = ChannelToEnergy(c), perChannel = ChannelToEnergy(c + 1) - kev;
    const double nai = FwhmKev(0.07, kev), detector = FwhmKev(own, kev);
    const double sigma = std::sqrt(std::max(nai * nai - detector * detector, 0.0)) / 2.3548 / std::fabs(perChannel);
    if (!(perChannel != 0.0) || !(sigma > 0.3) || !std::isfinite(sigma)) {
      shares[c] += count;
      continue;
    }
    const int reach = static_cast<int>(std::ceil(4.0 * sigma));
    std::vector<double> kernel;
    double sum = 0.0;
    for (int d = -reach; d <= reach; ++d) sum += kernel.emplace_back(std::exp(-0.5 * d * d / (sigma * sigma)));
    for (int d = -reach; d <= reach; ++d)
      if (c + d >= 0 && c + d < n) shares[c + d] += count * kernel[d + reach] / sum;
  }
  SetRoundedCounts(shares);
  nuclides::ChangeDetectorType(3, nullptr);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Case> cases;
  bool detail = false;
  int thin = 1;
  unsigned seed = 20261217u;
  double gain = 1.0;
  bool broaden = false;
  std::string samples;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const size_t colon = arg.rfind(':');
    if (arg == "--detail") detail = true;
    if (arg == "--samples" && i + 1 < argc) samples = argv[++i];
    if (arg == "--thin" && i + 1 < argc) thin = std::max(1, std::atoi(argv[++i]));
    if (arg == "--seed" && i + 1 < argc) seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    if (arg == "--gain" && i + 1 < argc) gain = std::atof(argv[++i]);
    if (arg == "--broaden") broaden = true;
    if (arg.rfind("--", 0) == 0 || colon == std::string::npos) continue;  // another program's options
    cases.push_back(MakeCase(arg.substr(0, colon), arg.substr(colon + 1)));
  }
  InstallUpcalls();
  // The Messages pane's lines and the message boxes a load posts stay in a recording host, so the
  // output holds the ranks alone.
  platform::ScriptedHost quietHost;
  platform::HostServices* const consoleHost = platform::SetHost(&quietHost);
  const auto readLibrary = [] {
    g_DataFolder = std::string(VANTOREL_NUCLIDE_DATA_DIR) + "/";
    if (ReadLib3Library()) return true;
    std::printf("the identification library was not read from %s\n", g_DataFolder.c_str());
    return false;
  };
  if (!samples.empty()) {
    if (!readLibrary()) return platform::SetHost(consoleHost), 1;
    cases = SampleCases(samples);
    if (!samples.empty() && samples.back() != '/') samples += '/';
  }
  if (cases.empty() && samples.empty()) cases = DefaultCases();
  if (BenchSmokeRun()) cases.resize(std::min<size_t>(cases.size(), 1));
  // The source's placing among the spectra the Cs-137, Ba-133, Co-60, Eu-154 and background files
  // hold, where a plutonium entry near the top is a false alarm.
  const std::set<std::string> plutoniumFree = {"Cs-137", "Ba-133", "Co-60", "Eu-154", "background"};
  Tally telvaTally, merixTally;
  int notLoaded = 0, analysed = 0;
  double totalMs = 0.0;
  std::printf("%-72s %-12s %-5s %5s %5s  above (telva | merix)  [class; plutonium]\n", "file", "source", "type",
              "telva", "merix");
  for (const Case& c : cases) {
    ResetAllStores();
    // The plot box and its axes as the main window sets them: the finder's filters read the
    // plot's copy of the counts, which a load fills only once the plot has a box.
    InitPlotBox(10, 10, 610, 410, 0);
    g_GammaLineView = nuclides::PeakGammaLineView();  // as the program's start wires it
    if (!readLibrary()) return platform::SetHost(consoleHost), 1;
    OpenFileAt(c.path);
    const std::string shown = c.path.rfind(samples, 0) == 0 ? c.path.substr(samples.size()) : c.path;
    if (g_SpectrumLoaded != 1) {
      std::printf("%-72s %-12s not loaded\n", shown.c_str(), c.source.c_str());
      ++notLoaded;
      continue;
    }
    g_Busy = 1;  // no undo steps
    if (broaden && !BroadenToNai()) continue;  // only HPGe and LaBr3 spectra have a broadened copy
    if (gain > 0.0 && gain != 1.0) ShiftGain(gain);
    if (thin > 1) ThinCounts(thin, seed);
    const auto start = std::chrono::steady_clock::now();
    nuclides::OnTelvaAnalysis();
    const int detectorClass = g_FinderDetectorClass;
    const int telva = Rank(c.accepted);
    const std::string telvaAbove = Above(telva);
    const bool telvaPlutonium = PlutoniumInFirstThree();
    if (detail) {
      std::printf("%s\n", shown.c_str());
      // Where the finder began its search (the end of the threshold region it read from the
      // spectrum's shape): no peak below it is handed over.
      std::printf("    search start: ch %d  %.1f keV\n", g_ContinuumStartChannel, ChannelToEnergy(g_ContinuumStartChannel));
      PrintPeaks();
      for (const std::string& name : EntriesToExplain(telva, *c.accepted.begin())) PrintScoring(name);
    }
    nuclides::OnMerixAnalysis();
    const int merix = Rank(c.accepted);
    if (detail && (merix < 1 || merix > 3)) {
      std::printf("    merix: %s\n", Top(merix > 0 ? merix : 6).c_str());
      for (const std::string& name : EntriesToExplain(merix, *c.accepted.begin())) PrintLineTableMatches(name);
    }
    totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const int type = g_DetectorTypeIndex;
    std::string caption = type >= 0 && type < nuclides::kDetectorTypeCount ? nuclides::kDetectorTypeCaptions[type] : "?";
    caption = caption.substr(0, caption.find_first_of(" ("));  // "NaI", "HPGe", "LaBr3", "CZT"
    const bool merixPlutonium = PlutoniumInFirstThree();
    // Columns that came later go at the end, so that readers of the older rows still find theirs.
    std::printf("%-72s %-12s %-5s %5s %5s  %s | %s  [%s%s%s]\n", shown.c_str(), c.source.c_str(), caption.c_str(),
                RankText(telva).c_str(), RankText(merix).c_str(), telvaAbove.c_str(), Above(merix).c_str(),
                ClassText(detectorClass), telvaPlutonium ? "; plutonium telva" : "",
                merixPlutonium ? "; plutonium merix" : "");
    ++analysed;
    const bool watched = plutoniumFree.count(c.source) != 0;
    telvaTally.Add(telva, watched && telvaPlutonium);
    merixTally.Add(merix, watched && merixPlutonium);
  }
  ResetAllStores();
  platform::SetHost(consoleHost);
  const int loaded = analysed;
  for (const auto& [name, t] : {std::pair<const char*, const Tally&>{"telva", telvaTally}, {"merix", merixTally}})
    std::printf("%s: of %d spectra the source listed in %d, in the first three in %d, first in %d; plutonium in the "
                "first three of %d Cs-137, Ba-133, Co-60, Eu-154 or background spectra\n",
                name, loaded, t.listed, t.firstThree, t.first, t.plutonium);
  std::printf("not loaded: %d; both analyses %.1f ms a spectrum\n", notLoaded, loaded > 0 ? totalMs / loaded : 0.0);
  return notLoaded == 0 ? 0 : 1;
}
