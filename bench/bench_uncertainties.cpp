// A lab file of a million readings with their uncertainties, from its name to the weighted fit
// and its report, as `ravelon --fit MODEL FILE --stats` does it; peers.py times numpy.polyfit
// with w = 1/dy and scipy's curve_fit with sigma = dy on the same file.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "app_core/curve_sampling.h"
#include "app_core/fit_analysis.h"
#include "app_core/model_table.h"
#include "bench/bench_csv.h"
#include "fit/rovav_aza.h"
#include "io/data_file.h"

namespace {

// t, signal, dsignal: a slow decay, each reading with its own uncertainty (0.05 to 0.5) and
// scattered by it. Written once per results folder.
std::string UncertainCsv() {
  return WriteResultsFileOnce("uncertain_1e6.csv", [](std::FILE* f) {
    std::fprintf(f, "t,signal,dsignal\n");
    unsigned state = 4711;
    for (int i = 0; i < 1000000; ++i) {
      state = state * 1664525u + 1013904223u;
      const double t = (i + 1) * 0.001;  // above 0: the exponential refuses x ≤ 0
      const double dy = 0.05 + 0.45 * (state >> 8) / 16777216.0;
      state = state * 1664525u + 1013904223u;
      const double noise = ((state >> 8) / 16777216.0 - 0.5) * 2 * dy;
      std::fprintf(f, "%.10g,%.10g,%.4g\n", t, 3 * std::exp(-t / 800) + 1 + noise, dy);
    }
  });
}

// The file read (its dy column found by the header), the store filled and the model fitted.
void ReadAndFit(benchmark::State& state, const ModelChoice& model, bool withReport) {
  const std::string path = UncertainCsv();
  ColumnChoice columns;
  columns.findDy = true;
  const ModelRow row(model);
  for (auto _ : state) {
    const DataFileResult file = ReadDataFile(path, columns);
    if (!file.Ok() || file.dy.empty()) {
      state.SkipWithError("the file was not read with its dy");
      return;
    }
    TRovavAza store;
    store.AddPoints(file.points, file.dy);
    if (withReport) {
      const CurveSampling samples(0, 1000);
      const FitAnalysis a = AnalyseFit(store, file.points, row, 0.95, false, samples, false);
      benchmark::DoNotOptimize(a.report.rss);
    } else {
      const ModelFit fit = FitOrThrow(row, store);
      benchmark::DoNotOptimize(fit.P[0]);
    }
  }
  state.SetItemsProcessed(state.iterations() * 1000000);
}

void BM_ReadAndFitWithDyLine(benchmark::State& state) {
  ReadAndFit(state, {ModelKind::Lin}, false);
}
BENCHMARK(BM_ReadAndFitWithDyLine)->Unit(benchmark::kMillisecond);

void BM_ReadAndFitWithDyExponential(benchmark::State& state) {
  ReadAndFit(state, {ModelKind::Expon}, false);
}
BENCHMARK(BM_ReadAndFitWithDyExponential)->Unit(benchmark::kMillisecond);

void BM_ReadAndFitWithDyLineReport(benchmark::State& state) {
  ReadAndFit(state, {ModelKind::Lin}, true);
}
BENCHMARK(BM_ReadAndFitWithDyLineReport)->Unit(benchmark::kMillisecond);

}  // namespace
