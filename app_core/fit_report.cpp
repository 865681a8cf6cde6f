/*
 * Turns a FitReport, with its sampled band and residual rows, into the forms that are shown:
 * aligned plain-text tables, a short result text, an HTML page, tab-separated band and residual
 * lines, and JSON built with JsonWriter; it does the same for the model comparison. ReportText is
 * the main text form. For the spline it writes one summary table; for least-squares models it
 * writes the parameter tables, the undetermined directions, the fit summary, and the covariance
 * and correlation matrices. ResultText puts a short header in front of it. Missing values appear
 * as kNone in tables and as "NA" in tab-separated lines. Weighted reports carry a second set of
 * "aus dy" parameters and covariance beside the scaled ones, and dated x are named by t0 or
 * written as dates.
 */
#include "app_core/fit_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "format/format_fixed_width.h"
#include "format/json_writer.h"
#include "format/shortest_text.h"

namespace {

// Where a value does not exist.
constexpr const char* kNone = "\xE2\x80\x93";  // –

std::string Text(const std::optional<double>& v) {
  // An empty optional becomes kNone, so a table cell is never blank.
  return v ? ShortestText(*v) : kNone;
}

std::string Percent(double level) {
  char text[32];
  // %.10g keeps ten significant digits and drops trailing zeros: a level of 0.95 gives "95%" and
  // 0.999 gives "99.9%".
  std::snprintf(text, sizeof text, "%.10g%%", level * 100);
  return text;
}

// Rows of cells in columns, each as wide as its widest cell, two blanks apart.
std::string Table(const std::vector<std::vector<std::string>>& rows) {
  // Widths are found over all rows before any line is written. Rows may have different lengths,
  // for example the comparison's error rows have one cell more than its heading, and `widths`
  // grows to fit the longest row.
  std::vector<std::size_t> widths;
  const auto width = [](const std::string& s) {
    // Columns count characters, not the bytes of UTF-8.
    return std::size_t(
        std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
  };
  for (const auto& row : rows)
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (widths.size() <= i) widths.push_back(0);
      widths[i] = std::max(widths[i], width(row[i]));
    }
  std::string out;
  for (const auto& row : rows) {
    // Every line starts with a two-blank indent; ComparisonText removes it again.
    std::string line = "  ";
    for (std::size_t i = 0; i < row.size(); ++i) {
      line += row[i];
      // Padding goes only between cells, widest cell plus two blanks, so the last cell is never
      // padded. Example: column width 5 and cell "abc" give 4 blanks.
      if (i + 1 < row.size()) line += std::string(widths[i] - width(row[i]) + 2, ' ');
    }
    out += line + "\n";
  }
  return out;
}

// The heading row starts with an empty corner cell, and each matrix row is labelled names[i];
// `names` must have an entry for every row of `m`.
std::string MatrixText(const std::vector<std::string>& names,
                       const std::vector<std::vector<std::optional<double>>>& m) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> head{""};
  head.insert(head.end(), names.begin(), names.end());
  rows.push_back(head);
  for (std::size_t i = 0; i < m.size(); ++i) {
    std::vector<std::string> row{names[i]};
    for (const auto& v : m[i]) row.push_back(Text(v));
    rows.push_back(row);
  }
  return Table(rows);
}

// Writes a direction as a signed sum of the names. Components below 1e-12 in size count as zero
// and are skipped, and only the first term has a bare "-". Example: v {0.6, 0, -0.8} with names
// {k0, k1, k2} gives "0.6*k0 - 0.8*k2". The loop stops at the shorter of v and names.
std::string Combination(const std::vector<std::string>& names, const std::vector<double>& v) {
  std::string text;
  for (std::size_t j = 0; j < v.size() && j < names.size(); ++j) {
    if (std::fabs(v[j]) < 1e-12) continue;
    text += text.empty() ? (v[j] < 0 ? "-" : "") : (v[j] < 0 ? " - " : " + ");
    text += ShortestText(std::fabs(v[j])) + "*" + names[j];
  }
  return text;
}

