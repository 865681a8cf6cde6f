/*
 * Times opening the million-line plain CSV in the main window through to its painted chart.
 */
#include <benchmark/benchmark.h>

#include "bench/bench_csv.h"
#include "bench/window_open.h"

namespace {

void BM_OpenInWindow(benchmark::State& state) {
  TimeOpenInWindow(state, BenchCsv(), 1000000);
}
BENCHMARK(BM_OpenInWindow)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
