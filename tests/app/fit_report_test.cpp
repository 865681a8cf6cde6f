// The fit's report from the command line: statistics, bands, residuals, JSON, every model
// compared, repeated x, and the options' errors through the real program.
#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app_core/command_line.h"
#include "app_core/fit_report.h"
#include "fit/tied_spline.h"
#include "format/shortest_text.h"
#include "tests/app/run_args.h"
#include "tests/app/work_dir.h"
#include "tests/support/least_squares.h"

namespace {

using LD = long double;

// Splits the text into lines and each line into tab-separated fields; "NA" becomes NaN and every
// other field goes through std::stod, which throws on text, so a header line left in the slice
// ends the test with an exception rather than a failed expectation.
std::vector<std::vector<double>> Rows(const std::string& text) {
  std::vector<std::vector<double>> rows;
  std::istringstream lines(text);
  // Each line becomes one row, so a blank line inside the text yields an empty row, which the
  // callers' column-count checks then reject.
  for (std::string line; std::getline(lines, line);) {
    std::vector<double> row;
    std::istringstream fields(line);
    for (std::string f; std::getline(fields, f, '\t');)
      row.push_back(f == "NA" ? std::nan("") : std::stod(f));
    rows.push_back(row);
  }
  return rows;
}

// A parse failure is only a non-fatal expectation carrying the whole text, and the returned object
// is then empty, so later lookups read null values instead of crashing.
QJsonObject Json(const std::string& text) {
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << text;
  return doc.object();
}

void WritePoints(const std::string& path, const std::vector<std::pair<double, double>>& points) {
  std::ofstream out(path);
  // Seventeen significant digits make every double read back unchanged, so the program fits
  // exactly the values the reference fits are built from, and exact comparisons of x can hold.
  out.precision(17);
  for (const auto& [x, y] : points) out << x << ',' << y << '\n';
}

// Generated data with noise, for each model in its own coordinates.
std::vector<std::pair<double, double>> Generated(const std::function<double(double)>& y, double lo,
                                                 double hi, int n, double noise, unsigned seed) {
  // Seeded per call, so each case sees the same data on every run.
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> at(lo, hi);
  std::normal_distribution<double> e(0, noise);
  std::vector<std::pair<double, double>> points;
  for (int i = 0; i < n; ++i) {
    const double x = at(rng);
    // The noise is relative: y(x)·(1 + e) with e of standard deviation `noise`; e.g. noise 0.02 at
    // y = 10 gives a spread of 0.2, and y keeps its sign unless e reaches −1, which the ln y and
    // 1/y models need.
    points.push_back({x, y(x) * (1 + e(rng))});
  }
  return points;
}

// For each model the program's band at level 0.9 is rebuilt from an independent least squares in
// the coordinates the model is solved in, then mapped back to y and compared row by row.
TEST(FitReport, BandsAgreeWithAnIndependentLeastSquares) {
  struct Case {
    std::string model;
    int order;
    std::function<LD(LD)> u, z, back;  // the solved coordinates and y from z
    std::function<double(double)> truth;
    double lo, hi;
  };
  const auto same = [](LD v) { return v; };
  const auto ln = [](LD v) { return std::log(v); };
  const auto rec = [](LD v) { return 1 / v; };
  const auto exp = [](LD v) { return std::exp(v); };
  // log changes only x, reciproc and reciplog solve in 1/y and map back by 1/z, expon solves in ln
  // y and maps back by exp; the polynomials on 1990..2020 use raw powers of x near 2000, which
  // span many orders of magnitude (2020⁹ is about 5.5e29), so agreement there tests the program's
  // numerics too.
  const Case cases[] = {
      {"lin", 1, same, same, same, [](double x) { return 3 + 2 * x; }, -5, 20},
      {"parabolic", 2, same, same, same, [](double x) { return 1 + x - 0.1 * x * x; }, 0, 10},
      {"poly:3", 3, same, same, same, [](double x) { return 100 + std::pow(x - 2005, 3) / 50; },
       1990, 2020},
      {"poly:9", 9, same, same, same, [](double x) { return std::sin(x / 3) + 5; }, 1990, 2020},
      {"log", 1, ln, same, same, [](double x) { return 2 + std::log(x); }, 1, 100},
      {"reciproc", 1, same, rec, rec, [](double x) { return 1 / (2 + 0.5 * x); }, 0, 10},
      {"reciplog", 1, ln, rec, rec, [](double x) { return 1 / (1 + std::log(x)); }, 1, 50},
      {"expon", 1, same, ln, exp, [](double x) { return 2 * std::exp(0.3 * x); }, 0, 5},
  };
  TemporaryWorkDir dir;
  // Incremented per case so each model gets its own data set.
  unsigned seed = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    const auto points = Generated(c.truth, c.lo, c.hi, 60, 0.02, seed++);
    WritePoints(dir.File("data.csv"), points);
    const Outcome r = RunArgs({"--fit", c.model, dir.File("data.csv"), "--band", "--level", "0.9"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<LD> u, z;
    // The reference is fitted in the solved coordinates, not in x and y.
    for (const auto& [x, y] : points) u.push_back(c.u(x)), z.push_back(c.z(y));
    const test_support::LeastSquares<LD> ref(u, z, c.order);
    // The upper-tail 0.05 point of Student's t is the half-width factor of a two-sided 90 %
    // interval; its degrees of freedom are n minus the parameter count, e.g. 60 − 1 − 1 = 58 for
    // lin and 60 − 9 − 1 = 50 for poly:9.
    const LD q = boost::math::quantile(boost::math::complement(
        boost::math::students_t(double(points.size()) - c.order - 1), 0.05));
    // The band's table follows the fit's three lines and a blank line.
    const std::string table = r.out.substr(r.out.find("\n\n") + 2);
    const auto rows = Rows(table);
    // The band is sampled far more densely than the 60 data points.
    ASSERT_GT(rows.size(), 150u);
    for (const auto& row : rows) {
      // The columns are x, the curve, the confidence band's low and high and the prediction band's
      // low and high, as the ordering checks below show.
      ASSERT_EQ(row.size(), 6u);
      // At a data point this variance factor is the point's leverage, as the residual test below
      // compares; times σ² it is the variance of the fitted value.
      const LD x = row[0], zh = ref.Fitted(c.u(x)), v = ref.Variance(c.u(x));
      const LD sigma = std::sqrt(ref.ResidualVariance());
      // The bounds are formed in z and only then mapped back; a decreasing back-map such as 1/z
      // swaps low and high, hence the min and max taken for the expected values.
      const LD conf[] = {c.back(zh - q * sigma * std::sqrt(v)),
                         c.back(zh + q * sigma * std::sqrt(v))};
      const LD pred[] = {c.back(zh - q * sigma * std::sqrt(1 + v)),
                         c.back(zh + q * sigma * std::sqrt(1 + v))};
      // The tolerance is relative to the prediction band's width in y, so models whose y spans
      // very different ranges are held to the same relative accuracy.
      const LD width = std::fabs(pred[1] - pred[0]);
      const double got[] = {row[2], row[3], row[4], row[5]};
      const LD want[] = {std::min(conf[0], conf[1]), std::max(conf[0], conf[1]),
                         std::min(pred[0], pred[1]), std::max(pred[0], pred[1])};
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], double(want[k]), 1e-9 * double(width)) << x;
      // The prediction band holds the confidence band and the curve.
      EXPECT_LT(row[4], row[2]);
      EXPECT_GT(row[5], row[3]);
      EXPECT_LE(row[2], row[1]);
      EXPECT_GE(row[3], row[1]);
    }
  }
}

