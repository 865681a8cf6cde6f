/*
 * Runs the requests that need no window: it reads a data file, puts its points into a TRovavAza
 * store, then fits one model or compares all of them, and writes text or JSON to `out` with errors
 * and notices on `err`. RunWithoutWindow picks the action. RunCommandLineFit reads the file,
 * stores the points through StorePoints, and then either compares the models, hands the analysis
 * options to RunAnalysis, or fits a curve and prints the label lines. Every output text is built
 * in full before it is written, so a path that returns 1 leaves `out` empty. Fit errors that
 * mention identical x get the first repeated x appended by WithRepeatedX.
 */
#include "app_core/fit_command.h"

#include <ostream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "app_core/curve_sampling.h"
#include "app_core/data_axes.h"
#include "app_core/fit_analysis.h"
#include "app_core/fit_report.h"
#include "app_core/model_comparison.h"
#include "app_core/model_curve.h"
#include "app_core/model_table.h"
#include "fit/rovav_aza.h"
#include "format/format_fixed_width.h"
#include "io/data_file.h"

std::string WithRepeatedX(const std::string& message, const CommandLine& request,
                          const DataFileResult& file) {
  // Only the refusal of identical x is extended. Every other message comes back unchanged, and the
  // file is read a second time only in this case.
  if (message.find("x-values are identical") == std::string::npos) return message;
  // The second read passes true and is used only for its pointLines, the line number of each
  // point.
  const DataFileResult lines = ReadDataFile(request.File, request.Columns, true);
  // Line numbers are used only when the second read gives as many points as the first, so that
  // they pair up point for point. Otherwise an empty span makes the notice show point numbers
  // instead.
  return message + RepeatedXNotice(file.points,
                                   lines.points.size() == file.points.size()
                                       ? std::span<const long>(lines.pointLines)
                                       : std::span<const long>(),
                                   file.dates);
}

// The hint naming --date-order is added only when the reader flagged slash dates whose day and
// month order it needs to be told.
std::string FileErrorText(const DataFileResult& file) {
  return file.error + "\n" +
         (file.needsDateOrder
              ? "--date-order dmy liest sie Tag zuerst, --date-order mdy Monat zuerst.\n"
              : "");
}

bool StorePoints(const CommandLine& request, const DataFileResult& file, TRovavAza& store,
                 std::ostream& err) {
  // The points and their dy are stored before the check, so the store is filled even when false is
  // returned.
  store.AddPoints(file.points, file.dy);
  const ModelChoice& m = request.Model.model;
  // Only a single polynomial is checked, and its order may be at most points − 1. Example: poly:3
  // with 3 points gives 3 <= 2, which is false, so the message says 4 are needed. Any other model,
  // and the comparison of all models, passes.
  if (request.Model.what != ModelArgument::What::One || m.kind != ModelKind::Polynomial ||
      m.order <= store.NumPoints() - 1)
    return true;
  err << "poly:" << m.order << " needs at least " << m.order + 1 << " points; \"" << request.File
      << "\" has " << store.NumPoints() << ".\n";
  return false;
}

namespace {

std::string MergedNotice(const FitReport& report) {
  // Empty unless --ties merge merged at least one group; RunAnalysis prints the notice only when
  // it is not empty.
  if (!report.mergedGroups) return {};
  // Example: 2 merged groups, 10 points and 7 knots give "--ties merge: 2 x values repeated, 10
  // points on 7 knots".
  return "--ties merge: " + std::to_string(report.mergedGroups) +
         (report.mergedGroups == 1 ? " x value" : " x values") + " repeated, " +
         std::to_string(report.n) + " points on " + std::to_string(report.groups) + " knots";
}

// The spline's curve lines: x and y with six decimals; dated x as ISO 8601.
template <class Point>
std::string CurveLines(const std::vector<Point>& curve, const DatedX& dates) {
  std::string text;
  // Point may be any type with x and y. It is used both for SampledBand and for the curve of a
  // fitted model, and each point becomes one tab-separated line.
  for (const Point& p : curve)
    text += (dates.Dated() ? dates.Text(p.x) : FormatFixedWidth(1, 6, p.x)) + '\t' +
            FormatFixedWidth(1, 6, p.y) + '\n';
  return text;
}

// The lines the window's labels show: the formula, the parameters and the goodness of fit; for
// the spline the goodness of fit and its curve. Dated x: what x counts, after the formula.
std::string FitText(const ModelRow& row, const std::string& formula, const std::string& params,
                    const std::string& fitQuality, const std::string& curveLines,
                    const DatedX& dates) {
  const std::string quality = "Anpassungsgrad: " + fitQuality + "\n";
  // The spline shows no formula or parameters, only the goodness-of-fit line and its curve lines.
  if (row.IsSpline()) return quality + curveLines;
  const std::string days = DaysSinceText(dates);
  // DaysSinceText is empty for x that are not dates, so the days line appears only for dated
  // files.
  return formula + "\n" + (days.empty() ? "" : days + "\n") + params + "\n" + quality;
}

// --fit with --stats, --band, --residuals, --json or --ties merge.
int RunAnalysis(const CommandLine& request, const ModelRow& row, const DataFileResult& file,
                TRovavAza& store, std::ostream& out, std::ostream& err) {
  const DataAxes axes = AxesAround(file.points);
  // The curve and band are sampled across the x range of the axes built around the points.
  const CurveSampling samples(axes.X.Low, axes.X.High);
  const bool spline = row.IsSpline();
  // spline:0 passes through every point and leaves no residual degrees of freedom, so these
  // options are refused with status 1 before any fit. --ties merge alone still goes ahead.
  if (spline && row.Choice().factor == 0 &&
      (request.Stats || request.Band || request.Residuals || request.Json)) {
    err << "spline:0 interpolates the points: no degrees of freedom are left for --stats, "
           "--band, --residuals or --json\n";
    return 1;
  }
  if (spline && store.NumPoints() < 3 &&
      (request.Stats || request.Band || request.Residuals || request.Json)) {
    err << "--stats, --band, --residuals and --json need at least 3 points for the spline; \""
        << request.File << "\" has " << store.NumPoints() << ".\n";
    return 1;
  }
  FitAnalysis a =
      AnalyseFit(store, file.points, row, request.Level, request.TiesMerge, samples, request.Band);
  // The dates are copied into the report here so that the text and JSON writers can write x as
  // dates and name t0.
  a.report.dates = file.dates;
  // The residual rows are computed once and serve both the JSON and the text form.
  const std::vector<ResidualRow> residuals =
      request.Residuals ? ResidualRows(a) : std::vector<ResidualRow>();
  std::string text;
  if (request.Json) {
    // A null pointer makes ReportJson leave out the "band" or "residuals" key.
    text = ReportJson(a.report, request.Band ? &a.curve : nullptr,
                      request.Residuals ? &residuals : nullptr);
  } else {
    // For a spline with --band, the plain curve lines are left out and the band table (fixed
    // width, six decimals) takes their place, so the curve is not printed twice.
    text = FitText(row, a.report.formula, a.report.params, a.report.fitQuality,
                   spline && !request.Band ? CurveLines(a.curve, file.dates) : "", file.dates);
    if (spline && request.Band) text += BandText(a.curve, true, file.dates);
    if (request.Stats) text += ReportText(a.report);
    // For least-squares models the band comes after the statistics, with its numbers in shortest
    // form.
    if (request.Band && !spline) text += "\n" + BandText(a.curve, false, file.dates);
    if (request.Residuals) text += "\n" + ResidualText(residuals, file.dates);
  }
  if (const std::string merged = MergedNotice(a.report); !merged.empty()) err << merged << '\n';
  if (file.skippedCount) err << SkippedNotice(file) << '\n';
  out << text;
  return 0;
}

}  // namespace

