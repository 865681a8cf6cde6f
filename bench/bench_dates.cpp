// A logger's million readings, one a second from 2020-01-01T00:00:00, read from the file and
// opened in the window; beside them the same readings with x as the days since the first day, a
// file of plain numbers. peers.py times pandas.read_csv(…, parse_dates=[0]) on the dated file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/bench_csv.h"
#include "bench/window_open.h"
#include "io/data_file.h"

namespace {

constexpr int kLines = 1000000;

double Reading(int i) {
  return 12.5 + (i % 997) * 0.01 - (i % 89) * 0.05;
}

// Written once per results folder.
std::string DatedCsv() {
  return WriteResultsFileOnce("dated_1e6.csv", [](std::FILE* f) {
    std::fprintf(f, "zeit,wert\n");
    for (int i = 0; i < kLines; ++i)
      std::fprintf(f, "2020-01-%02dT%02d:%02d:%02d,%.4g\n", 1 + i / 86400, i / 3600 % 24,
                   i / 60 % 60, i % 60, Reading(i));
  });
}

std::string DaysCsv() {
  return WriteResultsFileOnce("dated_1e6_days.csv", [](std::FILE* f) {
    std::fprintf(f, "tage,wert\n");
    for (int i = 0; i < kLines; ++i) std::fprintf(f, "%.17g,%.4g\n", i / 86400.0, Reading(i));
  });
}

void Read(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    const DataFileResult file = ReadDataFile(path);
    if (file.points.size() != std::size_t(kLines)) {
      state.SkipWithError(file.error.c_str());
      return;
    }
    benchmark::DoNotOptimize(file.points.data());
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_ReadDatedCsv(benchmark::State& state) {
  Read(state, DatedCsv());
}
BENCHMARK(BM_ReadDatedCsv)->Unit(benchmark::kMillisecond);

void BM_ReadDaysCsv(benchmark::State& state) {
  Read(state, DaysCsv());
}
BENCHMARK(BM_ReadDaysCsv)->Unit(benchmark::kMillisecond);

// From the file name to the painted chart, on the date axis or on numbers.
void BM_OpenDatedInWindow(benchmark::State& state) {
  TimeOpenInWindow(state, DatedCsv(), kLines);
}
BENCHMARK(BM_OpenDatedInWindow)->Unit(benchmark::kMillisecond);

void BM_OpenDaysInWindow(benchmark::State& state) {
  TimeOpenInWindow(state, DaysCsv(), kLines);
}
BENCHMARK(BM_OpenDaysInWindow)->Unit(benchmark::kMillisecond);

}  // namespace
