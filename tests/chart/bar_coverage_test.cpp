#include "chart/bar_coverage.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "tests/fit/failing_allocation.h"
#include "tests/support/recording_canvas.h"

using test_support::Segment;

namespace {

struct Bar {
  int x, top, bottom;
};

// What one gathered run draws: each segment one step beyond its last pixel, lines first.
std::vector<Segment> Drawn(BarCoverage& bars, int cap, const std::vector<Bar>& run) {
  for (const Bar& b : run) bars.Add(b.x, b.top, b.bottom);
  test_support::RecordingCanvas canvas;
  bars.Draw(canvas, cap);
  return test_support::Segments(canvas.Calls());
}

// An area of whole 64-bit words both ways, so that runs end on a word's last bit and on the
// table's; bars overlapping, touching, apart, and cut by every edge.
TEST(BarCoverage, DrawsTheLongestSegmentsOfTheUnionClippedToTheArea) {
  BarCoverage bars;
  bars.Track(10, 20, 138, 84);  // columns 10..137, rows 20..83
  ASSERT_TRUE(bars.Ready());
  struct Case {
    const char* what;
    int cap;
    std::vector<Bar> run;
    std::vector<Segment> drawn;
  };
  const Case cases[] = {
      {"a whole column, its caps cut on the left",
       2,
       {{10, 20, 83}},
       {{10, 20, 10, 84, 0}, {10, 20, 13, 20, 0}, {10, 83, 13, 83, 0}}},
      {"beyond every edge: only what lies inside, caps reaching in from beside it",
       6,
       {{137, 0, 200}, {5, 30, 40}, {60, 84, 90}, {-100, 30, 40}, {140, 50, 50}},
       {{137, 20, 137, 84, 0}, {10, 30, 12, 30, 0}, {10, 40, 12, 40, 0}, {134, 50, 138, 50, 0}}},
      {"overlapping and touching bars in a column are one line",
       2,
       {{70, 30, 40}, {70, 41, 50}, {70, 35, 45}, {76, 60, 62}},
       {{70, 30, 70, 51, 0},
        {76, 60, 76, 63, 0},
        {68, 30, 73, 30, 0},
        {68, 35, 73, 35, 0},
        {68, 40, 73, 40, 0},
        {68, 41, 73, 41, 0},
        {68, 45, 73, 45, 0},
        {68, 50, 73, 50, 0},
        {74, 60, 79, 60, 0},
        {74, 62, 79, 62, 0}}},
      {"caps of neighbours join across a word's end; bars on the last row",
       2,
       {{72, 83, 83}, {76, 83, 83}},
       {{72, 83, 72, 84, 0}, {76, 83, 76, 84, 0}, {70, 83, 79, 83, 0}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Drawn(bars, c.cap, c.run), c.drawn) << c.what;
  // Each run starts empty.
  EXPECT_TRUE(Drawn(bars, 2, {}).empty());
}

// An absurd area, or tables the allocator refuses, is not tracked: the caller draws each bar.
TEST(BarCoverage, AnAbsurdOrUnallocatableAreaIsNotTracked) {
  const int big = std::numeric_limits<int>::max();
  BarCoverage bars;
  bars.Track(-big, -big, big, big);
  EXPECT_FALSE(bars.Ready());
  bars.Track(0, 0, 2'000'000'000, 400);
  EXPECT_FALSE(bars.Ready());
  bars.Track(0, 0, 1000, 1000);
  bool threw = false, ready = true;
  {
    FailNextAllocation fail(1000 * 1000 / 8);
    try {
      ready = bars.Ready();
    } catch (...) {
      threw = true;
    }
  }
  EXPECT_FALSE(threw);
  EXPECT_FALSE(ready);
  // Memory back: the next run gathers again.
  EXPECT_TRUE(bars.Ready());
}

}  // namespace
