// The main of every timed benchmark program: the benchmark library's own, and in a smoke run
// (BenchSmoke.h) the cases the filter selects narrowed to the first case of each benchmark, each
// run for one iteration (or the iterations it fixes itself).
#include <benchmark/benchmark.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BenchSmoke.h"

namespace {

// A case's name without its arguments: "BM_Append/100/real_time" and "BM_Append/5000/real_time"
// are the same benchmark, "Convert/quadratic" and "Convert/table" are not.  An argument is a number,
// or a named one ("records:100").
std::string BenchmarkOf(const std::string& name) {
  std::string kept;
  std::istringstream parts(name);
  std::string part;
  while (std::getline(parts, part, '/')) {
    const std::string value = part.substr(part.find(':') + 1);
    const bool argument = !value.empty() && value.find_first_not_of("-0123456789.") == std::string::npos;
    if (!argument) kept += "/" + part;
  }
  return kept;
}

std::string Escaped(const std::string& name) {
  std::string out;
  for (char c : name) {
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

// Sets the library's flags as if they had been given on the command line.
void SetFlags(char* program, std::vector<std::string> flags) {
  std::vector<char*> argv{program};
  for (std::string& flag : flags) argv.push_back(flag.data());
  int argc = static_cast<int>(argv.size());
  benchmark::Initialize(&argc, argv.data());
}

// The names of the cases the current filter selects, in the order they were registered.
std::vector<std::string> ListedCases(char* program) {
  std::ostringstream listed, errors;
  benchmark::ConsoleReporter lister;
  lister.SetOutputStream(&listed);
  lister.SetErrorStream(&errors);
  SetFlags(program, {"--benchmark_list_tests=true"});
  benchmark::RunSpecifiedBenchmarks(&lister);
  SetFlags(program, {"--benchmark_list_tests=false"});
  std::vector<std::string> names;
  std::istringstream lines(listed.str());
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) names.push_back(line);
  return names;
}

// Keeps the first case of each benchmark and one iteration per case.
void NarrowToSmokeCases(char* program) {
  std::set<std::string> seen;
  std::string filter;
  for (const std::string& name : ListedCases(program)) {
    if (!seen.insert(BenchmarkOf(name)).second) continue;
    filter += (filter.empty() ? "" : "|") + Escaped(name);
  }
  if (filter.empty()) return;  // nothing selected: the run says so
  benchmark::SetBenchmarkFilter("^(" + filter + ")$");
  SetFlags(program, {"--benchmark_min_time=0"});
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (BenchSmokeRun()) NarrowToSmokeCases(argv[0]);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
