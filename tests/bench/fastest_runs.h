// The fastest repetition of each benchmark in processor time, for the
// ratios: on a shared machine the wall clock and the slower repetitions
// measure the neighbours' load, not the code. With repetitions only their
// statistics are shown.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

inline double fastest(const std::vector<double>& times) {
  return *std::min_element(times.begin(), times.end());
}

class FastestRunReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> shown;
    for (const Run& run : runs) {
      if (run.error_occurred) ++failed;
      if (run.run_type == Run::RT_Aggregate || run.repetitions <= 1)
        shown.push_back(run);
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      const double t = run.GetAdjustedCPUTime();
      auto [it, added] = times.emplace(run.run_name.function_name, t);
      if (!added && t < it->second) it->second = t;
    }
    if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
  }
  std::map<std::string, double> times;
  int failed = 0;
};