// Enough points for the leverages to be formed on two threads: each as the independent least
// squares has it, in the points' order.
TEST(FitReport, ResidualsOfManyPointsAsTheIndependentLeastSquares) {
  // Five thousand points of a sine that neither a line nor a cubic fits well, so the residuals are
  // large and every leverage must still match the reference.
  TemporaryWorkDir dir;
  const auto points = Generated([](double x) { return 5 + std::sin(x / 3); }, 0, 30, 5000, 0.02, 7);
  WritePoints(dir.File("many.csv"), points);
  // Each pair gives a model and the degree the reference needs for it.
  for (const auto& [model, order] : {std::pair{std::string("lin"), 1}, {"poly:3", 3}}) {
    SCOPED_TRACE(model);
    const Outcome r = RunArgs({"--fit", model, dir.File("many.csv"), "--residuals"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<LD> u, z;
    // No transform here: u is x and z is y.
    for (const auto& [x, y] : points) u.push_back(x), z.push_back(y);
    const test_support::LeastSquares<LD> ref(u, z, order);
    const auto rows = Rows(r.out.substr(r.out.find("\n\n") + 2));
    // One row per input point, in file order, after the fit's header lines and the blank line.
    ASSERT_EQ(rows.size(), points.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // Column 3 is the residual and column 4 the leverage; the first column is x.
      ASSERT_EQ(rows[i].size(), 5u);
      // Exact equality: the program must print x so that it reads back to the very double that was
      // written.
      EXPECT_EQ(rows[i][0], points[i].first);
      EXPECT_NEAR(rows[i][3], double(z[i] - ref.Fitted(u[i])), 1e-9);
      // The leverage is checked relative to its own size, because at 5000 points leverages are
      // small.
      EXPECT_NEAR(rows[i][4], double(ref.Variance(u[i])), 1e-9 * double(ref.Variance(u[i])));
    }
  }
}

// At x = 0 the line's value is d and its variance is d's variance, so the band's confidence limits
// there must equal d's interval at the same level.
TEST(FitReport, TheLineAtZeroHasTheInterceptsInterval) {
  TemporaryWorkDir dir;
  auto points = Generated([](double x) { return 4 - 0.5 * x; }, 0, 10, 40, 0.05, 7);
  // The chart's x axis then starts at 0, the curve's first sample.
  points.push_back({0, 4.1});
  WritePoints(dir.File("line.csv"), points);
  const Outcome r = RunArgs({"--fit", "lin", dir.File("line.csv"), "--json", "--band"});
  ASSERT_EQ(r.status, 0) << r.err;
  const QJsonObject j = Json(r.out);
  // The intercept is found by name, not by position.
  QJsonObject d;
  for (const QJsonValue p : j["parameters"].toArray())
    if (p["name"].toString() == "d") d = p.toObject();
  ASSERT_FALSE(d.isEmpty());
  bool found = false;
  for (const QJsonValue s : j["band"].toArray()) {
    // Exact comparison, so the test relies on the band having a sample at exactly x = 0.
    if (s["x"].toDouble() != 0) continue;
    found = true;
    EXPECT_NEAR(s["confidence_low"].toDouble(), d["low"].toDouble(), 1e-12);
    EXPECT_NEAR(s["confidence_high"].toDouble(), d["high"].toDouble(), 1e-12);
  }
  EXPECT_TRUE(found);
}

TEST(FitReport, StatisticsTextAndJsonOfOneFit) {
  TemporaryWorkDir dir;
  // The fit through these five points is k = 19.9/10 = 1.99 and d = 7.02 − 1.99·3 = 1.05, as the
  // expected first lines print them.
  std::ofstream(dir.File("line.csv")) << "x,y\n1,3.1\n2,4.9\n3,7.2\n4,8.8\n5,11.1\n";
  const Outcome text = RunArgs({"--fit", "lin", dir.File("line.csv"), "--stats"});
  ASSERT_EQ(text.status, 0) << text.err;
  // Today's three lines come first, unchanged.
  EXPECT_TRUE(text.out.starts_with("y = k*x + d\nk = 1.990000    d = 1.050\nAnpassungsgrad: "))
      << text.out;
  for (const char* part : {"std. error", "residual standard deviation", "adjusted R²", "AIC",
                           "Covariance:", "Correlation:"})
    EXPECT_NE(text.out.find(part), std::string::npos) << part;

  const Outcome json = RunArgs({"--fit", "lin", dir.File("line.csv"), "--json", "--residuals"});
  ASSERT_EQ(json.status, 0) << json.err;
  const QJsonObject j = Json(json.out);
  EXPECT_EQ(j["model"].toString(), "lin");
  // Five points minus two parameters leave 3 residual degrees of freedom.
  EXPECT_EQ(j["fit"]["df_residual"].toInt(), 3);
  // Exactly the same numbers as in the text: shortest texts read back to the same double.
  const QJsonArray params = j["parameters"].toArray();
  EXPECT_EQ(params[0]["name"].toString(), "k");
  EXPECT_NEAR(params[0]["estimate"].toDouble(), 1.99, 1e-15);
  // The text must contain the shortest round-trip form of the JSON's standard error, which ties
  // both outputs to the same double.
  const std::string k = ShortestText(params[0]["standard_error"].toDouble());
  EXPECT_NE(text.out.find(k), std::string::npos) << k;
  // Residuals in file order; the leverages of a line sum to its two parameters.
  const QJsonArray res = j["residuals"].toArray();
  ASSERT_EQ(res.size(), 5);
  // The leverages are the hat matrix's diagonal, whose trace is the parameter count.
  double leverage = 0;
  for (const QJsonValue row : res) leverage += row["leverage"].toDouble();
  EXPECT_NEAR(leverage, 2, 1e-12);
  // Index 2 is the third line of data, x = 3, whose residual is 7.2 − 7.02 = 0.18.
  EXPECT_EQ(res[2]["x"].toDouble(), 3);
  EXPECT_NEAR(res[2]["residual"].toDouble(), 7.2 - (1.99 * 3 + 1.05), 1e-12);

  // On a nearly singular design the parabola the fit shows is worse than the mean: F below 0,
  // whose p is 1 (the distribution has no value there).
  {
    std::ofstream bad(dir.File("near.csv"));
    // Two nearly equal x far from eight repeated points at x = −20.
    bad << "678.43139171600342,678.43137254901967\n678.43136397793864,0.0010000000000019108\n";
    for (int i = 0; i < 8; ++i) bad << "-20,-20\n";
  }
  const Outcome near = RunArgs({"--fit", "parabolic", dir.File("near.csv"), "--json"});
  ASSERT_EQ(near.status, 0) << near.err;
  const QJsonObject fit = Json(near.out)[QStringLiteral("fit")].toObject();
  EXPECT_LT(fit[QStringLiteral("f")].toDouble(), 0);
  // The p of a negative F is given as exactly 1.
  EXPECT_EQ(fit[QStringLiteral("f_p")].toDouble(), 1);

  // Two points for a line leave no degrees of freedom: what does not exist is null.
  std::ofstream(dir.File("two.csv")) << "1,3\n2,5\n";
  // Two points and two parameters leave zero degrees of freedom.
  const Outcome none = RunArgs({"--fit", "lin", dir.File("two.csv"), "--json"});
  ASSERT_EQ(none.status, 0) << none.err;
  const QJsonObject n = Json(none.out);
  EXPECT_TRUE(n["parameters"][0]["p"].isNull());
  EXPECT_TRUE(n["parameters"][0]["standard_error"].isNull());
  EXPECT_TRUE(n["fit"]["sigma"].isNull());
  // Neither nan nor inf may appear anywhere, since either would make the output invalid JSON.
  EXPECT_EQ(none.out.find("nan"), std::string::npos);
  EXPECT_EQ(none.out.find("inf"), std::string::npos);
}

TEST(FitReport, TransformedModelsSayWhereTheyWereSolved) {
  TemporaryWorkDir dir;
  WritePoints(dir.File("growth.csv"),
              Generated([](double x) { return 2 * std::exp(0.3 * x); }, 0.5, 5, 30, 0.01, 3));
  const Outcome r = RunArgs({"--fit", "expon", dir.File("growth.csv"), "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const QJsonObject j = Json(r.out);
  // The report names the coordinates the parameters were solved in.
  EXPECT_EQ(j["space"].toString(), "ln y");
  const QJsonArray p = j["parameters"].toArray();
  // The ln-y model reports three entries: b0 first and k0 third.
  ASSERT_EQ(p.size(), 3);
  EXPECT_EQ(p[0]["name"].toString(), "b0");
  EXPECT_EQ(p[2]["name"].toString(), "k0");
  // k0 = e^b0, its interval the transformed one.
  EXPECT_NEAR(p[2]["estimate"].toDouble(), std::exp(p[0]["estimate"].toDouble()), 1e-12);
  EXPECT_NEAR(p[2]["low"].toDouble(), std::exp(p[0]["low"].toDouble()), 1e-12);
  EXPECT_NEAR(p[2]["high"].toDouble(), std::exp(p[0]["high"].toDouble()), 1e-12);
  // k0 gets an interval but no standard error.
  EXPECT_TRUE(p[2]["standard_error"].isNull());
  // Only the wording is checked here; the status of the reciprocal fit on this data is not.
  const Outcome text = RunArgs({"--fit", "reciproc", dir.File("growth.csv"), "--stats"});
  EXPECT_NE(text.out.find("in 1/y"), std::string::npos) << text.out;
}

TEST(FitReport, RankDeficientPolynomialNamesWhatIsUndetermined) {
  TemporaryWorkDir dir;
  // Three distinct x for four parameters.
  std::ofstream(dir.File("three.csv")) << "1,2\n1,2.1\n2,3\n2,3.2\n3,5\n3,4.9\n";
  const Outcome r = RunArgs({"--fit", "poly:3", dir.File("three.csv"), "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const QJsonObject j = Json(r.out);
  EXPECT_EQ(j["fit"]["rank"].toInt(), 3);
  ASSERT_EQ(j["undetermined"].toArray().size(), 1);
  // The direction is one no polynomial through x = 1, 2, 3 can see: (x−1)(x−2)(x−3).
  const QJsonArray v = j["undetermined"][0].toArray();
  for (double x : {1.0, 2.0, 3.0}) {
    double sum = 0;
    for (int k = 0; k < 4; ++k) sum += v[k].toDouble() * std::pow(x, k);
    EXPECT_NEAR(sum, 0, 1e-9) << x;
  }
  // With the rank short, no parameter gets a standard error.
  for (const QJsonValue p : j["parameters"].toArray()) EXPECT_TRUE(p["standard_error"].isNull());
  const Outcome text = RunArgs({"--fit", "poly:3", dir.File("three.csv"), "--stats"});
  EXPECT_NE(text.out.find("do not determine 1 direction"), std::string::npos) << text.out;

  // A line through one x moves freely along k·x0 + d = const: in the order k, d.
  std::ofstream(dir.File("one.csv")) << "2,1\n2,3\n2,4\n";
  const Outcome line = RunArgs({"--fit", "lin", dir.File("one.csv"), "--json"});
  ASSERT_EQ(line.status, 0) << line.err;
  const QJsonArray u = Json(line.out)["undetermined"][0].toArray();
  // Moving k by u[0] and d by u[1] leaves 2k + d unchanged; with unit length this gives u = ±(1,
  // −2)/√5.
  EXPECT_NEAR(2 * u[0].toDouble() + u[1].toDouble(), 0, 1e-15);
  EXPECT_NEAR(std::hypot(u[0].toDouble(), u[1].toDouble()), 1, 1e-15);
  EXPECT_NEAR(Json(line.out)[QStringLiteral("fit")].toObject()[QStringLiteral("rss")].toDouble(),
              14.0 / 3, 1e-14);
}

// Every model is run on one data set, and the models are expected in ascending AIC, each scored on
// residuals in y even when it was solved in transformed coordinates.
TEST(FitReport, EveryModelComparedOnTheResidualsInY) {
  TemporaryWorkDir dir;
  const auto points = Generated([](double x) { return 1 + 0.5 * x * x; }, 0.5, 6, 80, 0.01, 11);
  WritePoints(dir.File("square.csv"), points);
  std::ofstream(dir.File("negative.csv")) << "-1,3\n2,5\n3,8\n4,8.5\n";
  const Outcome r = RunArgs({"--fit", "all", dir.File("square.csv"), "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const QJsonArray models = Json(r.out)["models"].toArray();
  // lin, parabolic, poly:1..9, reciproc, log, reciplog, expon, spline.
  EXPECT_EQ(models.size(), 16);
  // Starting at minus infinity lets the first model pass the ordering check.
  double last = -INFINITY;
  for (const QJsonValue m : models) {
    // The error field must be null for each model on this data.
    ASSERT_TRUE(m["error"].isNull()) << m["model"].toString().toStdString();
    EXPECT_GE(m["aic"].toDouble(), last);
    last = m["aic"].toDouble();
  }
  // The AIC of the line from its residuals in y, computed here.
  for (const QJsonValue m : models) {
    if (m["model"].toString() != "lin") continue;
    LD sx = 0, sy = 0, sxx = 0, sxy = 0;
    const LD n = LD(points.size());
    for (const auto& [x, y] : points) sx += x, sy += y, sxx += LD(x) * x, sxy += LD(x) * y;
    // The closed-form least-squares line, used as an independent reference.
    const LD k = (n * sxy - sx * sy) / (n * sxx - sx * sx), d = (sy - k * sx) / n;
    LD rss = 0;
    for (const auto& [x, y] : points) rss += (y - (k * x + d)) * (y - (k * x + d));
    // The Gaussian log-likelihood form of AIC with three parameters counted: the two coefficients
    // and the residual variance.
    const LD aic = n * (std::log(2 * M_PIl) + std::log(rss / n) + 1) + 2 * 3;
    // rss is compared relative to its own size, AIC absolutely.
    EXPECT_NEAR(m["rss"].toDouble(), double(rss), 1e-9 * double(rss));
    EXPECT_NEAR(m["aic"].toDouble(), double(aic), 1e-9);
  }
  // Models that refuse the data come last, with their message.
  const Outcome refused = RunArgs({"--fit", "all", dir.File("negative.csv")});
  ASSERT_EQ(refused.status, 0) << refused.err;
  const std::string out = refused.out;
  // negative.csv has x = −1, which the log model refuses.
  const std::size_t log = out.find("CalcLogFit: x values must not be negative or zero");
  ASSERT_NE(log, std::string::npos) << out;
  // The refusal must come after the lines of models that did fit.
  EXPECT_GT(log, out.find("\nlin"));
  EXPECT_GT(log, out.find("\nparabolic"));
  // Four points leave room for polynomials up to order 2 only.
  EXPECT_EQ(out.find("poly:3"), std::string::npos);
}

TEST(FitReport, RepeatedXNamedAndMerged) {
  TemporaryWorkDir dir;
  std::ofstream(dir.File("ties.csv")) << "x,y\n1,1\n2,3\n3,2\n2,3.5\n4,5\n5,4\n6,7\n2,2.9\n";
  // The text's refusal stays, followed by the first repeated x and its lines.
  const Outcome refused = RunArgs({"--fit", "spline:0.5", dir.File("ties.csv")});
  // The refusal exits with status 1 and writes nothing to standard output.
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(refused.out.empty());
  EXPECT_TRUE(refused.err.starts_with(
      "PenalizedCubicSpline: two or more x-values are identical: x = 2 on lines 3, 5, 9"))
      << refused.err;

  const Outcome merged = RunArgs({"--fit", "spline:0.5", dir.File("ties.csv"), "--ties", "merge"});
  ASSERT_EQ(merged.status, 0) << merged.err;
  // Eight points, of which the three at x = 2 share one knot, leave 6 knots.
  EXPECT_NE(merged.err.find("1 x value repeated, 8 points on 6 knots"), std::string::npos)
      << merged.err;
  // The curve is the merged spline's, computed directly.
  const std::vector<double> xs{1, 2, 3, 2, 4, 5, 6, 2}, ys{1, 3, 2, 3.5, 5, 4, 7, 2.9};
  // The reference spline is built from the same unmerged points and the same parameter.
  const MergedSmoothingSpline spline(xs, ys, 0.5);
  // The first output line is skipped, so the rows start with the curve's first sample.
  const auto rows = Rows(merged.out.substr(merged.out.find('\n') + 1));
  ASSERT_GT(rows.size(), 50u);
  for (const auto& row : rows) {
    bool valid = false;
    // Value reports through the flag whether x was evaluable.
    const double y = spline.Value(row[0], valid);
    EXPECT_TRUE(valid);
    EXPECT_NEAR(row[1], y, 5e-7) << row[0];  // printed with six decimals
  }
  const Outcome stats = RunArgs(
      {"--fit", "spline:0.5", dir.File("ties.csv"), "--ties=merge", "--json", "--residuals"});
  ASSERT_EQ(stats.status, 0) << stats.err;
  const QJsonObject j = Json(stats.out);
  // One group of repeated x was merged, while n still counts every input point.
  EXPECT_EQ(j["spline"]["merged_groups"].toInt(), 1);
  EXPECT_EQ(j["n"].toInt(), 8);
  // The three points at x = 2 share their knot's leverage.
  const QJsonArray res = j["residuals"].toArray();
  // The leverages over all eight points sum to the smoother's trace.
  double trace = 0;
  for (const QJsonValue row : res) trace += row["leverage"].toDouble();
  EXPECT_NEAR(trace, j["spline"]["trace"].toDouble(), 1e-12);
  // Indices 1 and 3 are both x = 2, and their leverages must match exactly.
  EXPECT_EQ(res[1]["leverage"].toDouble(), res[3]["leverage"].toDouble());
}

TEST(FitReport, SplineBandAndStatistics) {
  TemporaryWorkDir dir;
  WritePoints(dir.File("wave.csv"),
              Generated([](double x) { return 5 + std::sin(x); }, 0, 10, 120, 0.02, 5));
  const Outcome r = RunArgs({"--fit", "spline:0.3", dir.File("wave.csv"), "--band", "--stats"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("effective degrees of freedom tr A"), std::string::npos);
  // The slice runs from after the first line up to the blank line, so only curve rows with six
  // columns reach Rows.
  const std::string curve =
      r.out.substr(r.out.find('\n') + 1, r.out.find("\n\n") - r.out.find('\n'));
  const auto rows = Rows(curve);
  ASSERT_GT(rows.size(), 100u);
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 6u);
    // The confidence band must have a visible width at every sample.
    EXPECT_GT(row[3] - row[2], 1e-4);
    // The 5e-7 slack covers printing with six decimals.
    EXPECT_LT(row[2], row[1] + 5e-7);
    EXPECT_GT(row[3], row[1] - 5e-7);
    // The prediction band lies strictly outside the confidence band.
    EXPECT_LT(row[4], row[2]);
    EXPECT_GT(row[5], row[3]);
  }
}

// The options and their errors: exit status, message, nothing on standard output. Decided in
// this process; the rows marked run through the real program too, whose exit status is main's.
TEST(FitReport, OptionsAndErrors) {
  TemporaryWorkDir dir;
  // Three columns with a header, so --columns can choose which two are x and y.
  std::ofstream(dir.File("d.csv")) << "t,u,v\n1,2,5\n2,3.9,4\n3,6.1,3.5\n4,8,2\n5,9.9,1.1\n";
  std::ofstream(dir.File("two.csv")) << "1,2\n2,3\n";
  std::ofstream(dir.File("ties.csv")) << "1,2\n2,3\n3,5\n2,4\n5,1\n";
  const std::string d = dir.File("d.csv"), two = dir.File("two.csv"), ties = dir.File("ties.csv");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;  // part of standard error; empty: success
    // Only rows with this flag are also run through the built executable.
    bool program = false;
  };
  // poly:4 on five points succeeds with --stats but fails with --band, since five parameters leave
  // no degrees of freedom for the band; --level 1, 0 and nan are all refused.
  const Case cases[] = {
      {{"--fit", "lin", d, "--stats", "--band", "--residuals", "--level", "0.99", "--columns",
        "u,v"},
       0,
       "",
       true},
      {{"--fit", "poly:2", d, "--json", "--band", "--residuals"}, 0, ""},
      {{"--fit", "all", d, "--columns", "t,v", "--json"}, 0, ""},
      {{"--fit", "lin", d, "--stats", "--stats"}, 2, "--stats given twice"},
      {{"--fit", "lin", d, "--level", "0.9", "--level", "0.8", "--stats"},
       2,
       "--level given twice"},
      {{"--fit", "lin", d, "--statistics"}, 2, "unknown option \"--statistics\"", true},
      {{"--fit", "lin", d, "--stats", "--level", "1"}, 2, "--level takes a confidence level"},
      {{"--fit", "lin", d, "--stats", "--level", "0"}, 2, "--level takes a confidence level"},
      {{"--fit", "lin", d, "--band", "--level", "nan"}, 2, "--level takes a confidence level"},
      {{"--fit", "lin", d, "--level", "0.9"}, 2, "--level goes with --stats, --band or --json"},
      {{"--fit", "all", d, "--band"}, 2, "go with one model, not all"},
      {{"--fit", "lin", d, "--ties", "merge"}, 2, "--ties merge goes with spline:F or all"},
      {{"--fit", "spline:0.5", d, "--ties", "split"}, 2, "--ties takes \"merge\""},
      {{"--plot", dir.File("p.png"), "none", d, "--band"}, 2, "--band needs a model"},
      {{"--plot", dir.File("p.png"), "lin", d, "--stats"}, 2, "--stats goes with --fit"},
      {{d, "--band"}, 2, "--band goes with --fit or --plot"},
      {{"--fit", "lin", two, "--band"},
       1,
       "--band needs more points than the model has parameters"},
      {{"--fit", "spline:0", d, "--stats"}, 1, "spline:0 interpolates the points"},
      {{"--fit", "poly:4", d, "--stats"}, 0, ""},
      {{"--plot", dir.File("p.png"), "spline:0.5", ties},
       1,
       "identical: x = 2 on lines 2, 4",
       true},
      {{"--plot", dir.File("p.png"), "spline:0.5", ties, "--ties", "merge", "--band"}, 0, ""},
      {{"--fit", "poly:4", d, "--band"}, 1, "--band needs more points"},
  };
  for (const Case& c : cases) {
    std::string shown;
    // The joined arguments label every failed expectation of the case.
    for (const std::string& a : c.args) shown += a + " ";
    // The in-process run always comes first; a flagged case adds the real program's exit code and
    // streams, and both outcomes are checked the same way.
    std::vector<Outcome> outcomes{RunArgs(c.args)};
    if (c.program) {
      QStringList args;
      for (const std::string& a : c.args) args << QString::fromStdString(a);
      QProcess p;
      p.start(QStringLiteral(RAVELON_EXECUTABLE), args);
      // After 20 seconds ASSERT stops the whole test, not just this case.
      ASSERT_TRUE(p.waitForFinished(20000)) << shown;
      outcomes.push_back({p.exitCode(), p.readAllStandardOutput().toStdString(),
                          p.readAllStandardError().toStdString()});
    }
    for (const Outcome& o : outcomes) {
      EXPECT_EQ(o.status, c.status) << shown << o.err;
      if (c.status == 0) {
        // A picture goes to its file.
        EXPECT_EQ(o.out.empty(), c.args[0] == "--plot") << shown;
        continue;
      }
      // A failed case must print nothing to standard output and must carry its message somewhere
      // in standard error.
      EXPECT_TRUE(o.out.empty()) << shown << o.out;
      EXPECT_NE(o.err.find(c.message), std::string::npos) << shown << o.err;
    }
  }
}

TEST(FitReport, PictureWithBand) {
  TemporaryWorkDir dir;
  WritePoints(dir.File("wave.csv"),
              Generated([](double x) { return 5 + std::sin(x); }, 0, 10, 80, 0.05, 9));
  // Both pictures are rewritten for each model before they are read, so the two files always
  // belong to the same model.
  for (const char* model : {"poly:5", "spline:0.4"}) {
    for (const char* picture : {"plain.png", "band.png"}) {
      QStringList args{QStringLiteral("--plot"),   QString::fromStdString(dir.File(picture)),
                       QString::fromLatin1(model), QString::fromStdString(dir.File("wave.csv")),
                       QStringLiteral("--scale"),  QStringLiteral("1")};
      if (std::string(picture) == "band.png") args << QStringLiteral("--band");
      QProcess p;
      p.start(QStringLiteral(RAVELON_EXECUTABLE), args);
      ASSERT_TRUE(p.waitForFinished(20000));
      ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    const QImage band(QString::fromStdString(dir.File("band.png")));
    const QImage none(QString::fromStdString(dir.File("plain.png")));
    ASSERT_EQ(band.size(), none.size());
    int fill = 0, lines = 0;
    for (int y = 0; y < band.height(); ++y)
      for (int x = 0; x < band.width(); ++x) {
        const QRgb c = band.pixel(x, y);
        // Only exact colours are counted, so any blending of the fill or the band lines into other
        // shades lowers these counts.
        if (c == qRgb(204, 236, 204)) ++fill;
        if (c == qRgb(96, 168, 96)) ++lines;
      }
    EXPECT_GT(fill, 200) << model;
    EXPECT_GT(lines, 400) << model;  // two lines across the chart
    // The corner pixel is the same with and without the band, so the band leaves the background
    // unchanged.
    EXPECT_EQ(none.pixelColor(0, 0), band.pixelColor(0, 0));
  }
}

// A lab file's shape: a reading and its standard uncertainty on each line (30 points of a
// decay with dy from 0.05 to 0.45), and the references R 4.2 gives for it:
// lm(signal ~ poly(t, k, raw = TRUE), weights = 1/dsignal^2) with summary, confint, AIC, BIC, and
// lm(log(signal) ~ t, weights = (signal/dsignal)^2) for the exponential.
constexpr const char* kLabFile =
    "t,signal,dsignal\n0.5,2.14269,0.05\n1,2.09813,0.15\n1.5,1.84051,0.25\n2,1.67136,0.35\n"
    "2.5,1.25607,0.45\n3,1.56459,0.05\n3.5,1.6499,0.15\n4,1.50366,0.25\n4.5,1.68122,0.35\n"
    "5,1.35674,0.45\n5.5,1.19621,0.05\n6,1.14094,0.15\n6.5,0.63787,0.25\n7,1.29921,0.35\n"
    "7.5,1.17718,0.45\n8,0.92733,0.05\n8.5,0.60516,0.15\n9,0.38251,0.25\n9.5,0.46965,0.35\n"
    "10,0.53558,0.45\n10.5,0.72929,0.05\n11,0.67721,0.15\n11.5,0.78659,0.25\n12,0.40582,0.35\n"
    "12.5,0.74563,0.45\n13,0.60426,0.05\n13.5,0.46482,0.15\n14,0.9743,0.25\n14.5,0.72203,0.35\n"
    "15,1.04945,0.45\n";

TEST(FitReport, WeightedFitsAgreeWithRAndScipy) {
  struct Reference {
    const char* model;
    // Estimates and standard errors follow the report's parameter order.
    std::vector<double> estimate, error;  // in the report's order, skaliert
    double sigma, aic, bic;               // bic NaN: not compared (R's is of ln y)
    int df;
  };
  const Reference refs[] = {
      {"lin",
       {-0.11842397750970214, 1.98995807389834622},
       {0.0073510015954534767, 0.0595611311872314628},
       1.6785307312643869,
       22.611939326561668,
       26.815531471548134,
       28},
      {"poly:2",
       {2.2531069317995156, -0.24330416375303857, 0.0090740044819299405},
       {0.042357929544875751, 0.014460823265539798, 0.001014594792726558},
       0.85870760196162632,
       -16.693829268991294,
       -11.089039742342672,
       27},
      {"poly:3",
       {2.2588905699892887, -0.24930098978121706, 0.010194438056077596, -5.4111195290357776e-05},
       {0.0537013168358019544, 0.0362858092365407683, 0.0062816369643400221, 0.0002992385095931871},
       0.8745156547804902,
       -14.731535596852183,
       -7.7255486885414051,
       26},
      {"expon",
       {0.79564238179423041, -0.10498845575822147},
       {0.0197654811771930186, 0.0039890189827129271},
       std::nan(""),
       -8.0134881412005257,
       std::nan(""),
       28},
  };
  TemporaryWorkDir dir;
  std::ofstream(dir.File("lab.csv")) << kLabFile;
  // Together with t975 below, this gives two interval conventions: the scaled errors use Student's
  // t with the fit's degrees of freedom.
  const double z975 = 1.959963984540054;  // the normal quantile of scipy's absolute_sigma
  for (const Reference& ref : refs) {
    SCOPED_TRACE(ref.model);
    const Outcome out = RunArgs({"--fit", ref.model, dir.File("lab.csv"), "--json", "--band"});
    ASSERT_EQ(out.status, 0) << out.err;
    const QJsonObject j = Json(out.out);
    const QJsonArray scaled = j["parameters"].toArray(), fromDy = j["parameters_aus_dy"].toArray();
    EXPECT_EQ(j["errors"].toString(), "skaliert");
    // Thirty points less two parameters give 28 for lin and expon, 27 for poly:2 and 26 for
    // poly:3.
    const int df = j["fit"]["df_residual"].toInt();
    ASSERT_EQ(df, ref.df);
    const double chi2 = j["fit"]["chi2"].toDouble();
    // The square root of χ²/ν is the factor between scaled and unscaled errors, so se/σ recovers
    // the error from dy alone.
    const double sigma = std::sqrt(chi2 / df);
    // Skipped where the reference gives NaN, i.e. for the exponential.
    if (!std::isnan(ref.sigma)) EXPECT_NEAR(sigma, ref.sigma, 1e-12 * ref.sigma);
    EXPECT_NEAR(j["fit"]["reduced_chi2"].toDouble(), chi2 / df, 1e-15 * chi2);
    EXPECT_NEAR(j["fit"]["aic"].toDouble(), ref.aic, 1e-11 * std::fabs(ref.aic));
    if (!std::isnan(ref.bic))
      EXPECT_NEAR(j["fit"]["bic"].toDouble(), ref.bic, 1e-11 * std::fabs(ref.bic));
    const boost::math::students_t student(df);
    const double t975 = boost::math::quantile(student, 0.975);
    for (std::size_t i = 0; i < ref.estimate.size(); ++i) {
      const QJsonObject a = scaled[int(i)].toObject(), b = fromDy[int(i)].toObject();
      const double e = ref.estimate[i], se = ref.error[i];
      EXPECT_NEAR(a["estimate"].toDouble(), e, 1e-11 * std::fabs(e)) << i;
      EXPECT_NEAR(a["standard_error"].toDouble(), se, 1e-11 * se) << i;
      EXPECT_NEAR(a["low"].toDouble(), e - t975 * se, 1e-11 * se) << i;
      // aus dy: the covariance without χ²/ν, the normal quantile.
      const double absolute = se / sigma;
      EXPECT_NEAR(b["standard_error"].toDouble(), absolute, 1e-11 * absolute) << i;
      EXPECT_NEAR(b["high"].toDouble(), e + z975 * absolute, 1e-11 * absolute) << i;
    }
    // P(χ²_ν ≥ χ²) as the distribution gives it.
    const double p = j["fit"]["chi2_p"].toDouble();
    // The upper tail of χ² with ν degrees of freedom at the fit's χ².
    EXPECT_NEAR(p, boost::math::cdf(boost::math::complement(boost::math::chi_squared(df), chi2)),
                1e-14);
    if (std::string(ref.model) == "lin") EXPECT_LT(p, 1e-3);  // a line is too stiff for a decay
    // Both bands; no prediction band without a new point's dy.
    const QJsonObject band = j["band"].toArray()[5].toObject();
    EXPECT_TRUE(band["prediction_low"].isNull());
    const double wide = band["confidence_high"].toDouble() - band["confidence_low"].toDouble();
    const double narrow =
        band["confidence_high_aus_dy"].toDouble() - band["confidence_low_aus_dy"].toDouble();
    EXPECT_GT(narrow, 0);
    // The scaled band is σ times the aus dy band, so it is wider only when σ > 1; poly:2 has σ ≈
    // 0.86 and is skipped.
    if (sigma > 1) EXPECT_GT(wide, narrow);
  }
  // The text names both conventions.
  const Outcome text = RunArgs({"--fit", "lin", dir.File("lab.csv"), "--stats"});
  // The text must label both conventions and the weighted statistics.
  for (const char* part : {"errors skaliert", "errors aus dy", "χ²/ν", "P(χ²_ν ≥ χ²)",
                           "Covariance, aus dy:", "weighted R²"})
    EXPECT_NE(text.out.find(part), std::string::npos) << part;
}

// dy carried to the space solved in as 1 everywhere (dy = 1 in y, y² for 1/y, |y| for ln y) is
// the unweighted fit; a point with a huge dy counts for nothing, one with a tiny dy pins the curve
// to it.
TEST(FitReport, WeightsThatChangeNothingOrEverything) {
  TemporaryWorkDir dir;
  struct Model {
    const char* name;
    // For 1/y, dz = dy/y², so dy = y² gives dz = 1; for ln y, dz = dy/|y|, so dy = |y|; log
    // transforms only x, so dy stays 1.
    double (*unit)(double y);  // the dy whose dz is 1
  };
  const Model models[] = {{"lin", [](double) { return 1.0; }},
                          {"parabolic", [](double) { return 1.0; }},
                          {"poly:3", [](double) { return 1.0; }},
                          {"log", [](double) { return 1.0; }},
                          {"reciproc", [](double y) { return y * y; }},
                          {"expon", [](double y) { return std::fabs(y); }}};
  // Twelve points, x = 1..12, on a parabola with offsets +0.4 or −0.7; e.g. i = 0 gives (1, 2.3)
  // and i = 1 gives (2, 4.0).
  const auto write = [&](const std::string& name, const std::function<std::string(int, double)>& dy,
                         bool skipFourth = false) {
    std::ofstream out(dir.File(name.c_str()));
    // The dy column and its header appear only when a dy function is given.
    out << (dy ? "x,y,dy\n" : "x,y\n");
    for (int i = 0; i < 12; ++i) {
      const double x = 1 + i, y = 3 + 0.5 * i + 0.1 * i * i + (i % 3 ? 0.4 : -0.7);
      // The point is skipped only after its values are computed, so every other point is identical
      // in all files.
      if (skipFourth && i == 4) continue;
      out << ShortestText(x) << ',' << ShortestText(y) << (dy ? "," + dy(i, y) : "") << "\n";
    }
  };
  const auto fit = [&](const char* model, const std::string& file) {
    const Outcome out = RunArgs({"--fit", model, dir.File(file.c_str()), "--json", "--residuals"});
    // EXPECT rather than ASSERT, so one failing run still lets the lambda return and the remaining
    // checks report.
    EXPECT_EQ(out.status, 0) << out.err;
    return Json(out.out);
  };
  write("plain.csv", nullptr);
  write("without.csv", nullptr, true);
  for (const Model& m : models) {
    SCOPED_TRACE(m.name);
    // A dy whose transformed dz is 1 at every point must reproduce the unweighted fit.
    const auto unit = [&](int, double y) { return ShortestText(m.unit(y)); };
    write("unit.csv", unit);
    // A dy of 1e9 leaves point 4 a weight near 1e-18, so the fit must match the one without that
    // point.
    write("huge.csv", [&](int i, double y) { return i == 4 ? "1e9" : unit(i, y); });
    // A dy of 1e-7 makes point 4 dominate, so the curve passes through it and its leverage
    // approaches 1.
    write("tiny.csv", [&](int i, double y) { return i == 4 ? "1e-7" : unit(i, y); });
    const QJsonObject a = fit(m.name, "plain.csv"), b = fit(m.name, "unit.csv");
    // The fit-quality text must also be identical between the unweighted and unit-weighted runs.
    EXPECT_EQ(a["fit_quality_text"].toString(), b["fit_quality_text"].toString());
    // Every reported statistic of each parameter is compared, relative to the unweighted value.
    for (int i = 0; i < a["parameters"].toArray().size(); ++i)
      for (const char* key : {"estimate", "standard_error", "p", "low", "high"}) {
        const double u = a["parameters"][i][key].toDouble(), w = b["parameters"][i][key].toDouble();
        EXPECT_NEAR(w, u, 1e-9 * std::fabs(u)) << i << key;
      }
    const QJsonObject h = fit(m.name, "huge.csv"), wo = fit(m.name, "without.csv");
    for (int i = 0; i < wo["parameters"].toArray().size(); ++i) {
      const double e = wo["parameters"][i]["estimate"].toDouble();
      EXPECT_NEAR(h["parameters"][i]["estimate"].toDouble(), e, 1e-8 * std::fabs(e)) << i;
    }
    const QJsonObject t = fit(m.name, "tiny.csv");
    // Index 4 is the same point as i = 4, because residuals come in file order and tiny.csv drops
    // no point.
    EXPECT_LT(std::fabs(t["residuals"][4]["residual"].toDouble()), 1e-6);
    EXPECT_NEAR(t["residuals"][4]["leverage"].toDouble(), 1, 1e-5);
  }
}

}  // namespace
