/*
 * Tests TRovavAza, a point store that keeps (x, y) pairs in a two-column table and keeps running
 * sums in long double. Some sums take a point only when its reciprocal or logarithm exists. Each
 * test builds its own store, adds points one at a time through AddPoint or in bulk through
 * AddPoints, and checks NumPoints, MinX, Sums, flags and table cells against values computed here.
 * Flags stay set until ClearData. A failed allocation or a refused batch must leave the store
 * unchanged, and bulk and single adds must agree bit for bit.
 */
#include "fit/rovav_aza.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "fit/kovix_errors.h"
#include "tests/fit/failing_allocation.h"

namespace {

using L = long double;

// Packs the three flags into bits 1, 2 and 4 so a whole flag set is checked with one EXPECT_EQ;
// for example, the point (0, 0) sets all three, giving 1 | 2 | 4 = 7.
unsigned FlagBits(const TRovavAza& s) {
  return (s.HasFlag(TDataFlag::XNotPositive) ? 1u : 0u) |
         (s.HasFlag(TDataFlag::YNotPositive) ? 2u : 0u) |
         (s.HasFlag(TDataFlag::YNearZero) ? 4u : 0u);
}
constexpr unsigned kXNotPos = 1, kYNotPos = 2, kYNearZero = 4;

// The run-time logarithm, as the store computes it (a folded constant may round differently).
L Ln(L v) {
  // Reading through volatile keeps the compiler from evaluating std::log of a literal at compile
  // time, so the expected value is rounded the same way as the store's.
  volatile L copy = v;
  return std::log(static_cast<L>(copy));
}

TEST(TRovavAza, StartsEmpty) {
  TRovavAza s;
  EXPECT_EQ(s.NumPoints(), 0);
  // 1.7e308 is the MinX reported while the store holds no points.
  EXPECT_EQ(s.MinX(), 1.7e308);
  EXPECT_EQ(s.Sums(), RunningSums{});
  EXPECT_TRUE(s.DataFlags().Empty());
  EXPECT_EQ(s.SmoothingFactor(), 0.5);
  EXPECT_FALSE(s.SplineValid());
  EXPECT_EQ(s.SplineFitQuality(), 0.0);
  EXPECT_EQ(s.PointTable().NrOfColumns(), 2);
  // A new store already has 1000 rows of zeros, although it counts no points.
  EXPECT_EQ(s.PointTable().NrOfRows(), 1000);
}

TEST(TRovavAza, KeepsPointsInInputOrderWithMinXAndSums) {
  TRovavAza s;
  s.AddPoint(3, 1);
  s.AddPoint(1, 2);
  s.AddPoint(2, 5);
  EXPECT_EQ(s.NumPoints(), 3);
  EXPECT_EQ(s.MinX(), 1);
  // Rows are 1-based, with x in column 1 and y in column 2, and points keep their input order with
  // no sorting.
  const double expected[3][2] = {{3, 1}, {1, 2}, {2, 5}};
  for (int r = 1; r <= 3; ++r) {
    EXPECT_EQ(s.PointTable().Elem(1, r), expected[r - 1][0]);
    EXPECT_EQ(s.PointTable().Elem(2, r), expected[r - 1][1]);
  }
  // Row 4 was never written, so it still holds zero.
  EXPECT_EQ(s.PointTable().Elem(1, 4), 0.0);
  const RunningSums& sum = s.Sums();
  EXPECT_EQ(sum.SumX, 6);
  EXPECT_EQ(sum.SumY, 8);
  EXPECT_EQ(sum.SumX2, 14);
  EXPECT_EQ(sum.SumY2, 30);
  // 1/1 + 1/2 + 1/5, summed in long double.
  EXPECT_EQ(sum.SumRecY, 1 + 0.5L + 0.2L);
  EXPECT_EQ(sum.SumLnX, Ln(3) + Ln(1) + Ln(2));
  EXPECT_EQ(sum.SumXLnY, Ln(1) * 3 + Ln(2) * 1 + Ln(5) * 2);
  EXPECT_TRUE(s.DataFlags().Empty());
}

// One point into an empty store: which flags it sets and which conditional sums take it.
TEST(TRovavAza, EachPointFeedsOnlyTheSumsItHasAValueFor) {
  // flags is the expected FlagBits value, and each bool says whether that group of sums takes the
  // point: reciprocal for the 1/y terms, ln_x and ln_y for the log terms, and ln_x_over_y for ln x
  // / y. For example, y = 1e-31 skips the 1/y terms but still feeds ln y.
  struct Case {
    double x, y;
    unsigned flags;
    bool reciprocal, ln_x, ln_x_over_y, ln_y;
  } cases[] = {
      {2, 3, 0, true, true, true, true},
      {0, 5, kXNotPos, true, false, false, true},
      {-1, 2, kXNotPos, true, false, false, true},
      {2, 0, kYNearZero | kYNotPos, false, true, false, false},
      {2, 1e-31, kYNearZero, false, true, true, true},
      {2, -3, kYNotPos, true, true, true, false},
      {-2, -1e-31, kXNotPos | kYNotPos | kYNearZero, false, false, false, false},
      {0, 0, kXNotPos | kYNotPos | kYNearZero, false, false, false, false},
      // The limit is the extended 1e-30, just below the double nearest to 1e-30.
      {2, 1e-30, 0, true, true, true, true},
      {2, -1e-30, kYNotPos, true, true, true, false},
      {2, static_cast<double>(1e-30L) / 2, kYNearZero, false, true, true, true},
      {1e-300, 4, 0, true, true, true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "(" << k.x << ", " << k.y << ")");
    TRovavAza s;
    s.AddPoint(k.x, k.y);
    EXPECT_EQ(FlagBits(s), k.flags);

    // Expected sums are formed in long double from the double inputs, as the store forms them.
    const L x = k.x, y = k.y;
    // A skipped group must add exactly zero, not just a small or NaN value.
    const L ln_x = k.ln_x ? Ln(x) : 0;
    const L ln_y = k.ln_y ? Ln(y) : 0;
    const RunningSums& sum = s.Sums();
    EXPECT_EQ(sum.SumX, x);
    EXPECT_EQ(sum.SumY, y);
    EXPECT_EQ(sum.SumX2, x * x);
    EXPECT_EQ(sum.SumY2, y * y);
    EXPECT_EQ(sum.SumRecY, k.reciprocal ? 1 / y : 0);
    EXPECT_EQ(sum.SumRecY2, k.reciprocal ? 1 / (y * y) : 0);
    EXPECT_EQ(sum.SumXRecY, k.reciprocal ? x / y : 0);
    EXPECT_EQ(sum.SumLnX, ln_x);
    EXPECT_EQ(sum.SumLnX2, ln_x * ln_x);
    // When x is not positive, ln_x is 0 here, so y * ln x must also stay zero.
    EXPECT_EQ(sum.SumYLnX, ln_x * y);
    EXPECT_EQ(sum.SumLnXRecY, k.ln_x_over_y ? ln_x / y : 0);
    EXPECT_EQ(sum.SumLnY, ln_y);
    EXPECT_EQ(sum.SumLnY2, ln_y * ln_y);
    EXPECT_EQ(sum.SumXLnY, ln_y * x);
  }
}

TEST(TRovavAza, SumsAreAccumulatedInExtendedPrecision) {
  TRovavAza s;
  // 2^60 + 1 rounds back to 2^60 in a double, so the sum would end at 0 instead of 1.
  const double big = std::ldexp(1.0, 60);  // big + 1 needs more than a double's 53 bits
  s.AddPoint(big, 1);
  s.AddPoint(1, 1);
  s.AddPoint(-big, 1);
  EXPECT_EQ(s.Sums().SumX, 1);
}

TEST(TRovavAza, ExcludedPointsRaiseNoFloatingPointFlags) {
  TRovavAza s;
  // Flags are cleared first, so any flag raised below comes from these AddPoint calls.
  std::feclearexcept(FE_ALL_EXCEPT);
  s.AddPoint(0, 0);
  s.AddPoint(-1, -1);
  s.AddPoint(2, 0);
  s.AddPoint(0, 1e-31);
  s.AddPoint(-3, 4);
  // The store must skip log(0), log of a negative number and 1/0 rather than compute them and
  // throw the result away.
  EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), 0);
  EXPECT_EQ(FlagBits(s), kXNotPos | kYNotPos | kYNearZero);
}

