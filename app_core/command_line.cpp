/*
 * Turns the program's arguments into one CommandLine request. ParseCommandLine first pulls out the
 * flag options and the options with a value, wherever they stand, and refuses any that is given
 * twice. It hands the remaining arguments to ParseWithoutOptions, which picks the action from the
 * first of them: help, version, fit, plot, or the window with an optional file. Only then is each
 * pulled option checked against that action and its value parsed. The first failure becomes a
 * Usage request carrying the problem text.
 */
#include "app_core/command_line.h"

#include <array>
#include <cctype>
#include <charconv>
#include <optional>
#include <vector>

#include "app_core/model_table.h"
#include "app_core/parse_whole.h"
#include "io/data_file.h"

#ifndef RAVELON_VERSION
// When the build defines no RAVELON_VERSION, both version texts read "unknown".
#define RAVELON_VERSION "unknown"
#endif

namespace {

// A lone "-" is not an option by this test, so it is taken as a plain argument such as a file
// name.
bool IsOption(const std::string& arg) {
  return arg.size() > 1 && arg[0] == '-';
}

// Every refusal comes through here: the request's action becomes Usage with the text, and its
// other fields keep their defaults.
CommandLine Usage(std::string problem) {
  CommandLine r;
  r.Do = CommandLine::Action::Usage;
  r.Problem = std::move(problem);
  return r;
}

// MODEL and FILE of --fit (also all) and --plot (also none).
CommandLine ParseModelAndFile(const std::string& model, const std::string& file, bool plot) {
  // A model text that does not parse ends the request with the parser's own problem text.
  // Otherwise the action follows `plot`, and the file name is kept as given, without being checked
  // here.
  auto [argument, problem] = ParseModelArgument(model, true, plot);
  if (!argument) return Usage(problem);
  CommandLine r;
  r.Do = plot ? CommandLine::Action::Plot : CommandLine::Action::Fit;
  r.File = file;
  r.Model = *argument;
  return r;
}

// With no arguments the default request is returned: the same action a lone file gets (see the end
// of this function), but with an empty File.
CommandLine ParseWithoutOptions(std::span<const std::string> args) {
  if (args.empty()) return {};
  const std::string& first = args[0];
  // This scan runs before the per-action checks. For example, "--fit --fit" is caught as a repeat,
  // and "--fit --foo x" reports the unknown option rather than a wrong argument count. Only
  // double-dash arguments are caught after a leading option.
  for (const std::string& a : args.subspan(1)) {
    if (a == first && IsOption(a)) return Usage(a + " given twice");
    if (a.starts_with("--") && IsOption(first)) return Usage("unknown option \"" + a + "\"");
  }
  if (first == "--help" || first == "-h") {
    if (args.size() > 1) return Usage("--help takes no arguments");
    CommandLine r;
    r.Do = CommandLine::Action::Help;
    return r;
  }
  if (first == "--version") {
    if (args.size() > 1) return Usage("--version takes no arguments");
    CommandLine r;
    r.Do = CommandLine::Action::Version;
    return r;
  }
  if (first == "--fit") {
    // "--fit lin data.txt" is three arguments. Two are refused as too few, and four as too many,
    // each with its own message.
    if (args.size() < 3) return Usage("--fit needs a model and a file");
    if (args.size() > 3) return Usage("--fit takes one model and one file");
    return ParseModelAndFile(args[1], args[2], false);
  }
  if (first == "--plot") {
    // The picture's extension is checked before the model, so a bad picture name is the problem
    // reported even when the model is also wrong.
    if (args.size() != 4) return Usage("--plot takes a picture, a model and a file");
    const std::string& output = args[1];
    if (!PictureFormatOf(output))
      return Usage("--plot writes .png, .svg or .pdf: \"" + output + "\"");
    CommandLine r = ParseModelAndFile(args[2], args[3], true);
    // A model problem is already a Usage request and is passed on unchanged.
    if (r.Do == CommandLine::Action::Usage) return r;
    // The model argument was parsed with plot set, so "all" can reach this point; a picture draws
    // only one model.
    if (r.Model.what == ModelArgument::What::All) return Usage("--plot draws one model, not all");
    r.Output = output;
    return r;
  }
  // No known action was named, so any option left here is unknown, and only one plain argument,
  // the file to open in the window, is accepted.
  for (const std::string& a : args)
    if (IsOption(a)) return Usage("unknown option \"" + a + "\"");
  if (args.size() > 1) return Usage("one file at a time");
  CommandLine r;
  r.File = first;
  return r;
}

// Which of the report's options go with the request; the problem, or nullptr.
const char* CheckAnalysisOptions(const CommandLine& r, bool stats, bool band, bool residuals,
                                 bool json, const std::optional<std::string>& level,
                                 const std::optional<std::string>& ties) {
  // The checks run in order and the first message wins. For example, "--plot ... --stats --level
  // 0.9" reports that --stats goes with --fit before anything about --level.
  const bool fit = r.Do == CommandLine::Action::Fit;
  const bool plot = r.Do == CommandLine::Action::Plot;
  if (stats && !fit) return "--stats goes with --fit";
  if (residuals && !fit) return "--residuals goes with --fit";
  if (json && !fit) return "--json goes with --fit";
  if (band && !fit && !plot) return "--band goes with --fit or --plot";
  if (level && !fit && !plot) return "--level goes with --fit or --plot";
  if (ties && !fit && !plot) return "--ties goes with --fit or --plot";
  const bool all = r.Model.what == ModelArgument::What::All;
  const bool one = r.Model.what == ModelArgument::What::One;
  if (all && (stats || band || residuals))
    return "--stats, --band and --residuals go with one model, not all";
  if (all && level) return "--level goes with one model, not all";
  if (level && !stats && !band && !json) return "--level goes with --stats, --band or --json";
  if (band && r.Model.what == ModelArgument::What::None) return "--band needs a model";
  // --ties is allowed with "all" or with one spline model; a ModelRow is built here only to ask
  // whether the chosen model is the spline.
  if (ties && !all && !(one && ModelRow(r.Model.model).IsSpline()))
    return "--ties merge goes with spline:F or all";
  return nullptr;
}

}  // namespace

