#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app_core/fit_analysis.h"
#include "app_core/model_comparison.h"

// The texts of `ravelon --fit … --stats / --band / --residuals / --json`, built from the
// analysis alone.

// The report after the fit's own lines: the parameters with their errors and intervals, the
// fit's summary, the covariance and correlation. For the spline its parameter, tr A, σ̂², GCV.
std::string ReportText(const FitReport& report);

// x, y and the confidence and prediction bands, tab-separated, one sample a line; "NA" where a
// bound does not exist. `xyAsShown`: x and y as the spline's curve lines print them.
// Where x are dates, x is written as ISO 8601.
std::string BandText(const std::vector<SampledBand>& curve, bool xyAsShown,
                     const DatedX& dates = {});

// x, y, fitted, residual, leverage, tab-separated, one point a line; "NA" where one does not
// exist.
std::string ResidualText(const std::vector<ResidualRow>& rows, const DatedX& dates = {});

// "x = Tage seit 2020-01-01" (with " UTC" where the file's offsets were converted): what x is
// where the file gave dates; empty otherwise.
std::string DaysSinceText(const DatedX& dates);
// "x in Tagen seit 2020-01-01", the report's line; empty where x are numbers.
std::string DaysUnitText(const DatedX& dates);
// The formula as the window's label shows it: "y = k*x + d   (x = Tage seit 2020-01-01)".
std::string FormulaWithDays(const std::string& formula, const DatedX& dates);

// One JSON object: the fit's lines, the report, and the band and residuals where given.
std::string ReportJson(const FitReport& report, const std::vector<SampledBand>* band,
                       const std::vector<ResidualRow>* residuals);

// The result the window copies: the model, its formula and every parameter as the shortest text
// that reads back to the same double, the goodness of fit and the number of points, then the
// report (ReportText). As plain text, and as HTML tables for office programs and mail.
std::string ResultText(const FitReport& report);
std::string ResultHtml(const FitReport& report);

// Every model, one line each, best AIC first, refused models last with their message.
// `weighted`: the points carry uncertainties, and the residual column is χ² in y.
// Where x are dates, a last line says what x is (DaysSinceText), and the JSON names t0.
std::string ComparisonText(const std::vector<ModelComparison>& rows, bool weighted = false,
                           const DatedX& dates = {});
std::string ComparisonJson(const std::vector<ModelComparison>& rows, int n,
                           const DatedX& dates = {});