// The solved parameters' names (without the derived ones), in the report's order.
std::vector<std::string> SolvedNames(const FitReport& r) {
  std::vector<std::string> names;
  // Derived rows are skipped so that the names line up with the covariance rows and with the
  // components of the undetermined vectors.
  for (const ReportParameter& p : r.parameters)
    if (p.derivedFrom.empty()) names.push_back(p.name);
  return names;
}

constexpr const char* kWeightsLine =
    "Weights: w = 1/dz², dz = dy carried to the space solved in (dy/y² for 1/y, dy/|y| for ln "
    "y).\n";

// The parameters' rows; `statistic` names the column of estimate/error (t, or z from dy).
std::string ParameterTable(const std::vector<ReportParameter>& parameters, const char* statistic) {
  std::vector<std::vector<std::string>> rows = {
      {"name", "estimate", "std. error", statistic, "p", "low", "high"}};
  for (const ReportParameter& p : parameters) {
    // A derived parameter shows "name = derivedFrom", its estimate and its transformed interval;
    // its error, statistic and p are shown as kNone.
    if (!p.derivedFrom.empty()) {
      rows.push_back({p.name + " = " + p.derivedFrom, ShortestText(p.estimate), kNone, kNone, kNone,
                      Text(p.low), Text(p.high)});
      continue;
    }
    rows.push_back({p.name, ShortestText(p.estimate), Text(p.standardError), Text(p.t), Text(p.p),
                    Text(p.low), Text(p.high)});
  }
  return Table(rows);
}

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