// The test matches exact text only and does not parse the arguments, so it can run before, and
// apart from, ParseCommandLine.
bool WantsNoWindow(std::span<const std::string> args) {
  for (const std::string& a : args)
    if (a == "--fit" || a == "--plot" || a == "--help" || a == "-h" || a == "--version")
      return true;
  return false;
}

// The extension is the text after the last dot, but only when that dot comes after the last '/'.
// So "out.d/chart" has none, and "chart." gives an empty one; both yield nullopt. The comparison
// ignores case: "Chart.PNG" gives Png.
std::optional<PictureFormat> PictureFormatOf(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (ext == "png") return PictureFormat::Png;
  if (ext == "svg") return PictureFormat::Svg;
  if (ext == "pdf") return PictureFormat::Pdf;
  return std::nullopt;
}

CommandLine ParseCommandLine(std::span<const std::string> allArgs) {
  // The options with a value may stand anywhere ("--name VALUE" or "--name=VALUE"); the rest is
  // read without them.
  std::vector<std::string> args;
  // Each slot stays empty until its option is seen; a second sighting is refused below.
  std::optional<std::string> columns, size, scale, level, ties, dateOrder;
  const std::pair<const char*, std::optional<std::string>*> valued[] = {
      {"--columns", &columns}, {"--size", &size}, {"--scale", &scale},
      {"--level", &level},     {"--ties", &ties}, {"--date-order", &dateOrder}};
  bool stats = false, band = false, residuals = false, json = false;
  const std::pair<const char*, bool*> flags[] = {
      {"--stats", &stats}, {"--band", &band}, {"--residuals", &residuals}, {"--json", &json}};
  for (std::size_t i = 0; i < allArgs.size(); ++i) {
    const std::string& a = allArgs[i];
    bool* flag = nullptr;
    for (const auto& [option, target] : flags)
      if (a == option) flag = target;
    if (flag) {
      // A repeated flag is refused at once, e.g. "--band ... --band".
      if (*flag) return Usage(a + " given twice");
      *flag = true;
      continue;
    }
    std::optional<std::string>* slot = nullptr;
    std::string name, value;
    // "--size=800x600" is matched by the option name plus '=', so an argument such as "--sizes"
    // matches no option and is left for the action parser.
    for (const auto& [option, target] : valued) {
      if (a == option) {
        // A valued option given as the last argument has nothing after it to take.
        if (i + 1 == allArgs.size()) return Usage(std::string(option) + " needs a value");
        slot = target;
        name = option;
        // The next argument is taken as the value even when it starts with '-': "--level -1"
        // reaches the range check and is refused there.
        value = allArgs[++i];
      } else if (a.starts_with(std::string(option) + "=")) {
        slot = target;
        name = option;
        value = a.substr(name.size() + 1);
      }
    }
    if (!slot) {
      args.push_back(a);
      continue;
    }
    if (*slot) return Usage(name + " given twice");
    *slot = value;
  }
  // The options can only be checked against the action once the action is known.
  CommandLine r = ParseWithoutOptions(args);
  if (r.Do == CommandLine::Action::Usage) return r;
  if (columns) {
    // Fit and plot always have a file; the window has one only when a file was named.
    const bool withFile = r.Do == CommandLine::Action::Fit || r.Do == CommandLine::Action::Plot ||
                          (r.Do == CommandLine::Action::Window && !r.File.empty());
    if (!withFile) return Usage("--columns goes with a file");
    const std::optional<ColumnChoice> choice = ParseColumnChoice(*columns);
    if (!choice)
      return Usage(
          "--columns takes two or three columns, names or numbers from 1, as X,Y or X,Y,DY: \"" +
          *columns + "\"");
    r.Columns = *choice;
  }
  // A column of uncertainties named as such beside y is read without being asked for.
  r.Columns.findDy = r.Columns.dy.empty();
  if (dateOrder) {
    if (r.Do != CommandLine::Action::Fit && r.Do != CommandLine::Action::Plot &&
        !(r.Do == CommandLine::Action::Window && !r.File.empty()))
      return Usage("--date-order goes with a file");
    if (*dateOrder == "dmy")
      r.Columns.dateOrder = DateOrder::DayMonth;
    else if (*dateOrder == "mdy")
      r.Columns.dateOrder = DateOrder::MonthDay;
    else
      return Usage("--date-order takes dmy or mdy: \"" + *dateOrder + "\"");
  }
  // When both are given, the message names --size.
  if ((size || scale) && r.Do != CommandLine::Action::Plot)
    return Usage(std::string(size ? "--size" : "--scale") + " goes with --plot");
  // "800x600" splits at the first 'x' into width 800 and height 600. "800", "0x600", and sides
  // above kMaxPictureSide are refused with the same message.
  if (size) {
    const std::size_t x = size->find('x');
    if (x == std::string::npos || !ParseWhole(std::string_view(*size).substr(0, x), r.Width) ||
        !ParseWhole(std::string_view(*size).substr(x + 1), r.Height) || r.Width < 1 ||
        r.Height < 1 || r.Width > kMaxPictureSide || r.Height > kMaxPictureSide)
      return Usage("--size takes WIDTHxHEIGHT in pixels, each from 1 to " +
                   std::to_string(kMaxPictureSide) + ": \"" + *size + "\"");
  }
  // The negated comparison refuses a NaN as well as a value that is too small.
  if (scale && (!ParseWhole(*scale, r.Scale) || !(r.Scale >= kMinPictureScale) ||
                r.Scale > kMaxPictureScale))
    return Usage("--scale takes a device pixel ratio from 0.5 to 8: \"" + *scale + "\"");
  // Combinations are checked before the values of --level and --ties, so a misplaced option is
  // reported before a badly written value.
  if (const char* problem = CheckAnalysisOptions(r, stats, band, residuals, json, level, ties))
    return Usage(problem);
  // The level must lie strictly between 0 and 1: 0.95 passes, while 0, 1, and NaN fail.
  if (level && (!ParseWhole(*level, r.Level) || !(r.Level > 0 && r.Level < 1)))
    return Usage("--level takes a confidence level between 0 and 1, e.g. 0.95: \"" + *level + "\"");
  // Only the exact text "merge" is accepted.
  if (ties && *ties != "merge") return Usage("--ties takes \"merge\": \"" + *ties + "\"");
  r.Stats = stats;
  r.Band = band;
  r.Residuals = residuals;
  r.Json = json;
  r.TiesMerge = ties.has_value();
  // The budget is width × height × scale², with the default size standing in for a side left at 0
  // because --size was not given. For example, 4000x3000 at scale 2 asks for 48 million pixels.
  // Working in long double keeps the product of the sides from overflowing.
  if (r.Do == CommandLine::Action::Plot) {
    const long double w = r.Width ? r.Width : kDefaultPictureWidth;
    const long double h = r.Height ? r.Height : kDefaultPictureHeight;
    if (w * h * r.Scale * r.Scale > kMaxPicturePixels)
      return Usage("--size and --scale ask for a picture of more than " +
                   std::to_string(kMaxPicturePixels / 1000000) + " million pixels");
  }
  return r;
}

