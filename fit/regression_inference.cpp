/*
 * Turns a least-squares fit's statistics into the numbers a reader quotes: standard errors, t and
 * p values, confidence limits, scaled covariance and correlation, the F test's p, AIC, BIC and,
 * for weighted fits, chi-square. InferRegression first picks the error scale. With
 * ErrorScale::FromDy it sets σ² = 1 and takes a normal quantile; otherwise it uses the fit's σ²
 * and a Student's t quantile, the quantile only while residual degrees of freedom remain. The
 * error, t, p and interval of each parameter need both σ² and the quantile and stay empty without
 * them. RegressionBand and SplineBand reuse that σ² and quantile to give confidence and prediction
 * bands at one x, and RegressionBand maps them back from the solved coordinate through BandInY.
 */
#include "fit/regression_inference.h"

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <numbers>

#include "fit/numeric_kernels.h"

namespace {

// A direction the data do not fix moves a parameter by more than this: it has no error.
constexpr double kUndeterminedShare = 1e-9;

// The two-sided quantile of Student's t with df degrees of freedom at the level.
double StudentQuantile(double level, int df) {
  // (1 − level)/2 is the upper tail: level 0.95 asks for the point with 2.5 % above it, about
  // 2.228 for df = 10.
  const boost::math::students_t dist(df);
  return boost::math::quantile(boost::math::complement(dist, (1 - level) / 2));
}

BandValues BandInY(Coordinate z, Ext centre, Ext confidence, Ext prediction) {
  BandValues b;
  const auto bounds = [&](Ext half, std::optional<double>& low, std::optional<double>& high) {
    const Ext lo = centre - half, hi = centre + half;
    if (z == Coordinate::Reciprocal) {
      // 1/z has no bound where the band in z reaches 0; 1/z falls, so the ends swap.
      if (lo <= 0 && hi >= 0) return;
      // With centre 0.5 and half 0.25, z runs from 0.25 to 0.75, so y runs from 1/0.75 ≈ 1.33 up
      // to 1/0.25 = 4.
      low = FromCoordinate(z, hi);
      high = FromCoordinate(z, lo);
      return;
    }
    low = FromCoordinate(z, lo);
    high = FromCoordinate(z, hi);
  };
  bounds(confidence, b.confidenceLow, b.confidenceHigh);
  bounds(prediction, b.predictionLow, b.predictionHigh);
  return b;
}

// This is −2 ln L of Gaussian residuals at the maximum-likelihood variance rss/n; the log of rss/n
// needs rss > 0, which both callers check first.
Ext MinusTwoLogLikelihood(double rss, int n) {
  return n * (std::log(2 * std::numbers::pi_v<Ext>) + std::log(Ext(rss) / n) + 1);
}

}  // namespace

double ChiSquareTail(double chi2, double nu) {
  return boost::math::cdf(boost::math::complement(boost::math::chi_squared(nu), chi2));
}