std::string ReportText(const FitReport& r) {
  std::ostringstream out;
  // The leading empty line separates the report from the label lines printed before it.
  out << '\n';
  if (r.dates.Dated()) out << DaysUnitText(r.dates) << "\n";
  if (r.spline) {
    out << "Smoothing spline, factor " << ShortestText(r.factor) << ":\n";
    std::vector<std::vector<std::string>> rows = {
        {"points", std::to_string(r.n)},
        {"knots",
         std::to_string(r.groups) +
             (r.mergedGroups ? " (" + std::to_string(r.mergedGroups) + " groups of equal x merged)"
                             : "")},
        {"smoothing parameter p", ShortestText(r.smoothingParameter)},
        {"effective degrees of freedom tr A", ShortestText(r.trace)},
        {"residual sum of squares", ShortestText(r.rss)},
        {"residual variance RSS/(n - tr A)", Text(r.sigma2)},
        {"residual standard deviation", Text(r.sigma)},
        {"GCV score n*RSS/(n - tr A)^2", ShortestText(r.gcv)},
        {"AIC", Text(r.aic)},
        {"BIC", Text(r.bic)},
    };
    // The indices follow the initializer above: 4 is the sum of squares and 5 the residual
    // variance, and the P row goes in at 6, before the standard deviation. Reordering the rows
    // above would put these on the wrong rows.
    if (r.weighted) {
      rows[4] = {"χ² = Σ ((y - g)/dy)²", ShortestText(r.rss)};
      rows[5] = {"χ²/ν, ν = n - tr A", Text(r.reducedChi2)};
      rows.insert(rows.begin() + 6, {"P(χ²_ν ≥ χ²)", Text(r.chi2P)});
    }
    out << Table(rows);
    if (r.weighted) out << kWeightsLine;
    out << "Bands: Bayesian (Wahba), at " << Percent(r.level) << " with the normal quantile"
        << (r.weighted ? ", aus dy (unit weight variance 1)" : "") << "; leverages: --residuals.\n";
    out << "AIC and BIC: -2 log L + 2(k + 1) and -2 log L + ln(n)(k + 1), Gaussian likelihood at "
        << (r.weighted ? "variances (χ²/n)/w" : "RSS/n") << ", k = tr A.\n";
    return out.str();
  }

  // Adds " in 1/y" or " in ln y" to the headings where the line was solved in a transformed space.
  const std::string in = r.space.empty() ? "" : " in " + r.space;
  out << "Parameters" << in << ", " << Percent(r.level) << " confidence intervals";
  if (!r.solvedAs.empty()) out << " (solved as " << r.solvedAs << ")";
  if (r.weighted)
    out << ",\nerrors skaliert: covariance (XᵀWX)⁻¹·χ²/ν, Student t (R's weighted lm, scipy's "
           "default)";
  out << ":\n";
  out << ParameterTable(r.parameters, "t");
  if (r.weighted) {
    out << "The same, errors aus dy: covariance (XᵀWX)⁻¹, normal quantile (scipy's "
           "absolute_sigma=True):\n";
    out << ParameterTable(r.parametersFromDy, "z");
  }

  const std::vector<std::string> names = SolvedNames(r);
  // Directions are listed only where the design lost rank; each vector is written over the solved
  // names.
  if (!r.undetermined.empty()) {
    out << "The data do not determine " << r.undetermined.size()
        << (r.undetermined.size() == 1 ? " direction" : " directions")
        << " (their parameters have no error):\n";
    for (const auto& v : r.undetermined) out << "  " << Combination(names, v) << '\n';
  }

  out << "Fit" << in << ":\n";
  std::vector<std::vector<std::string>> fit = {
      {"points", std::to_string(r.n)},
      {"parameters", std::to_string(r.parameterCount)},
      {"residual degrees of freedom", std::to_string(r.dfResidual)},
      {"residual sum of squares", ShortestText(r.rss)},
      {"residual standard deviation", Text(r.sigma)},
      {"R²", Text(r.rSquared)},
      {"adjusted R²", Text(r.adjRSquared)},
      {"F", Text(r.fStatistic)},
      {"p of F", Text(r.fP)},
      {"AIC", Text(r.aic)},
      {"BIC", Text(r.bic)},
  };
  // The condition and rank rows are appended after BIC, so the fixed indices in the weighted block
  // below still point at the same rows.
  if (r.reportsCondition) {
    fit.push_back(
        {"condition number",
         Text(r.condition) + (r.solvedCentred ? " (powers of (x - c)/h)" : " (powers of x)")});
    fit.push_back(
        {"effective rank", std::to_string(r.rank) + " of " + std::to_string(r.parameterCount)});
  }
  // The order of these edits matters. Row 3 is relabelled; the two insertions at 4 and 5 then
  // shift the standard deviation, R² and adjusted R² to 6, 7 and 8, which are relabelled next.
  if (r.weighted) {
    fit[3] = {"χ² = Σ w·r²", ShortestText(r.rss)};
    fit.insert(fit.begin() + 4, {"χ²/ν", Text(r.reducedChi2)});
    fit.insert(fit.begin() + 5, {"P(χ²_ν ≥ χ²)", Text(r.chi2P)});
    fit[6] = {"√(χ²/ν)", Text(r.sigma)};
    fit[7] = {"weighted R²", Text(r.rSquared)};
    fit[8] = {"adjusted weighted R²", Text(r.adjRSquared)};
  }
  out << Table(fit);
  if (r.weighted) out << kWeightsLine;
  out << "AIC and BIC: -2 log L + 2(k + 1) and -2 log L + ln(n)(k + 1), Gaussian likelihood at "
      << (r.weighted ? "variances (χ²/n)/w" : "RSS/n") << ", k parameters.\n";
  // With weights the first matrix is the scaled covariance, followed by the one from dy; the
  // correlation is printed once, from `covariance`'s rows.
  out << (r.weighted ? "Covariance, skaliert:\n" : "Covariance:\n")
      << MatrixText(names, r.covariance);
  if (r.weighted) out << "Covariance, aus dy:\n" << MatrixText(names, r.covarianceFromDy);
  out << "Correlation:\n" << MatrixText(names, r.correlation);
  return out.str();
}

std::string ResultText(const FitReport& r) {
  // The short form gives the model, the trimmed formula and each estimate, with derived parameters
  // named by what they come from. It is followed by the dated line, the goodness of fit and the
  // point count, and then the whole ReportText.
  std::string text = "Modell: " + r.model + "\n";
  if (!r.spline) {
    text += Trimmed(r.formula) + "\n";
    for (const ReportParameter& p : r.parameters)
      text += p.name + (p.derivedFrom.empty() ? "" : " = " + p.derivedFrom) + " = " +
              ShortestText(p.estimate) + "\n";
  }
  if (r.dates.Dated()) text += DaysSinceText(r.dates) + "\n";
  text += "Anpassungsgrad: " + r.fitQuality + "\n";
  text += "Punkte: " + std::to_string(r.n) + "\n";
  return text + ReportText(r);
}

