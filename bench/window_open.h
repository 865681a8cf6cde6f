#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <string>

#include "app/frm_main.h"
#include "bench/offscreen_app.h"

// From the file name to the painted chart: the window reads the file, replaces the points and
// marks, sets the axes and paints, then Qt shows the picture. `lines`: the file's points.
inline void TimeOpenInWindow(benchmark::State& state, const std::string& path, long lines) {
  StartOffscreenApplication();
  TFrmMain window;
  window.show();
  QApplication::processEvents();
  for (auto _ : state) {
    window.OpenDataFile(path);
    QApplication::processEvents();
    benchmark::DoNotOptimize(window.Stats1.NumPoints());
  }
  state.SetItemsProcessed(state.iterations() * lines);
}
