/*
 * Builds the report, the sampled curve, and a deferred residual producer for one fitted model.
 * AnalyseFit sends spline rows to AnalyseSpline and all others to AnalyseRegression, then sets the
 * model name, the level, and the point count. The regression path takes statistics and inference
 * from the row's fit; when the fit is weighted, it also takes them under the dy error scale. The
 * spline path reads the smoothing spline's statistics, from a merged spline when ties are merged.
 * Both paths return a residuals function that captures what it needs and runs later, so the points
 * it views must outlive it.
 */
#include "app_core/fit_analysis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

#include "app_core/curve_sampling.h"
#include "base/two_halves.h"
#include "fit/regression_statistics.h"
#include "fit/spline_statistics.h"
#include "fit/tied_spline.h"
#include "format/shortest_text.h"

namespace {

FitAnalysis AnalyseRegression(TRovavAza& store, std::span<const DataPoint> points,
                              const ModelRow& row, double level, const CurveSampling& samples,
                              bool withBand, const ModelFit* known) {
  FitAnalysis a;
  FitReport& r = a.report;
  // A caller that already holds the fit passes it in as `known` to avoid fitting twice. Otherwise
  // FitOrThrow fits from the store, and a failure leaves this function as an exception.
  const ModelFit fit = known ? *known : FitOrThrow(row, store);
  r.formula = row.Formula();
  r.params = row.Params(fit);
  r.fitQuality = FitQualityText(fit.FitQual);
  r.fitQual = fit.FitQual;
  r.solvedCentred = fit.Curve && fit.Curve->Centred();

  const RegressionInput in = row.StatisticsInput(fit, store);
  const RegressionStatistics s = LeastSquaresStatistics(in);
  const std::vector<double> estimates = row.SolvedEstimates(fit);
  const RegressionInference inf = InferRegression(s, estimates, level);
  std::optional<RegressionInference> fromDy;
  // The second inference, under the dy error scale, exists only for weighted fits and fills the
  // report's FromDy tables.
  if (s.weighted) fromDy = InferRegression(s, estimates, level, ErrorScale::FromDy);

  r.space = row.Space();
  r.solvedAs = row.SolvedAs();
  r.parameterCount = s.parameters;
  r.rank = s.rank;
  r.dfResidual = s.df_residual;
  r.rss = s.rss;
  // Sigma is set only when the statistics give a residual variance.
  if (s.sigma2) r.sigma = std::sqrt(*s.sigma2);
  r.rSquared = s.r_squared;
  r.adjRSquared = s.adj_r_squared;
  r.fStatistic = s.f_statistic;
  r.fP = inf.fP;
  r.aic = inf.aic;
  r.bic = inf.bic;
  r.weighted = s.weighted;
  r.reducedChi2 = inf.reducedChi2;
  r.chi2P = inf.chi2P;
  r.reportsCondition = row.ReportsCondition();
  // The condition number is reported only for rows that report it, and only when it is finite.
  if (r.reportsCondition && std::isfinite(s.condition)) r.condition = s.condition;

  // The report lists the parameters as the formula names them; the statistics' basis is b_j.
  const std::vector<std::pair<std::string, int>> rows = row.ReportParameters();
  // Each vector of the statistics is indexed by basis position j, so it is rebuilt in the report's
  // parameter order.
  for (const std::vector<double>& v : s.undetermined) {
    std::vector<double> reordered;
    for (const auto& [name, j] : rows) reordered.push_back(v[std::size_t(j)]);
    r.undetermined.push_back(reordered);
  }
  // Builds the parameter rows and the covariance matrix in report order. If the rows are
  // {("a",1),("b",0)}, the first line shows basis parameter 1 and the covariance's first row reads
  // [1][1], then [1][0].
  const auto table = [&](const RegressionInference& from, std::vector<ReportParameter>& out,
                         std::vector<std::vector<std::optional<double>>>& covariance) {
    for (const auto& [name, j] : rows) {
      const ParameterInference& p = from.parameters[std::size_t(j)];
      out.push_back({name, p.estimate, p.standardError, p.t, p.p, p.low, p.high, {}});
    }
    for (const auto& [ni, i] : rows) {
      std::vector<std::optional<double>> covRow;
      for (const auto& [nj, j] : rows)
        covRow.push_back(from.covariance[std::size_t(i)][std::size_t(j)]);
      covariance.push_back(covRow);
    }
    // The derived parameter is the exponential of basis parameter 0. Only its estimate and
    // interval carry over; it has no standard error, t, or p, and it names the parameter it comes
    // from.
    if (!row.DerivedName().empty()) {
      const ParameterInference e = ExponentialOf(from.parameters[0]);
      out.push_back({std::string(row.DerivedName()),
                     e.estimate,
                     {},
                     {},
                     {},
                     e.low,
                     e.high,
                     std::string(row.DerivedFrom())});
    }
  };
  table(inf, r.parameters, r.covariance);
  if (fromDy) table(*fromDy, r.parametersFromDy, r.covarianceFromDy);
  // The correlation comes from the main inference only, even for a weighted fit.
  for (const auto& [ni, i] : rows) {
    std::vector<std::optional<double>> corRow;
    for (const auto& [nj, j] : rows)
      corRow.push_back(inf.correlation[std::size_t(i)][std::size_t(j)]);
    r.correlation.push_back(corRow);
  }

  if (withBand) {
    // Without a quantile or a residual variance there is no band to draw, so the request is
    // refused rather than returning a curve without one.
    if (!inf.quantile || !s.sigma2)
      throw std::invalid_argument("--band needs more points than the model has parameters");
    // From RL, where the command's curve starts, through every sample.
    for (int i = 0; i <= CurveSampling::kSamples; ++i) {
      const double x = samples.Sample(i);
      if (const auto y = row.Value(fit, x)) {
        // Samples where the model has no value are skipped. The first sample that has a value
        // starts the curve as a move, and later ones are line points.
        a.curve.push_back({x, *y, a.curve.empty(), RegressionBand(s, inf, in, x), {}});
        if (fromDy) a.curve.back().fromDy = RegressionBand(s, *fromDy, in, x);
      }
    }
  }
  // A weighted point's leverage is its weight times the variance factor at its u.
  std::shared_ptr<const std::vector<double>> dy;
  // The uncertainties are copied into shared storage, so the residual function does not depend on
  // the store staying unchanged.
  if (s.weighted) dy = std::make_shared<const std::vector<double>>(in.dy.begin(), in.dy.end());
  // The captures are by value, but `points` is a span: it views the caller's points and does not
  // copy them.
  a.residuals = [points, row, fit, u = in.u, z = in.z, s,
                 dy](const FitAnalysis::ResidualSink& sink) {
    // The leverages first, on two threads, in runs whose leverages share one test of the flags.
    constexpr std::size_t kRun = 1024;
    const std::size_t n = points.size();
    std::vector<double> leverages(n);
    // The points are split into ceil(n / kRun) runs, which InTwoHalves divides between two
    // threads. For n = 2500 that makes 3 runs, the last holding 452 points. Each run maps its x
    // into the statistics' coordinate and asks for all its variance factors in one call.
    InTwoHalves((n + kRun - 1) / kRun, [&](std::size_t first, std::size_t last) {
      std::array<double, kRun> us;
      for (std::size_t from = first * kRun; from < std::min(n, last * kRun); from += kRun) {
        const std::size_t m = std::min(kRun, n - from);
        for (std::size_t i = 0; i < m; ++i) us[i] = double(InCoordinate(u, points[from + i].x));
        s.VarianceFactors({us.data(), m}, {leverages.data() + from, m});
      }
    });
    if (dy)
      for (std::size_t i = 0; i < n; ++i)
        leverages[i] = double(leverages[i] * UncertaintyWeight(z, points[i].y, (*dy)[i]));
    for (std::size_t i = 0; i < n; ++i) {
      const DataPoint& pt = points[i];
      // The fitted value may be absent; the residual is then left empty as well.
      ResidualRow r{pt.x, pt.y, row.Value(fit, pt.x), {}, leverages[i]};
      if (r.fitted) r.residual = pt.y - *r.fitted;
      sink(r);
    }
  };
  return a;
}

// The spline's statistics (their knots included), and where repeated x were merged, the merged
// spline, which shares a knot's leverage among its points.
struct SplineView {
  // The store's, shared with it so that its next statistics reuse their storage.
  std::shared_ptr<const SplineStatistics> stats;
  // Empty unless ties were merged; the residual function uses it to decide how leverage is found.
  std::shared_ptr<const MergedSmoothingSpline> merged;
  std::vector<double> dy;  // the points', in their order; empty without uncertainties
};

FitAnalysis AnalyseSpline(TRovavAza& store, std::span<const DataPoint> points, double factor,
                          double level, bool mergeTies, const CurveSampling& samples,
                          bool withBand) {
  FitAnalysis a;
  FitReport& r = a.report;
  r.spline = true;
  r.factor = factor;
  r.weighted = store.HasUncertainties();
  auto view = std::make_shared<SplineView>();
  if (r.weighted) view->dy.assign(store.Uncertainties().begin(), store.Uncertainties().end());
  std::vector<CurvePoint> curve;
  // The merged spline fits one knot per distinct x. Its sweep starts at the smallest x, found from
  // copies of the points' coordinates.
  if (mergeTies) {
    std::vector<double> xs(points.size()), ys(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) xs[i] = points[i].x, ys[i] = points[i].y;
    auto merged = std::make_shared<MergedSmoothingSpline>(xs, ys, factor, view->dy);
    r.fitQual = merged->FitQuality();
    r.fitQuality = FitQualityText(r.fitQual);
    double x0 = xs[0];
    for (double x : xs) x0 = std::min(x0, x);
    SweepMergedSpline(*merged, x0, samples, [&curve](double x, double y, bool move) {
      curve.push_back({x, y, move});
    });
    view->stats = std::make_shared<const SplineStatistics>(merged->Statistics());
    r.groups = merged->Groups();
    r.mergedGroups = merged->MergedGroups();
    view->merged = merged;
  } else {
    double fitQual = 0;
    // The store's own spline is swept instead; the fit quality arrives through the first callback.
    SweepSmoothSpline(
        store, samples, factor, [&](double q) { fitQual = q; },
        [&](double x, double y, bool move) {
          curve.push_back({x, y, move});
        });
    r.fitQual = fitQual;
    r.fitQuality = FitQualityText(fitQual);
    view->stats = store.SharedSmoothSplineStatistics();
    // Without merging, each knot is one group.
    r.groups = int(view->stats->knots.size());
  }
  const SplineStatistics& st = *view->stats;
  r.n = int(points.size());
  r.smoothingParameter = st.p;
  r.trace = st.trace;
  r.rss = st.residual_sum;
  r.gcv = st.gcv;
  // A residual variance exists only while n exceeds tr A. For example, n = 10 and trace 4.3 leave
  // 5.7 degrees of freedom.
  if (r.n > st.trace) {
    r.sigma2 = st.sigma2;
    r.sigma = std::sqrt(st.sigma2);
  }
  // With no uncertainties, `dy` is empty, and the information criteria use the sum of that empty
  // list.
  const double logWeights = LogWeightSum(view->dy);
  r.aic = GaussianAic(st.residual_sum, r.n, st.trace, logWeights);
  r.bic = GaussianBic(st.residual_sum, r.n, st.trace, logWeights);
  if (r.weighted) {
    // χ² over its n − tr A degrees of freedom.
    if (r.sigma2) {
      // Under unit weights the residual variance is already χ² per degree of freedom.
      r.reducedChi2 = r.sigma2;
      r.chi2P = ChiSquareTail(st.residual_sum, r.n - st.trace);
    }
  }

  if (withBand) {
    if (!r.sigma2)
      throw std::invalid_argument("--band needs a spline with residual degrees of freedom");
    const long double z = BandQuantile(level);
    // With uncertainties the band is the one from dy: a unit weight's variance is 1.
    const double sigma2 = r.weighted ? 1.0 : *r.sigma2;
    for (const CurvePoint& p : curve)
      a.curve.push_back({p.x, p.y, p.move, SplineBand(st, sigma2, z, p.x, p.y), {}});
  } else {
    for (const CurvePoint& p : curve) a.curve.push_back({p.x, p.y, p.move, {}, {}});
  }
  // Every point's x is a knot, and the knots are sorted, so lower_bound finds the point's own knot
  // g, which indexes the fitted values and the leverages. The point's index i comes from its
  // address within the span. A merged knot's leverage is shared out among its points, using each
  // point's dy when there is one.
  a.residuals = [points, view](const FitAnalysis::ResidualSink& sink) {
    const SplineStatistics& stats = *view->stats;
    const std::vector<double>& knots = stats.knots;
    for (const DataPoint& pt : points) {
      const std::size_t g =
          std::size_t(std::lower_bound(knots.begin(), knots.end(), pt.x) - knots.begin());
      const double fitted = stats.fitted[g];
      const std::size_t i = std::size_t(&pt - points.data());
      const double leverage = !view->merged ? stats.leverage[g]
                              : view->dy.empty()
                                  ? view->merged->PointLeverage(stats, int(g))
                                  : view->merged->PointLeverage(stats, int(g), view->dy[i]);
      sink({pt.x, pt.y, fitted, pt.y - fitted, leverage});
    }
  };
  return a;
}

}  // namespace