namespace {

std::string Escaped(const std::string& s) {
  std::string out;
  // Each of the characters <, >, & and " is replaced on its own, so text already holding "&lt;"
  // becomes "&amp;lt;" and shows literally.
  for (const char c : s) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// One table; the first row as headings where `head`.
std::string HtmlTable(const std::vector<std::vector<std::string>>& rows, bool head) {
  std::string out = "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Only row 0 uses header cells, and only when `head` is set.
    const char* cell = head && i == 0 ? "th" : "td";
    out += "<tr>";
    for (const std::string& c : rows[i])
      out += std::string("<") + cell + ">" + Escaped(c) + "</" + cell + ">";
    out += "</tr>\n";
  }
  return out + "</table>\n";
}

}  // namespace

std::string ResultHtml(const FitReport& r) {
  std::string out = "<html><body>\n<p><b>" + Escaped(r.model) + "</b>";
  if (!r.spline) out += ": " + Escaped(Trimmed(r.formula));
  // For dated x, the line saying what x counts follows the formula in parentheses.
  if (r.dates.Dated()) out += " (" + Escaped(DaysSinceText(r.dates)) + ")";
  out += "</p>\n";
  // Only least-squares models get a parameter table; the spline's page has just the summary table.
  if (!r.spline) {
    std::vector<std::vector<std::string>> params = {{"Parameter", "Schätzwert", "Std.-Fehler", "t",
                                                     "p", "untere Grenze " + Percent(r.level),
                                                     "obere Grenze " + Percent(r.level)}};
    for (const ReportParameter& p : r.parameters)
      params.push_back({p.name + (p.derivedFrom.empty() ? "" : " = " + p.derivedFrom),
                        ShortestText(p.estimate), Text(p.standardError), Text(p.t), Text(p.p),
                        Text(p.low), Text(p.high)});
    out += HtmlTable(params, true);
  }
  // The summary rows depend on the kind of model; AIC and BIC close the table for both kinds.
  std::vector<std::vector<std::string>> fit = {{"Anpassungsgrad", r.fitQuality},
                                               {"Punkte", std::to_string(r.n)}};
  if (r.spline) {
    fit.push_back({"Glättungsfaktor", ShortestText(r.factor)});
    fit.push_back({"p", ShortestText(r.smoothingParameter)});
    fit.push_back({"tr A", ShortestText(r.trace)});
    fit.push_back({"GCV", ShortestText(r.gcv)});
    fit.push_back({"σ̂", Text(r.sigma)});
  } else {
    if (!r.space.empty()) fit.push_back({"gelöst in", r.space});
    fit.push_back({"Freiheitsgrade", std::to_string(r.dfResidual)});
    fit.push_back({"RSS", ShortestText(r.rss)});
    fit.push_back({"σ̂", Text(r.sigma)});
    fit.push_back({"R²", Text(r.rSquared)});
    fit.push_back({"korrigiertes R²", Text(r.adjRSquared)});
    fit.push_back({"F", Text(r.fStatistic)});
    fit.push_back({"p von F", Text(r.fP)});
  }
  fit.push_back({"AIC", Text(r.aic)});
  fit.push_back({"BIC", Text(r.bic)});
  out += HtmlTable(fit, false);
  return out + "</body></html>\n";
}

namespace {

// t0 as the texts name it, "2020-01-01" or "2020-01-01 UTC".
std::string SinceText(const DatedX& dates) {
  return dates.OriginText() + (dates.utc ? " UTC" : "");
}

}  // namespace

std::string DaysSinceText(const DatedX& dates) {
  // Both texts are empty where x are not dates, so callers can test for empty, as FitText does.
  return dates.Dated() ? "x = Tage seit " + SinceText(dates) : std::string();
}

