/*
 * Tests the command-line front end in two ways. ParseCommandLine is checked against a table of
 * argument lists, and RunArgs runs whole invocations to check exit status, standard output and
 * standard error. Data files are written into a TemporaryWorkDir or read from
 * RAVELON_PRODUCERS_DIR, which holds files as other tools write them. The CommandLineAgainstWindow
 * fixture opens the same data in a shown TFrmMain, clicks its fit controls and compares the labels
 * or chart points with what the command line prints, so both paths must keep one formatting.
 */
#include "app_core/command_line.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/frm_main.h"
#include "app/message_boxes.h"
#include "format/format_fixed_width.h"
#include "platform/locale.h"
#include "platform/qt/scroll_bar.h"
#include "platform/qt/speed_button.h"
#include "platform/qt/spin_edit.h"
#include "scale/num_lab_text.h"
#include "tests/app/run_args.h"
#include "tests/app/work_dir.h"

namespace {

using Action = CommandLine::Action;

// What the arguments ask for, or that they are bad usage (then nothing else is read).
TEST(CommandLine, ReadsWhatTheArgumentsAskFor) {
  // Rows fill these fields by position, so a row that stops early keeps the defaults: order,
  // factor, width and height 0, scale 2, empty columns. For example, the spline:0.25 row passes 0
  // for order before 0.25 lands in factor.
  struct Case {
    std::vector<std::string> args;
    Action action;
    std::string file, model;  // model: its command-line name where it fits one
    int order = 0;
    double factor = 0;
    std::string x{}, y{};  // --columns
    int width = 0, height = 0;
    double scale = 2;
    std::string dy{};  // --columns X,Y,DY; without it a dy column is looked for
  };
  // Usage rows give only the action and two empty strings, because nothing else is compared for
  // them. A repeated --columns or --date-order, a second file, --size without --plot and --scale 8
  // with a 20000x20000 size all count as bad usage here.
  const Case cases[] = {
      {{}, Action::Window, "", ""},
      {{"data.csv"}, Action::Window, "data.csv", ""},
      {{"--fit", "lin", "d.csv"}, Action::Fit, "d.csv", "lin"},
      {{"--fit", "reciplog", "d.csv"}, Action::Fit, "d.csv", "reciplog"},
      {{"--fit", "poly:1", "d.csv"}, Action::Fit, "d.csv", "poly:1", 1},
      {{"--fit", "poly:9", "d.csv"}, Action::Fit, "d.csv", "poly:9", 9},
      {{"--fit", "spline:0", "d.csv"}, Action::Fit, "d.csv", "spline:0", 0, 0},
      {{"--fit", "spline:0.25", "d.csv"}, Action::Fit, "d.csv", "spline:0.25", 0, 0.25},
      {{"--fit", "spline:1", "d.csv"}, Action::Fit, "d.csv", "spline:1", 0, 1},
      {{"--help"}, Action::Help, "", ""},
      {{"-h"}, Action::Help, "", ""},
      {{"--version"}, Action::Version, "", ""},
      // Columns, anywhere beside a file.
      {{"--fit", "lin", "d.csv", "--columns", "zeit,strom"},
       Action::Fit,
       "d.csv",
       "lin",
       0,
       0,
       "zeit",
       "strom"},
      {{"--columns", "2,3", "--fit", "lin", "d.csv"}, Action::Fit, "d.csv", "lin", 0, 0, "2", "3"},
      {{"--fit", "lin", "--columns=a,b", "d.csv"}, Action::Fit, "d.csv", "lin", 0, 0, "a", "b"},
      {{"d.csv", "--columns", "x,y"}, Action::Window, "d.csv", "", 0, 0, "x", "y"},
      {{"--fit", "lin", "d.csv", "--columns", "t,signal,dsignal"},
       Action::Fit,
       "d.csv",
       "lin",
       0,
       0,
       "t",
       "signal",
       0,
       0,
       2,
       "dsignal"},
      // Pictures.
      {{"--plot", "a.png", "lin", "d.csv"}, Action::Plot, "d.csv", "lin"},
      {{"--plot", "a.SVG", "none", "d.csv", "--size", "800x600"},
       Action::Plot,
       "d.csv",
       "",
       0,
       0,
       "",
       "",
       800,
       600},
      {{"--scale=1.5", "--plot", "a.pdf", "poly:2", "d.csv"},
       Action::Plot,
       "d.csv",
       "poly:2",
       2,
       0,
       "",
       "",
       0,
       0,
       1.5},
      // Bad usage.
      {{"a.csv", "b.csv"}, Action::Usage, "", ""},
      {{"--frobnicate"}, Action::Usage, "", ""},
      {{"--fit", "lin"}, Action::Usage, "", ""},
      {{"--fit", "cubic", "d.csv"}, Action::Usage, "", ""},
      {{"--fit", "none", "d.csv"}, Action::Usage, "", ""},
      {{"--fit", "poly:0", "d.csv"}, Action::Usage, "", ""},
      {{"--fit", "poly:10", "d.csv"}, Action::Usage, "", ""},
      {{"--fit", "poly:2.5", "d.csv"}, Action::Usage, "", ""},
      {{"--fit", "poly:", "d.csv"}, Action::Usage, "", ""},
      {{"--fit", "spline:1.5", "d.csv"}, Action::Usage, "", ""},
      {{"--fit", "spline:-0.1", "d.csv"}, Action::Usage, "", ""},
      {{"--fit", "spline:nan", "d.csv"}, Action::Usage, "", ""},
      {{"--fit", "lin", "d.csv", "e.csv"}, Action::Usage, "", ""},
      {{"--help", "x"}, Action::Usage, "", ""},
      {{"--fit", "lin", "d.csv", "--columns"}, Action::Usage, "", ""},
      {{"--fit", "lin", "d.csv", "--columns", "a"}, Action::Usage, "", ""},
      {{"--fit", "lin", "d.csv", "--columns", "a,b,c,d"}, Action::Usage, "", ""},
      {{"--fit", "lin", "d.csv", "--columns", "a,b", "--columns", "a,b"}, Action::Usage, "", ""},
      {{"--columns", "a,b"}, Action::Usage, "", ""},
      {{"--help", "--columns", "a,b"}, Action::Usage, "", ""},
      {{"--plot", "a.gif", "lin", "d.csv"}, Action::Usage, "", ""},
      {{"--plot", "a", "lin", "d.csv"}, Action::Usage, "", ""},
      {{"--plot", "a.png", "cubic", "d.csv"}, Action::Usage, "", ""},
      {{"--plot", "a.png", "all", "d.csv"}, Action::Usage, "", ""},
      {{"--plot", "a.png", "lin"}, Action::Usage, "", ""},
      {{"--plot", "a.png", "lin", "d.csv", "--size", "800"}, Action::Usage, "", ""},
      {{"--plot", "a.png", "lin", "d.csv", "--size", "0x600"}, Action::Usage, "", ""},
      {{"--plot", "a.png", "lin", "d.csv", "--scale", "0"}, Action::Usage, "", ""},
      {{"--plot", "a.png", "lin", "d.csv", "--scale", "8", "--size", "20000x20000"},
       Action::Usage,
       "",
       ""},
      {{"--fit", "lin", "d.csv", "--size", "800x600"}, Action::Usage, "", ""},
      {{"--date-order", "dmy"}, Action::Usage, "", ""},
      {{"--fit", "lin", "d.csv", "--date-order", "dm"}, Action::Usage, "", ""},
      {{"--fit", "lin", "d.csv", "--date-order", "dmy", "--date-order", "dmy"},
       Action::Usage,
       "",
       ""},
  };
  for (const Case& c : cases) {
    std::string shown;
    // shown joins the arguments with spaces so that each failed expectation names its row.
    for (const auto& a : c.args) shown += a + " ";
    const CommandLine r = ParseCommandLine(c.args);
    EXPECT_EQ(r.Do, c.action) << shown;
    // A usage row must carry a problem message and every other row must not.
    EXPECT_EQ(r.Problem.empty(), c.action != Action::Usage) << shown;
    // For bad usage nothing else is read, so the remaining fields are left unchecked.
    if (c.action == Action::Usage) continue;
    EXPECT_EQ(r.File, c.file) << shown;
    // The model name is only compared when Fit or Plot got a single model. Otherwise the expected
    // name is empty, as in the row that plots with none.
    const bool fits =
        (r.Do == Action::Fit || r.Do == Action::Plot) && r.Model.what == ModelArgument::What::One;
    EXPECT_EQ(fits ? ModelRow(r.Model.model).Name() : "", c.model) << shown;
    EXPECT_EQ(r.Model.model.order, c.order) << shown;
    EXPECT_EQ(r.Model.model.factor, c.factor) << shown;
    EXPECT_EQ(r.Columns.x, c.x) << shown;
    EXPECT_EQ(r.Columns.y, c.y) << shown;
    EXPECT_EQ(r.Columns.dy, c.dy) << shown;
    // findDy is set exactly when no third column was named.
    EXPECT_EQ(r.Columns.findDy, c.dy.empty()) << shown;
    EXPECT_EQ(r.Width, c.width) << shown;
    EXPECT_EQ(r.Height, c.height) << shown;
    EXPECT_EQ(r.Scale, c.scale) << shown;
    // No table row passes --date-order, so every accepted row keeps Undecided; the loop below
    // checks the two readings.
    EXPECT_EQ(r.Columns.dateOrder, DateOrder::Undecided) << shown;
  }
  // How slash dates read, for the fit, the picture and the window's file.
  for (const auto& [args, order] : std::vector<std::pair<std::vector<std::string>, DateOrder>>{
           {{"--fit", "lin", "d.csv", "--date-order", "dmy"}, DateOrder::DayMonth},
           {{"--date-order=mdy", "--plot", "a.png", "lin", "d.csv"}, DateOrder::MonthDay},
           {{"d.csv", "--date-order", "mdy"}, DateOrder::MonthDay}}) {
    // dmy and mdy are accepted in the separate and the = form, before or after the file, for a
    // fit, a picture and the window alike.
    const CommandLine r = ParseCommandLine(args);
    EXPECT_EQ(r.Problem, "");
    EXPECT_EQ(r.Columns.dateOrder, order);
  }
}

// Exit statuses: 0 for success, 2 for bad usage, 1 when reading or fitting fails. Every failing
// case leaves standard output empty.
TEST(CommandLine, StatusAndStreams) {
  TemporaryWorkDir dir;
  // bad.csv has a non-number in its second row and missing.csv is never written; both must give
  // status 1 and name the file in err.
  std::ofstream(dir.File("bad.csv")) << "1,2\n3,x\n";
  std::ofstream(dir.File("line.csv")) << "1,3\n2,5\n";
  const Outcome help = RunArgs({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--fit MODEL FILE"), std::string::npos);
  EXPECT_EQ(RunArgs({"--version"}).out, "ravelon 0.7\n");
  const Outcome usage = RunArgs({"--fit", "cubic", dir.File("line.csv")});
  EXPECT_EQ(usage.status, 2);
  EXPECT_TRUE(usage.out.empty());
  EXPECT_NE(usage.err.find("unknown model \"cubic\""), std::string::npos);
  EXPECT_NE(usage.err.find("Usage:"), std::string::npos);
  for (const char* file : {"bad.csv", "missing.csv"}) {
    const Outcome r = RunArgs({"--fit", "lin", dir.File(file)});
    EXPECT_EQ(r.status, 1) << file;
    EXPECT_TRUE(r.out.empty()) << file;
    EXPECT_NE(r.err.find(dir.File(file)), std::string::npos) << r.err;
  }
  // The engine's own messages, as the window shows them.
  std::ofstream(dir.File("negative.csv")) << "-1,3\n2,5\n3,8\n";
  const Outcome log = RunArgs({"--fit", "log", dir.File("negative.csv")});
  EXPECT_EQ(log.status, 1);
  // The fit engine's message reaches standard error unchanged, with no usage text added.
  EXPECT_EQ(log.err, "CalcLogFit: x values must not be negative or zero\n");
  // An order the window's control would not allow for so few points.
  const Outcome poly = RunArgs({"--fit", "poly:3", dir.File("line.csv")});
  EXPECT_EQ(poly.status, 1);
  EXPECT_TRUE(poly.out.empty());
  // line.csv's points (1,3) and (2,5) lie on y = 2x + 1, so k is exactly 2, d exactly 1 and the
  // goodness of fit 1.0000. The expected text also pins six decimals for k and three for d.
  const Outcome lin = RunArgs({"--fit", "lin", dir.File("line.csv")});
  EXPECT_EQ(lin.status, 0);
  EXPECT_EQ(lin.out, "y = k*x + d\nk = 2.000000    d = 1.000\nAnpassungsgrad: 1.0000\n");
}

// Files as pandas, numpy, R and spreadsheets write them fit as the plain file of their points.
TEST(CommandLine, ProducersFiles) {
  // plain.csv holds the four points each producer file should yield, and its parabolic report is
  // the reference for them all.
  TemporaryWorkDir dir;
  std::ofstream(dir.File("plain.csv")) << "0.5,1.1\n1.25,2.35\n3.75,4.4\n5.5,6.05\n";
  const Outcome plain = RunArgs({"--fit", "parabolic", dir.File("plain.csv")});
  ASSERT_EQ(plain.status, 0);
  const std::pair<const char*, const char*> files[] = {
      {"pandas_index.csv", "1 Zeile ohne Wert übersprungen: 4\n"},
      {"pandas_no_index.csv", "1 Zeile ohne Wert übersprungen: 4\n"},
      {"pandas_quote_all.csv", "1 Zeile ohne Wert übersprungen: 4\n"},
      {"pandas_semicolon_decimal_comma.csv", "1 Zeile ohne Wert übersprungen: 4\n"},
      {"r_write_csv.csv", "1 Zeile ohne Wert übersprungen: 4\n"},
      {"r_write_csv2.csv", "1 Zeile ohne Wert übersprungen: 4\n"},
      {"r_write_table.txt", "1 Zeile ohne Wert übersprungen: 4\n"},
      {"numpy_savetxt.txt", ""},
      {"utf16_unicode_text.txt", ""},
      {"excel_sep_hint.csv", ""},
  };
  for (const auto& [name, notice] : files) {
    const Outcome r =
        RunArgs({"--fit", "parabolic", std::string(RAVELON_PRODUCERS_DIR) + "/" + name});
    EXPECT_EQ(r.status, 0) << name;
    EXPECT_EQ(r.out, plain.out) << name;
    EXPECT_EQ(r.err, notice) << name;
  }

  const std::string indexed = std::string(RAVELON_PRODUCERS_DIR) + "/pandas_index.csv";
  // strom.csv holds, as plain x,y rows, what the zeit and strom columns of the indexed file should
  // give. Choosing those columns by name must therefore produce the same report with no notice.
  std::ofstream(dir.File("strom.csv")) << "0.5,10\n1.25,20.5\n2,30\n3.75,40.25\n5.5,50\n";
  const Outcome chosen = RunArgs({"--fit", "lin", indexed, "--columns", "zeit,strom"});
  EXPECT_EQ(chosen.status, 0);
  EXPECT_EQ(chosen.err, "");
  EXPECT_EQ(chosen.out, RunArgs({"--fit", "lin", dir.File("strom.csv")}).out);
  // Naming a column the file lacks fails with status 1, and the message lists the file's columns
  // in their order.
  const Outcome unknown = RunArgs({"--fit", "lin", indexed, "--columns", "zeit,volt"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_TRUE(unknown.out.empty());
  EXPECT_EQ(unknown.err, "Die Datei \"" + indexed +
                             "\" hat keine Spalte \"volt\". Ihre Spalten: \"zeit\", "
                             "\"spannung\", \"strom\".\n");
  std::ofstream(dir.File("none.csv")) << "x,y\n1,NA\n";
  const Outcome none = RunArgs({"--fit", "lin", dir.File("none.csv")});
  EXPECT_EQ(none.status, 1);
  EXPECT_TRUE(none.out.empty());
  EXPECT_EQ(none.err, "Die Datei \"" + dir.File("none.csv") +
                          "\" enthält nur Zeilen ohne Wert (1 Zeile: 2).\n");
}

// Dated x: the fit is the fit on the days since the first day that Python's datetime counts, to
// the last digit; x is written back as the file wrote it; slash dates nobody can read without an
// order are refused with the option that gives it.
TEST(CommandLine, DatesAsX) {
  const std::string dir = std::string(RAVELON_PRODUCERS_DIR) + "/";
  // The dated output is the numeric one with the line that says what x counts.
  const auto withoutDays = [](const std::string& text) {
    std::istringstream in(text);
    std::string out;
    for (std::string line; std::getline(in, line);)
      if (line.find("Tage") == std::string::npos) out += line + "\n";
    return out;
  };
  // Each model must give the same numbers for the millisecond timestamps as for the same x written
  // as day counts.
  for (const char* model : {"lin", "poly:3", "expon"}) {
    const Outcome dated = RunArgs({"--fit", model, dir + "datetime_milliseconds.csv", "--stats"});
    const Outcome days = RunArgs({"--fit", model, dir + "datetime_days.csv", "--stats"});
    ASSERT_EQ(dated.status, 0) << dated.err;
    EXPECT_EQ(withoutDays(dated.out), days.out) << model;
    EXPECT_NE(dated.out.find("x in Tagen seit 2019-03-01\n"), std::string::npos) << model;
  }
  // Every number of the report, the spline's too: JSON without what names the dates.
  for (const char* model : {"lin", "poly:3", "spline:0.5"}) {
    std::string dated = RunArgs({"--fit", model, dir + "datetime_milliseconds.csv", "--json"}).out;
    const std::string names =
        "\"x_dates\":{\"unit\":\"Tage\",\"t0\":\"2019-03-01\","
        "\"t0_day_number\":43525,\"utc\":false},";
    // The x_dates object is cut out of the JSON, and the rest must then match the day-count file's
    // JSON byte for byte.
    ASSERT_NE(dated.find(names), std::string::npos) << dated;
    dated.erase(dated.find(names), names.size());
    EXPECT_EQ(dated, RunArgs({"--fit", model, dir + "datetime_days.csv", "--json"}).out) << model;
  }
  // The producers' time series: the date-only ones fit alike, those with times of day too.
  const Outcome dates = RunArgs({"--fit", "lin", dir + "pandas_dates.csv", "--residuals"});
  for (const char* file : {"pandas_datetimeindex.csv", "pandas_series.csv",
                           "excel_german_dates.csv", "r_write_csv_date.csv"})
    EXPECT_EQ(RunArgs({"--fit", "lin", dir + file, "--residuals"}).out, dates.out) << file;
  // Files with times of day are only checked for success and for the origin line they print.
  for (const char* file : {"r_write_csv_posixct.csv", "pandas_offsets.csv"}) {
    const Outcome timed = RunArgs({"--fit", "lin", dir + file});
    EXPECT_EQ(timed.status, 0) << file;
    EXPECT_NE(timed.out.find("x = Tage seit 2020-01-30"), std::string::npos) << file;
  }
  const Outcome lin = RunArgs({"--fit", "lin", dir + "pandas_dates.csv"});
  // "y = k*x + d" ends with a newline at index 11, so searching from 13 finds the end of the
  // second line. The comparison therefore covers exactly the first two lines.
  EXPECT_EQ(lin.out.substr(0, lin.out.find('\n', 13) + 1),
            "y = k*x + d\nx = Tage seit 2020-01-30\n");

  // x written back: each row's x as the file gave it, in text and in JSON beside the number.
  const Outcome residuals =
      RunArgs({"--fit", "lin", dir + "datetime_milliseconds.csv", "--residuals"});
  // A residual row starts with x as the file wrote it, then a tab and y.
  EXPECT_NE(residuals.out.find("\n2019-03-01T23:50:28.706\t2.263\t"), std::string::npos);
  const Outcome json =
      RunArgs({"--fit", "lin", dir + "pandas_offsets.csv", "--residuals", "--json"});
  EXPECT_NE(json.out.find("\"x_dates\":{\"unit\":\"Tage\",\"t0\":\"2020-01-30\","
                          "\"t0_day_number\":43860,\"utc\":true}"),
            std::string::npos)
      << json.out;
  // Each JSON row gives x in days with the file's text beside it. 11:30 after the origin is 11.5 /
  // 24 = 0.4791666666666667 days.
  EXPECT_NE(json.out.find("\"x\":0.4791666666666667,\"x_iso\":\"2020-01-30T11:30:00Z\""),
            std::string::npos);

  TemporaryWorkDir work;
  // Every slash date in slash.csv has both leading parts at most 12, so no value settles the
  // order. The file is refused with status 1, and the message names both options.
  std::ofstream(work.File("slash.csv")) << "datum,wert\n01/02/2020,1\n03/04/2020,2\n05/06/2020,4\n";
  const Outcome refused = RunArgs({"--fit", "lin", work.File("slash.csv")});
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(refused.out.empty());
  EXPECT_EQ(refused.err, "Die Datei \"" + work.File("slash.csv") +
                             "\" enthält Daten wie \"01/02/2020\", bei denen kein Wert "
                             "entscheidet, ob der Tag oder der Monat vorn steht.\n"
                             "--date-order dmy liest sie Tag zuerst, --date-order mdy Monat "
                             "zuerst.\n");
  // With dmy the second row reads as the third of April; with mdy it reads as the fourth of March.
  // ymd is not an accepted order and gives usage status 2.
  const Outcome dayFirst =
      RunArgs({"--fit", "lin", work.File("slash.csv"), "--date-order", "dmy", "--residuals"});
  EXPECT_EQ(dayFirst.status, 0);
  EXPECT_NE(dayFirst.out.find("x = Tage seit 2020-02-01\n"), std::string::npos);
  EXPECT_NE(dayFirst.out.find("\n2020-04-03\t2\t"), std::string::npos) << dayFirst.out;
  const Outcome monthFirst =
      RunArgs({"--fit", "lin", work.File("slash.csv"), "--date-order=mdy", "--residuals"});
  EXPECT_NE(monthFirst.out.find("\n2020-03-04\t2\t"), std::string::npos);
  EXPECT_EQ(RunArgs({"--fit", "lin", work.File("slash.csv"), "--date-order", "ymd"}).status, 2);
  // Two readings of one day, refused by the spline: the day named as a date.
  std::ofstream(work.File("twice.csv")) << "d,v\n2020-01-01,1\n2020-01-02,2\n2020-01-02,3\n"
                                           "2020-01-04,1\n";
  const Outcome twice = RunArgs({"--fit", "spline:0.5", work.File("twice.csv")});
  EXPECT_EQ(twice.status, 1);
  EXPECT_NE(twice.err.find(": x = 2020-01-02 on lines 3, 4 (--ties merge"), std::string::npos)
      << twice.err;
}

// The command line prints what the window's labels show after opening the same file.
class CommandLineAgainstWindow : public testing::Test {
 protected:
  void SetUp() override {
    platform::LoadLocale("C");
    // Error boxes are collected instead of shown, and each test ends by checking that none
    // appeared.
    SetErrorBoxHook([this](const std::string& t) { errors.push_back(t); });
    std::ofstream out(dir.File("data.csv"));
    out << "x,y\n";
    // 40 points: x starts at 1900 and steps by 2.5, plus 0, 0.3 or 0.6 from i % 3; y is a slow
    // line plus a sine, so no model fits exactly. For example, i = 4 gives x = 1910.3.
    for (int i = 0; i < 40; ++i) {
      const double x = 1900 + i * 2.5 + (i % 3) * 0.3;
      out << x << "," << 3 + 0.02 * (x - 1900) + 0.5 * std::sin(i * 0.7) << "\n";
    }
    out.close();
    // The window is built after the data file is closed, and it is shown before any test clicks
    // its controls.
    frm = std::make_unique<TFrmMain>();
    frm->show();
  }
  // Resetting the hook keeps later error boxes from writing into this fixture's vector after the
  // fixture is gone.
  void TearDown() override { SetErrorBoxHook(nullptr); }

  // The goodness-of-fit label's text, from its own settings.
  std::string QualityShown() const {
    // Rebuilds the label's text through NumLabValueText from the label's own display type,
    // precision, comma and plus-sign settings.
    const TNumLab& lab = frm->NLabFitQual;
    NumLabTextSettings s;
    s.DisplayType = lab.DisplayType();
    s.Precision = lab.Precision();
    s.Comma = lab.Comma();
    s.ForcePlusSign = lab.ForcePlusSign();
    return NumLabValueText(lab.Value(), s);
  }
  std::string Labels() const {
    // Joins formula, parameters and goodness of fit in the order and with the line breaks the
    // command line prints.
    return frm->LblFormula->text().toStdString() + "\n" + frm->LblParams->text().toStdString() +
           "\nAnpassungsgrad: " + QualityShown() + "\n";
  }

  TemporaryWorkDir dir;
  std::vector<std::string> errors;
  std::unique_ptr<TFrmMain> frm;
};

TEST_F(CommandLineAgainstWindow, FormulaParametersAndGoodnessOfFit) {
  // Each command-line model name is paired with the window button that runs the same model.
  const std::pair<const char*, platform_qt::SpeedButton*> models[] = {
      {"lin", frm->BButLinFit},
      {"parabolic", frm->BButParabolFit},
      {"reciproc", frm->BButCalcReciprLine},
      {"log", frm->BButLogFit},
      {"reciplog", frm->SBRecipLog},
      {"expon", frm->SBExpo}};
  for (const auto& [name, button] : models) {
    // The file is reopened before every click so each fit starts from freshly loaded data.
    frm->OpenDataFile(dir.File("data.csv"));
    button->click();
    const Outcome r = RunArgs({"--fit", name, dir.File("data.csv")});
    EXPECT_EQ(r.status, 0) << name << r.err;
    EXPECT_EQ(r.out, Labels()) << name;
  }
  // Orders 1 to 9 are the range the parser accepts. Each order is set in the spin edit before the
  // polynomial button is clicked.
  for (int order = 1; order <= 9; ++order) {
    frm->OpenDataFile(dir.File("data.csv"));
    frm->SEPolyOrder->SetValue(order);
    frm->BButPolynomial->click();
    const Outcome r = RunArgs({"--fit", "poly:" + std::to_string(order), dir.File("data.csv")});
    EXPECT_EQ(r.status, 0) << order << r.err;
    EXPECT_EQ(r.out, Labels()) << order;
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(CommandLineAgainstWindow, SplineCurveIsTheOneTheWindowDraws) {
  // Bar positions 0, 500 and 1000 become factors by division by 1000. std::to_string gives text
  // such as "0.500000", which the parser must read as 0.5.
  for (const int position : {0, 500, 1000}) {
    frm->OpenDataFile(dir.File("data.csv"));
    frm->SBarSmoothSpline->SetPosition(position);
    frm->BButSpline->click();
    const Outcome r =
        RunArgs({"--fit", "spline:" + std::to_string(position / 1000.0), dir.File("data.csv")});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string expected = "Anpassungsgrad: " + QualityShown() + "\n";
    const TVArori& chart = frm->VArori1;
    // The spline's curve is the run of items after the last ikMark item, found by walking back
    // from the end. The assertion then requires at least one such item.
    int first = chart.ItemCount();
    while (first > 0 && chart.Item(first - 1).Kind != ikMark) --first;
    ASSERT_LT(first, chart.ItemCount());
    // Each curve point is formatted with FormatFixedWidth(1, 6, ...) and separated by a tab, so
    // the command line must print the curve at the same width and precision.
    for (int i = first; i < chart.ItemCount(); ++i)
      expected += FormatFixedWidth(1, 6, chart.Item(i).X) + "\t" +
                  FormatFixedWidth(1, 6, chart.Item(i).Y) + "\n";
    EXPECT_EQ(r.out, expected) << position;
  }
  EXPECT_TRUE(errors.empty());
}

}  // namespace