// The option lines here describe the rules parsed above, so changing an option means changing it
// in both places.
std::string UsageText() {
  return "Usage: ravelon [--columns X,Y[,DY]] [--date-order dmy|mdy] [FILE]\n"
         "       ravelon --fit MODEL FILE [--stats] [--band] [--residuals] [--json] [--level L]\n"
         "                                [--ties merge] [--columns X,Y[,DY]]\n"
         "       ravelon --fit all FILE [--json] [--ties merge] [--columns X,Y[,DY]]\n"
         "       ravelon --plot OUT MODEL FILE [--band] [--level L] [--ties merge] [--size WxH]\n"
         "                                     [--scale F] [--columns X,Y[,DY]]\n"
         "       ravelon --help | --version\n"
         "\n"
         "Opens the window, with the points of FILE when given, prints the fit of MODEL to\n"
         "the points of FILE without a window, or writes the chart the window would show as a\n"
         "picture OUT (.png, .svg or .pdf; MODEL none for the points alone).\n"
         "--stats        after the fit, its report: parameters with standard errors, t, p and\n"
         "               confidence intervals, R², F, AIC, BIC, covariance and correlation; for\n"
         "               the spline its parameter, tr A, residual variance and GCV\n"
         "--band         the sampled curve with its confidence and prediction band (x, y,\n"
         "               confidence low, high, prediction low, high; with dy the confidence\n"
         "               band skaliert, NA, NA, then the band aus dy)\n"
         "--residuals    every point: x, y, fitted, residual, leverage\n"
         "--json         all of it as one JSON object (see README)\n"
         "--level L      the confidence level of intervals and bands (default 0.95)\n"
         "--ties merge   the spline fits points with repeated x: one knot per x, at the mean y\n"
         "--size WxH     the chart's size in pixels (default 571x532, the window's)\n"
         "--scale F      the picture's device pixel ratio (default 2)\n"
         "--columns X,Y  the columns of FILE that give x and y: header names or numbers from 1\n"
         "               (a row-name column not counted); without it the first two.\n"
         "--columns X,Y,DY  also the column of y's standard uncertainties: the fit is weighted\n"
         "               by 1/dy^2 and the report gives chi^2 and both error conventions.\n"
         "               Without DY a column after y headed dy, sigma, err, error,\n"
         "               uncertainty, u(Y), dY or Y_err is taken as it.\n"
         "--date-order dmy|mdy  how dates nn/nn/yyyy read where no value of FILE decides\n"
         "               it (a part above 12 is the day)\n"
         "MODEL: lin, parabolic, reciproc, log, reciplog, expon, poly:N (N from 1 to 9) or\n"
         "       spline:F (smoothing factor F from 0 to 1, e.g. spline:0.5); all compares\n"
         "       every model by AIC.\n"
         "FILE:  the program's own export (veda.asc) or delimited text, one point per line:\n"
         "       fields separated by TAB, \";\", \",\" or blanks, quoted or not; lines with a\n"
         "       missing x or y (empty, NA, NaN, N/A, #N/A) are skipped and counted.\n"
         "       x may be dates and times (2020-01-31, 2020-01-31T12:00:00Z, 31.01.2020,\n"
         "       2020/01/31, 01/31/2020, 12:30:05): fits count x in days since the first\n"
         "       day, and output writes x back as ISO 8601.\n";
}

std::string ProgramVersion() {
  return RAVELON_VERSION;
}

// Unlike ProgramVersion, this text carries the program's name and ends with a newline, ready to
// print.
std::string VersionText() {
  return std::string("ravelon ") + RAVELON_VERSION + "\n";
}