std::string DaysUnitText(const DatedX& dates) {
  return dates.Dated() ? "x in Tagen seit " + SinceText(dates) : std::string();
}

std::string FormulaWithDays(const std::string& formula, const DatedX& dates) {
  // The days note follows the formula after three blanks, in parentheses.
  return dates.Dated() ? formula + "   (" + DaysSinceText(dates) + ")" : formula;
}

std::string BandText(const std::vector<SampledBand>& curve, bool xyAsShown, const DatedX& dates) {
  std::string out;
  // Missing values print as "NA" rather than the table's dash, so every line keeps its column
  // count.
  const auto na = [](const std::optional<double>& v) { return v ? ShortestText(*v) : "NA"; };
  for (const SampledBand& s : curve) {
    // Dated x are always written as dates. Otherwise xyAsShown chooses the spline curve lines'
    // fixed width with six decimals over the shortest text.
    const std::string x = dates.Dated() ? dates.Text(s.x)
                          : xyAsShown   ? FormatFixedWidth(1, 6, s.x)
                                        : ShortestText(s.x);
    out += x + '\t' + (xyAsShown ? FormatFixedWidth(1, 6, s.y) : ShortestText(s.y)) + '\t' +
           na(s.band.confidenceLow) + '\t' + na(s.band.confidenceHigh) + '\t' +
           na(s.band.predictionLow) + '\t' + na(s.band.predictionHigh) +
           (s.fromDy ? '\t' + na(s.fromDy->confidenceLow) + '\t' + na(s.fromDy->confidenceHigh)
                     : std::string()) +
           '\n';
  }
  return out;
}

std::string ResidualText(const std::vector<ResidualRow>& rows, const DatedX& dates) {
  std::string out;
  const auto na = [](const std::optional<double>& v) { return v ? ShortestText(*v) : "NA"; };
  for (const ResidualRow& r : rows)
    out += (dates.Dated() ? dates.Text(r.x) : ShortestText(r.x)) + '\t' + ShortestText(r.y) + '\t' +
           na(r.fitted) + '\t' + na(r.residual) + '\t' + na(r.leverage) + '\n';
  return out;
}