FitAnalysis AnalyseFit(TRovavAza& store, std::span<const DataPoint> points, const ModelRow& row,
                       double level, bool mergeTies, const CurveSampling& curveSamples,
                       bool withBand, const ModelFit* known) {
  // The spline path ignores `known`, and the regression path ignores `mergeTies`.
  FitAnalysis a = row.IsSpline()
                      ? AnalyseSpline(store, points, row.Choice().factor, level, mergeTies,
                                      curveSamples, withBand)
                      : AnalyseRegression(store, points, row, level, curveSamples, withBand, known);
  a.report.model = row.Name();
  a.report.level = level;
  a.report.n = int(points.size());
  return a;
}

std::vector<ResidualRow> ResidualRows(const FitAnalysis& analysis) {
  std::vector<ResidualRow> rows;
  // The residual function sends one row per point, so n rows are reserved.
  rows.reserve(std::size_t(analysis.report.n));
  analysis.residuals([&rows](const ResidualRow& row) { rows.push_back(row); });
  return rows;
}

// Reports the first x, in point order, that repeats; it returns an empty string when none does.
// For the xs 1, 2, 1, 3, 1 without line numbers, it lists points 1, 3, 5. Up to eleven matches are
// gathered so that more than ten can be marked after the tenth.
std::string RepeatedXNotice(std::span<const DataPoint> points, std::span<const long> lines,
                            const DatedX& dates) {
  std::unordered_map<double, std::size_t> first;
  first.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    const auto [at, fresh] = first.try_emplace(points[i].x, i);
    if (fresh) continue;
    const double x = points[i].x;
    std::vector<std::size_t> where;
    for (std::size_t j = at->second; j < points.size() && where.size() <= 10; ++j)
      if (points[j].x == x) where.push_back(j);
    // Line numbers are used only when there is one per point; otherwise the points are numbered
    // from 1.
    const bool byLine = lines.size() == points.size();
    std::string text = ": x = " + (dates.Dated() ? dates.Text(x) : ShortestText(x)) +
                       (byLine ? " on lines " : " at points ");
    for (std::size_t k = 0; k < where.size() && k < 10; ++k)
      text += (k ? ", " : "") + std::to_string(byLine ? lines[where[k]] : long(where[k] + 1));
    if (where.size() > 10) text += ", \xE2\x80\xA6";
    return text + " (--ties merge fits the mean of each x)";
  }
  return {};
}

// The count is the number of distinct x values that occur at least twice. `first` is the value
// whose second occurrence comes first: for 1, 2, 2, 1, the count is 2 and first is 2.
RepeatedX FindRepeatedX(std::span<const double> xs) {
  RepeatedX r;
  std::unordered_map<double, std::size_t> seen;
  seen.reserve(xs.size());
  for (const double x : xs)
    if (++seen[x] == 2) {
      if (r.count == 0) r.first = x;
      ++r.count;
    }
  return r;
}