TEST(TRovavAza, FlagsStayUntilClearData) {
  TRovavAza s;
  s.AddPoint(0, 1);
  s.AddPoint(5, 5);
  // The flags are ORed across points: the later good point (5, 5) does not clear XNotPositive.
  EXPECT_EQ(FlagBits(s), kXNotPos);
  s.AddPoint(5, -5);
  EXPECT_EQ(FlagBits(s), kXNotPos | kYNotPos);
  s.ClearData();
  EXPECT_TRUE(s.DataFlags().Empty());
  s.AddPoint(5, 5);
  EXPECT_TRUE(s.DataFlags().Empty());
}

TEST(TRovavAza, MinXIsTheSmallestXSinceTheLastClear) {
  TRovavAza s;
  // 1.75e308 is above the empty value, so the minimum stays at 1.7e308.
  s.AddPoint(1.75e308, 1);  // above the empty value: the empty value stays
  EXPECT_EQ(s.MinX(), 1.7e308);
  s.AddPoint(4, 1);
  s.AddPoint(-2, 1);
  s.AddPoint(3, 1);
  EXPECT_EQ(s.MinX(), -2);
  s.ClearData();
  EXPECT_EQ(s.MinX(), 1.7e308);
  s.AddPoint(7, 1);
  EXPECT_EQ(s.MinX(), 7);
}