namespace {

void SplineJson(JsonWriter& j, const FitReport& r) {
  j.Open('{');
  j.Key("factor").Value(r.factor);
  j.Key("p").Value(r.smoothingParameter);
  j.Key("trace").Value(r.trace);
  j.Key("rss").Value(r.rss);
  j.Key("sigma2").Value(r.sigma2);
  j.Key("sigma").Value(r.sigma);
  j.Key("gcv").Value(r.gcv);
  j.Key("aic").Value(r.aic);
  j.Key("bic").Value(r.bic);
  j.Key("knots").Value(r.groups);
  j.Key("merged_groups").Value(r.mergedGroups);
  // With weights "chi2" repeats the rss value under its weighted name, and "band_errors" says the
  // spline's band is the one from dy.
  if (r.weighted) {
    j.Key("chi2").Value(r.rss);
    j.Key("reduced_chi2").Value(r.reducedChi2);
    j.Key("chi2_p").Value(r.chi2P);
    j.Key("band_errors").Value(std::string("aus dy"));
  }
  j.Close('}');
}

void ParameterJson(JsonWriter& j, const ReportParameter& p) {
  j.Open('{');
  j.Key("name").Value(p.name);
  j.Key("estimate").Value(p.estimate);
  j.Key("standard_error").Value(p.standardError);
  j.Key("t").Value(p.t);
  j.Key("p").Value(p.p);
  j.Key("low").Value(p.low);
  j.Key("high").Value(p.high);
  // An empty derivedFrom is written as an explicit null, so every parameter object has the same
  // keys.
  j.Key("derived_from");
  if (p.derivedFrom.empty())
    j.Null();
  else
    j.Value(p.derivedFrom);
  j.Close('}');
}

void FitSummaryJson(JsonWriter& j, const FitReport& r) {
  j.Open('{');
  j.Key("n").Value(r.n);
  j.Key("parameters").Value(r.parameterCount);
  j.Key("rank").Value(r.rank);
  j.Key("df_residual").Value(r.dfResidual);
  j.Key("rss").Value(r.rss);
  j.Key("sigma").Value(r.sigma);
  j.Key("r_squared").Value(r.rSquared);
  j.Key("adj_r_squared").Value(r.adjRSquared);
  j.Key("f").Value(r.fStatistic);
  j.Key("f_p").Value(r.fP);
  j.Key("aic").Value(r.aic);
  j.Key("bic").Value(r.bic);
  j.Key("condition").Value(r.condition);
  j.Key("solved_centred").Value(r.solvedCentred);
  if (r.weighted) {
    j.Key("chi2").Value(r.rss);
    j.Key("reduced_chi2").Value(r.reducedChi2);
    j.Key("chi2_p").Value(r.chi2P);
  }
  j.Close('}');
}

// A template, so that the optional covariance and correlation and the plain double vectors of
// `undetermined` share one writer.
template <class T>
void MatrixJson(JsonWriter& j, const std::vector<std::vector<T>>& m) {
  j.Open('[');
  for (const auto& row : m) {
    j.Open('[');
    for (const auto& v : row) j.Value(v);
    j.Close(']');
  }
  j.Close(']');
}

// Where x are dates, "x" (days since t0) and "x_iso" beside it.
void XJson(JsonWriter& j, double x, const DatedX& dates) {
  // "x" stays the number of days, so JSON readers can compute with it; "x_iso" is only added
  // beside it.
  j.Key("x").Value(x);
  if (dates.Dated()) j.Key("x_iso").Value(dates.Text(x));
}

// What x is, where the file gave dates: the unit, t0 as text and as the day number (days since
// 1899-12-30) the date/time scale reads.
void DatesJson(JsonWriter& j, const DatedX& dates) {
  // Without dates the "x_dates" key is left out altogether.
  if (!dates.Dated()) return;
  j.Key("x_dates").Open('{');
  j.Key("unit").Value(std::string("Tage"));
  j.Key("t0").Value(dates.OriginText());
  j.Key("t0_day_number").Value(double(dates.origin));
  j.Key("utc").Value(dates.utc);
  j.Close('}');
}

void BandSampleJson(JsonWriter& j, const SampledBand& s, const DatedX& dates) {
  j.Open('{');
  XJson(j, s.x, dates);
  j.Key("y").Value(s.y);
  j.Key("confidence_low").Value(s.band.confidenceLow);
  j.Key("confidence_high").Value(s.band.confidenceHigh);
  j.Key("prediction_low").Value(s.band.predictionLow);
  j.Key("prediction_high").Value(s.band.predictionHigh);
  if (s.fromDy) {
    j.Key("confidence_low_aus_dy").Value(s.fromDy->confidenceLow);
    j.Key("confidence_high_aus_dy").Value(s.fromDy->confidenceHigh);
  }
  j.Close('}');
}

void ResidualJson(JsonWriter& j, const ResidualRow& row, const DatedX& dates) {
  j.Open('{');
  XJson(j, row.x, dates);
  j.Key("y").Value(row.y);
  j.Key("fitted").Value(row.fitted);
  j.Key("residual").Value(row.residual);
  j.Key("leverage").Value(row.leverage);
  j.Close('}');
}

void ComparisonRowJson(JsonWriter& j, const ModelComparison& c) {
  j.Open('{');
  j.Key("model").Value(c.model);
  // Error rows keep every key and set the values to null, so all rows have the same shape.
  if (c.error.empty()) {
    j.Key("fit_quality_text").Value(c.fitQuality);
    j.Key("parameters").Value(c.parameters);
    j.Key("rss").Value(c.rss);
    j.Key("aic").Value(c.aic);
    j.Key("error").Null();
  } else {
    j.Key("fit_quality_text").Null();
    j.Key("parameters").Null();
    j.Key("rss").Null();
    j.Key("aic").Null();
    j.Key("error").Value(c.error);
  }
  j.Close('}');
}

}  // namespace