RegressionInference InferRegression(const RegressionStatistics& s,
                                    std::span<const double> estimates, double level,
                                    ErrorScale scale) {
  RegressionInference r;
  r.scale = scale;
  const bool fromDy = scale == ErrorScale::FromDy;
  const int m = s.parameters;
  // A parameter that any direction in s.undetermined moves by more than the share gets no error,
  // interval, covariance or correlation entries.
  r.determined.assign(std::size_t(m), true);
  for (const std::vector<double>& v : s.undetermined)
    for (int j = 0; j < m; ++j)
      if (std::fabs(v[std::size_t(j)]) > kUndeterminedShare) r.determined[std::size_t(j)] = false;
  const auto cov = [&](int i, int j) { return s.covariance[std::size_t(i * m + j)]; };
  if (fromDy) {
    r.sigma2 = 1.0;
    r.quantile =
        boost::math::quantile(boost::math::complement(boost::math::normal(), (1 - level) / 2));
  } else {
    r.sigma2 = s.sigma2;
    if (s.df_residual > 0) r.quantile = StudentQuantile(level, s.df_residual);
  }
  // Both tails of |t| are counted: t = 2 under the normal gives p ≈ 0.0455.
  const auto twoSided = [&](double t) {
    const double a = std::fabs(t);
    return 2 * (fromDy ? boost::math::cdf(boost::math::complement(boost::math::normal(), a))
                       : boost::math::cdf(
                             boost::math::complement(boost::math::students_t(s.df_residual), a)));
  };
  for (int j = 0; j < m; ++j) {
    ParameterInference p;
    p.estimate = estimates[std::size_t(j)];
    if (r.determined[std::size_t(j)] && r.sigma2 && r.quantile) {
      const double se = std::sqrt(*r.sigma2 * cov(j, j));
      p.standardError = se;
      // t and p divide by se, so a zero standard error leaves both empty while the interval
      // collapses to the estimate.
      if (se > 0) {
        p.t = p.estimate / se;
        p.p = twoSided(*p.t);
      }
      p.low = double(Ext(p.estimate) - Ext(*r.quantile) * se);
      p.high = double(Ext(p.estimate) + Ext(*r.quantile) * se);
    }
    r.parameters.push_back(p);
  }
  for (int i = 0; i < m; ++i) {
    std::vector<std::optional<double>> covRow, corRow;
    for (int j = 0; j < m; ++j) {
      const bool known = r.determined[std::size_t(i)] && r.determined[std::size_t(j)];
      covRow.push_back(known && r.sigma2 ? std::optional<double>(*r.sigma2 * cov(i, j))
                                         : std::nullopt);
      // Correlation uses the unscaled covariance, since σ² cancels, so it is filled even where σ²
      // is unknown.
      const double scale = std::sqrt(cov(i, i) * cov(j, j));
      corRow.push_back(known && scale > 0 ? std::optional<double>(cov(i, j) / scale)
                                          : std::nullopt);
    }
    r.covariance.push_back(covRow);
    r.correlation.push_back(corRow);
  }
  // Where the fit shown leaves a residual a rounding above the spread, F is a hair below 0: no
  // evidence at all.
  if (s.f_statistic && s.rank > 1 && s.df_residual > 0)
    r.fP = *s.f_statistic > 0
               ? boost::math::cdf(boost::math::complement(
                     boost::math::fisher_f(s.rank - 1, s.df_residual), *s.f_statistic))
               : 1.0;
  // k + 1 counts the estimated variance along with the rank; logWeightSum enters both criteria the
  // same way.
  r.aic = GaussianAic(s.rss, s.n, s.rank, s.log_weight_sum);
  r.bic = GaussianBic(s.rss, s.n, s.rank, s.log_weight_sum);
  if (s.weighted) {
    // For a weighted fit, rss is already the weighted sum of squared residuals, and σ² is that sum
    // per residual degree of freedom.
    r.chi2 = s.rss;
    if (s.df_residual > 0) {
      r.reducedChi2 = s.sigma2;
      r.chi2P = ChiSquareTail(s.rss, s.df_residual);
    }
  }
  return r;
}

ParameterInference ExponentialOf(const ParameterInference& b) {
  ParameterInference e;
  e.estimate = std::exp(b.estimate);
  if (b.low) e.low = std::exp(*b.low);
  if (b.high) e.high = std::exp(*b.high);
  return e;
}

BandValues RegressionBand(const RegressionStatistics& s, const RegressionInference& inference,
                          const RegressionInput& input, double x) {
  if (!inference.quantile || !inference.sigma2) return {};
  // The test !(x > 0) also turns NaN away, since ln x has no value there.
  if (input.u == Coordinate::Ln && !(x > 0)) return {};
  const Ext v = s.VarianceFactor(double(InCoordinate(input.u, x)));
  const Ext sigma = std::sqrt(Ext(*inference.sigma2));
  const double q = *inference.quantile;
  // The prediction band adds one σ² for a new point's own scatter: sqrt(1 + v) against sqrt(v) for
  // the fitted curve.
  BandValues b =
      BandInY(input.z, input.fitted(x), q * sigma * std::sqrt(v), q * sigma * std::sqrt(1 + v));
  if (s.weighted) b.predictionLow = b.predictionHigh = std::nullopt;
  return b;
}

BandValues SplineBand(const SplineStatistics& stats, double sigma2, Ext z, double x, double y) {
  const Ext f = BandVarianceFactor(stats, x);
  // Here z is the quantile, and both bands lie symmetric about y in y itself, with no coordinate
  // mapping back.
  const Ext c = z * std::sqrt(sigma2 * f), q = z * std::sqrt(sigma2 * (1 + f));
  return {double(y - c), double(y + c), double(y - q), double(y + q)};
}

std::optional<double> GaussianAic(double rss, int n, double k, double logWeightSum) {
  if (!(rss > 0) || n < 1) return std::nullopt;
  return double(MinusTwoLogLikelihood(rss, n) + 2 * (Ext(k) + 1) - logWeightSum);
}

std::optional<double> GaussianBic(double rss, int n, double k, double logWeightSum) {
  if (!(rss > 0) || n < 1) return std::nullopt;
  return double(MinusTwoLogLikelihood(rss, n) + std::log(Ext(n)) * (Ext(k) + 1) - logWeightSum);
}

// −2 Σ ln d equals Σ ln(1/d²), the log of the product of the point weights.
double LogWeightSum(std::span<const double> dy) {
  Ext sum = 0;
  for (const double d : dy) sum -= 2 * std::log(Ext(d));
  return double(sum);
}