TEST(TRovavAza, TableGrowsBy1000RowsKeepingThePoints) {
  TRovavAza s;
  // 1000 points exactly fill the first block, and the 1001st point forces growth to 2000 rows.
  for (int i = 1; i <= 1000; ++i) s.AddPoint(i, -i);
  EXPECT_EQ(s.PointTable().NrOfRows(), 1000);
  s.AddPoint(1001, -1001);
  EXPECT_EQ(s.PointTable().NrOfRows(), 2000);
  EXPECT_EQ(s.PointTable().NrOfColumns(), 2);
  EXPECT_EQ(s.NumPoints(), 1001);
  bool kept = true;
  for (int i = 1; i <= 1001; ++i) {
    kept = kept && s.PointTable().Elem(1, i) == i && s.PointTable().Elem(2, i) == -i;
  }
  EXPECT_TRUE(kept);
  EXPECT_EQ(s.PointTable().Elem(1, 1002), 0.0);
}

// A file's points go in with one call; the store must end exactly as after single adds.
// (Points with x <= 0, y = 0 and tiny y exercise every guarded term.)
// A store holds a dy for every point or for none; what it refuses changes nothing.
TEST(TRovavAza, UncertaintiesForEveryPointOrNone) {
  const std::vector<DataPoint> points = {{1, 2}, {2, 3}, {3, 5}};
  const std::vector<double> dy = {0.1, 0.2, 0.3};
  TRovavAza store;
  store.AddPoints(points, dy);
  EXPECT_TRUE(store.HasUncertainties());
  EXPECT_EQ(std::vector<double>(store.Uncertainties().begin(), store.Uncertainties().end()), dy);
  // Once the store holds dy values, adds without dy throw, and the point count stays at 3.
  EXPECT_THROW(store.AddPoint(4, 4), EKovixMath2Error);
  EXPECT_THROW(store.AddPoints(points), EKovixMath2Error);
  EXPECT_EQ(store.NumPoints(), 3);
  store.AddPoints(points, dy);
  EXPECT_EQ(store.Uncertainties().size(), 6u);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Zero, negative, NaN and infinite dy are each refused for the whole batch, including its valid
  // first point.
  for (const double bad : {0.0, -1.0, nan, std::numeric_limits<double>::infinity()}) {
    EXPECT_THROW(store.AddPoints(points, std::vector<double>{0.1, bad, 0.1}), EKovixMath2Error);
    EXPECT_EQ(store.NumPoints(), 6);
  }
  // A dy list shorter than the point list is refused.
  EXPECT_THROW(store.AddPoints(points, std::vector<double>{0.1}), EKovixMath2Error);
  store.ClearData();
  EXPECT_FALSE(store.HasUncertainties());
  store.AddPoints(points);
  // A store that holds no dy refuses a batch that brings dy.
  EXPECT_THROW(store.AddPoints(points, dy), EKovixMath2Error);
  EXPECT_EQ(store.NumPoints(), 3);
}

TEST(TRovavAza, AddPointsEqualsAddingOneByOne) {
  std::vector<DataPoint> points;
  // x steps by 0.37 through negatives and exactly 0 (when i % 11 == 3), and y is 0 every 13th
  // point and otherwise small or negative, so every guarded sum is hit.
  for (int i = 0; i < 2345; ++i)
    points.push_back({(i % 11 - 3) * 0.37, i % 13 == 0 ? 0.0 : (i % 7 - 2) * 1.5e-3});
  // The bulk add starts on an empty table, one row short of full, and exactly full, so growth
  // happens at different offsets inside AddPoints; 2345 points end in 3000 rows.
  for (const std::size_t before : {std::size_t(0), std::size_t(999), std::size_t(1000)}) {
    TRovavAza bulk, single;
    for (std::size_t i = 0; i < before; ++i) {
      bulk.AddPoint(points[i].x, points[i].y);
      single.AddPoint(points[i].x, points[i].y);
    }
    bulk.AddPoints(std::span(points).subspan(before));
    // Reading the sums between adds brings the deferred ones up to date in steps; the result
    // must not depend on when they are read.
    for (std::size_t i = before; i < points.size(); ++i) {
      single.AddPoint(points[i].x, points[i].y);
      // Reading the sums only at every seventh index spreads the deferred updates over uneven
      // steps.
      if (i % 7 == 0) (void)single.Sums();
    }
    EXPECT_EQ(bulk.NumPoints(), single.NumPoints());
    EXPECT_EQ(bulk.Sums(), single.Sums());
    EXPECT_EQ(FlagBits(bulk), FlagBits(single));
    EXPECT_EQ(bulk.MinX(), single.MinX());
    ASSERT_EQ(bulk.PointTable().NrOfRows(), single.PointTable().NrOfRows());
    bool same = true;
    for (int r = 1; r <= bulk.PointTable().NrOfRows(); ++r)
      for (int c = 1; c <= 2; ++c)
        same = same && bulk.PointTable().Elem(c, r) == single.PointTable().Elem(c, r);
    EXPECT_TRUE(same);
    double k1, d1, q1, k2, d2, q2;
    // Fits computed from identical sums and tables must give identical slope and quality.
    bulk.CalcLinFit(k1, d1, q1);
    single.CalcLinFit(k2, d2, q2);
    EXPECT_EQ(k1, k2);
    EXPECT_EQ(q1, q2);
  }
}