int RunCommandLineFit(const CommandLine& request, std::ostream& out, std::ostream& err) {
  // The first read is made without line numbers; WithRepeatedX reads the file again only when it
  // needs them.
  const DataFileResult file = ReadDataFile(request.File, request.Columns);
  if (!file.Ok()) {
    err << FileErrorText(file);
    return 1;
  }
  std::string text;
  try {
    TRovavAza store;
    if (!StorePoints(request, file, store, err)) return 1;
    if (request.Model.what == ModelArgument::What::All) {
      // A model that fails does not stop the comparison; its row carries the error text instead of
      // values.
      std::vector<ModelComparison> rows = CompareModels(store, file.points, request.TiesMerge);
      // The spline's refusal names the first repeated x by its line, as on its own.
      for (ModelComparison& row : rows)
        if (!row.error.empty()) row.error = WithRepeatedX(row.error, request, file);
      // HasUncertainties decides whether the text table heads its sum column χ² or RSS.
      text = request.Json ? ComparisonJson(rows, store.NumPoints(), file.dates)
                          : ComparisonText(rows, store.HasUncertainties(), file.dates);
    } else {
      const ModelRow row(request.Model.model);
      // Any analysis option, --ties merge included, hands the rest of the work to RunAnalysis,
      // which prints its own notices and returns its own status.
      if (request.Stats || request.Band || request.Residuals || request.Json || request.TiesMerge)
        return RunAnalysis(request, row, file, store, out, err);
      // The spline's goodness of fit comes with its curve, drawn across the axes of an open.
      std::optional<CurveSampling> samples;
      // Only the spline gets a sampling; other models pass nullptr.
      if (row.IsSpline()) {
        const DataAxes axes = AxesAround(file.points);
        samples.emplace(axes.X.Low, axes.X.High);
      }
      const FittedModel fitted = FitModelCurveOrThrow(store, row, samples ? &*samples : nullptr);
      text = FitText(row, fitted.formula, fitted.params, FitQualityText(fitted.fitQual),
                     CurveLines(fitted.curve, file.dates), file.dates);
    }
  } catch (const std::invalid_argument& e) {
    err << e.what() << '\n';
    return 1;
  } catch (const std::exception& e) {
    // Other fit errors may be the spline's refusal of repeated x, so they go through
    // WithRepeatedX.
    err << WithRepeatedX(e.what(), request, file) << '\n';
    return 1;
  }
  // Skipped lines are reported only on success, and the status stays 0.
  if (file.skippedCount) err << SkippedNotice(file) << '\n';
  out << text;
  return 0;
}

int RunWithoutWindow(const CommandLine& request, std::ostream& out, std::ostream& err) {
  // Help and Version write to `out` and return 0. Usage, Plot and Window fall through to the
  // problem message, which goes with the usage text to `err` and returns status 2.
  switch (request.Do) {
    case CommandLine::Action::Help:
      out << UsageText();
      return 0;
    case CommandLine::Action::Version:
      out << VersionText();
      return 0;
    case CommandLine::Action::Fit:
      return RunCommandLineFit(request, out, err);
    case CommandLine::Action::Usage:
    case CommandLine::Action::Plot:  // drawn by the Qt side
    case CommandLine::Action::Window:
      break;
  }
  err << "ravelon: " << request.Problem << "\n" << UsageText();
  return 2;
}