std::string ReportJson(const FitReport& r, const std::vector<SampledBand>* band,
                       const std::vector<ResidualRow>* residuals) {
  JsonWriter j;
  j.Open('{');
  j.Key("model").Value(r.model);
  // The formula and the parameter text exist only for least-squares models; the spline's numbers
  // go into its own "spline" object.
  if (!r.spline) {
    j.Key("formula").Value(r.formula);
    j.Key("parameters_text").Value(Trimmed(r.params));
  }
  j.Key("fit_quality_text").Value(r.fitQuality);
  j.Key("level").Value(r.level);
  j.Key("n").Value(r.n);
  DatesJson(j, r.dates);
  if (r.spline) {
    j.Key("spline");
    SplineJson(j, r);
  } else {
    // An empty space, meaning the line was solved in y itself, is written as "y".
    j.Key("space").Value(r.space.empty() ? std::string("y") : r.space);
    j.Key("solved_as").Value(r.solvedAs);
    if (r.weighted) {
      // Both conventions, each named: "skaliert" is `parameters`, as without weights.
      j.Key("weights").Value(std::string("1/dz^2 from dy"));
      j.Key("errors").Value(std::string("skaliert"));
    }
    j.Key("parameters").Open('[');
    for (const ReportParameter& p : r.parameters) ParameterJson(j, p);
    j.Close(']');
    if (r.weighted) {
      j.Key("parameters_aus_dy").Open('[');
      for (const ReportParameter& p : r.parametersFromDy) ParameterJson(j, p);
      j.Close(']');
      j.Key("covariance_aus_dy");
      MatrixJson(j, r.covarianceFromDy);
    }
    j.Key("fit");
    FitSummaryJson(j, r);
    j.Key("covariance");
    MatrixJson(j, r.covariance);
    j.Key("correlation");
    MatrixJson(j, r.correlation);
    j.Key("undetermined");
    MatrixJson(j, r.undetermined);
  }
  if (band) {
    j.Key("band").Open('[');
    for (const SampledBand& s : *band) BandSampleJson(j, s, r.dates);
    j.Close(']');
  }
  if (residuals) {
    j.Key("residuals").Open('[');
    for (const ResidualRow& row : *residuals) ResidualJson(j, row, r.dates);
    j.Close(']');
  }
  j.Close('}');
  // A final newline follows the JSON so the output ends in a complete line.
  return j.Str() + "\n";
}

std::string ComparisonText(const std::vector<ModelComparison>& rows, bool weighted,
                           const DatedX& dates) {
  std::vector<std::vector<std::string>> table = {
      {"model", "Anpassungsgrad", "parameters", weighted ? "χ²" : "RSS", "AIC"}};
  std::string refused;
  for (const ModelComparison& c : rows) {
    if (!c.error.empty()) {
      // A refused model gets a dash in each value column and its error as a sixth cell, to the
      // right of the heading's five columns.
      table.push_back({c.model, kNone, kNone, kNone, kNone, c.error});
      continue;
    }
    table.push_back({c.model, c.fitQuality, ShortestText(c.parameters), ShortestText(c.rss),
                     c.aic ? ShortestText(*c.aic) : "-inf"});
  }
  std::string text = Table(table);
  // The table's indent is for the report; here the lines start at the margin.
  std::string out;
  std::istringstream lines(text);
  // substr(2) removes Table's two-blank indent, so the comparison lines start at the margin, and
  // Trimmed drops any trailing blanks.
  for (std::string line; std::getline(lines, line);) out += Trimmed(line.substr(2)) + "\n";
  // For dated x a closing line says what x counts.
  if (dates.Dated()) out += DaysSinceText(dates) + "\n";
  return out;
}

std::string ComparisonJson(const std::vector<ModelComparison>& rows, int n, const DatedX& dates) {
  JsonWriter j;
  j.Open('{');
  // `n` is the count the caller passes, the store's number of points.
  j.Key("n").Value(n);
  DatesJson(j, dates);
  j.Key("models").Open('[');
  for (const ModelComparison& c : rows) ComparisonRowJson(j, c);
  j.Close(']');
  j.Close('}');
  return j.Str() + "\n";
}