TEST(TRovavAza, ClearDataKeepsTheCapacityAndZeroesIt) {
  TRovavAza s;
  // 1500 points grow the table to 2000 rows, which ClearData must keep.
  for (int i = 1; i <= 1500; ++i) s.AddPoint(i, i % 7 - 3);
  s.ClearData();
  EXPECT_EQ(s.NumPoints(), 0);
  EXPECT_EQ(s.MinX(), 1.7e308);
  EXPECT_EQ(s.Sums(), RunningSums{});
  EXPECT_TRUE(s.DataFlags().Empty());
  EXPECT_EQ(s.PointTable().NrOfColumns(), 2);
  EXPECT_EQ(s.PointTable().NrOfRows(), 2000);
  bool zero = true;
  for (int r = 1; r <= 2000; ++r) {
    zero = zero && s.PointTable().Elem(1, r) == 0.0 && s.PointTable().Elem(2, r) == 0.0;
  }
  EXPECT_TRUE(zero);
}

TEST(TRovavAza, SmoothingFactorIsStoredUnchecked) {
  TRovavAza s;
  // Negative values and values above 1 are kept as given, and every set leaves the spline invalid.
  for (double v : {0.0, 1.0, 0.5, -3.0, 1e9}) {
    s.SetSmoothingFactor(v);
    EXPECT_EQ(s.SmoothingFactor(), v);
    EXPECT_FALSE(s.SplineValid());
  }
}

// A point that cannot be stored must not be counted anywhere: the fits would otherwise combine
// sums over n + 1 points with a table of n.
TEST(TRovavAza, AddPointThatCannotGrowTheTableChangesNothing) {
  TRovavAza s;
  // The table is full, so the next add needs it to grow.
  for (int i = 1; i <= 1000; ++i) s.AddPoint(i, i);
  const RunningSums before = s.Sums();

  std::string message;
  {
    // Makes the growth allocation of 2000 doubles fail for the scope of this block.
    FailNextAllocation fail(2000 * sizeof(double));
    try {
      // The point (-1, 0) would set all three flags and lower MinX, so any partial update would
      // show up below.
      s.AddPoint(-1, 0);
    } catch (const EKovixMatrixError& e) {
      message = e.what();
    }
    EXPECT_TRUE(fail.Happened());
  }
  // The matrix error names an empty component.
  EXPECT_EQ(message, "Component \"\": not enough memory on heap");
  EXPECT_EQ(s.NumPoints(), 1000);
  EXPECT_EQ(s.Sums(), before);
  EXPECT_TRUE(s.DataFlags().Empty());
  EXPECT_EQ(s.MinX(), 1);
  EXPECT_EQ(s.PointTable().NrOfRows(), 1000);
  EXPECT_EQ(s.PointTable().Elem(1, 1000), 1000);

  {
    // The first point of this batch already needs growth, so the whole batch must leave nothing
    // behind.
    const DataPoint more[] = {{-1, 0}, {5, 5}};
    FailNextAllocation fail(2000 * sizeof(double));
    try {
      s.AddPoints(more);
    } catch (const EKovixMatrixError& e) {
      message = e.what();
    }
    EXPECT_TRUE(fail.Happened());
  }
  EXPECT_EQ(s.NumPoints(), 1000);
  EXPECT_EQ(s.Sums(), before);

  // With no failure armed, the same point goes in, showing the earlier state was intact; x = -1
  // lowers SumX by exactly 1.
  s.AddPoint(-1, 0);
  EXPECT_EQ(s.NumPoints(), 1001);
  EXPECT_EQ(s.Sums().SumX, before.SumX - 1);
  EXPECT_EQ(s.MinX(), -1);
  EXPECT_EQ(FlagBits(s), kXNotPos | kYNotPos | kYNearZero);
  EXPECT_EQ(s.PointTable().Elem(1, 1001), -1);
}

}  // namespace
