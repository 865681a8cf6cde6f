/*
 * Tests how text and files become (x, y) points. ParseDataText takes the text, a file name that is
 * used only inside its messages, and an optional ColumnChoice, and returns a DataFileResult. On
 * success that result holds points with error "", and optionally dy values, date settings and
 * column facts. On failure it holds one message in German naming the file, the 1-based line and
 * the quoted line, and the tests require that points and dy are then empty. ReadDataFile adds the
 * checks on the path. Each ReadDataFileTest test gets its own temporary directory.
 */
#include "io/data_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using Points = std::vector<DataPoint>;

// Nothing in the text names the separator or the decimal mark, so each case checks that both are
// inferred from the lines themselves.
TEST(ParseDataText, ReadsEachFormat) {
  struct Case {
    const char* name;
    std::string text;
    Points points;
  };
  // The program's export has five header lines, with CR LF endings, before the tab-separated data;
  // the row count in its third line is checked in ChecksTheExportsRowCount.
  const std::string exported =
      "Data exported from Kovix TRovavAza\r\n2\t;nr. of columns\r\n3\t;nr. of rows\r\n"
      "FALSE TRUE FALSE\t;row attributes, column names, row names\r\nx   y\r\n"
      "1.500000\t-2.000000\r\n0.000000\t3.250000\r\n1.500000\t1E+300\r\n";
  // Further fields are dropped without being checked. Leading non-numeric lines count as headers,
  // however many there are. An exponent below the double range reads as 0 rather than as an error,
  // unlike 1e400 below.
  const Case cases[] = {
      {"export", exported, {{1.5, -2}, {0, 3.25}, {1.5, 1e300}}},
      {"comma", "1,2\n3.5,-4e-3\n", {{1, 2}, {3.5, -4e-3}}},
      {"semicolon, decimal comma", "2,5;3,1\n-1,25;1e2\n", {{2.5, 3.1}, {-1.25, 100}}},
      {"semicolon, decimal point", "2.5;3.1\n", {{2.5, 3.1}}},
      {"tab", "1\t2\n3\t4\n", {{1, 2}, {3, 4}}},
      {"tab with blanks around", " 1 \t 2 \n", {{1, 2}}},
      {"blanks", "  1   2\n3 4   \n", {{1, 2}, {3, 4}}},
      {"blanks, decimal comma", "2,5 3,1\n", {{2.5, 3.1}}},
      {"further fields ignored", "1;2;x;y\n3;4\n", {{1, 2}, {3, 4}}},
      {"column names, comments, blank lines",
       "time;value\n\n# measured\n1;2\n\n#x\n3;4\n\n",
       {{1, 2}, {3, 4}}},
      {"two header lines", "Messung 7\n\"t\",\"U\"\n0,1\n", {{0, 1}}},
      {"CR LF", "x,y\r\n1,2\r\n3,4\r\n", {{1, 2}, {3, 4}}},
      {"byte-order mark",
       "\xEF\xBB\xBF"
       "x;y\n1;2\n",
       {{1, 2}}},
      {"no final line end", "1 2\n3 4", {{1, 2}, {3, 4}}},
      {"signs",
       "+1;\xE2\x88\x92"
       "2\n-.5;5.\n",
       {{1, -2}, {-0.5, 5}}},
      {"exponents", "1E3 -2e-2\n1e-400 5\n", {{1000, -0.02}, {0, 5}}},
      {"equal x", "1,2\n1,3\n", {{1, 2}, {1, 3}}},
  };
  // One file name for all cases: it can only show up in an error, and every case expects none.
  for (const Case& c : cases) {
    const DataFileResult r = ParseDataText(c.text, "f.csv");
    EXPECT_EQ(r.error, "") << c.name;
    EXPECT_EQ(r.points, c.points) << c.name;
  }
}

// Each message is head, then the 1-based line number, which counts headers, comments and blank
// lines, then the reason, a newline and the offending line in quotes.
TEST(ParseDataText, RefusesABadLineWithOneMessage) {
  struct Case {
    std::string text;
    std::string message;
  };
  const std::string head = "Die Datei \"m.csv\" enthält in Zeile ";
  const Case cases[] = {
      {"1,2\n3,x\n", head + "2 einen Fehler: \"x\" ist keine Zahl.\n\"3,x\""},
      {"1;2\n3\n", head + "2 einen Fehler: Der y-Wert fehlt.\n\"3\""},
      {"1;2\n3,5 4\n", head + "2 einen Fehler: \"3,5 4\" ist keine Zahl.\n\"3,5 4\""},
      {"1;-Inf\n",
       head + "1 einen Fehler: NaN und unendliche Werte sind nicht erlaubt.\n\"1;-Inf\""},
      {"1;2\n1e400;4\n",
       head + "2 einen Fehler: \"1e400\" ist zu groß für eine Gleitkommazahl.\n\"1e400;4\""},
      {"1;2\n0x10;4\n", head + "2 einen Fehler: \"0x10\" ist keine Zahl.\n\"0x10;4\""},
      {"1;2\n1.000,5;4\n", head + "2 einen Fehler: \"1.000,5\" ist keine Zahl.\n\"1.000,5;4\""},
      {"x;y\n1;2\nsum;3\n", head + "3 einen Fehler: \"sum\" ist keine Zahl.\n\"sum;3\""},
      {"1;2\n3;4\0;\n"s, head + "2 einen Fehler: Die Zeile enthält ein NUL-Byte.\n\"3;4?;\""},
      {"1;2\n" + std::string(70000, '5') + ";1\n",
       head + "2 einen Fehler: Die Zeile ist länger als 64 KiB.\n\"" + std::string(60, '5') +
           "\xE2\x80\xA6\""},
      {"1;2\n\xC3\xA4\xC3\xA4" + std::string(70, 'a') + "\n",
       head + "2 einen Fehler: \"\xC3\xA4\xC3\xA4" + std::string(58, 'a') +
           "\xE2\x80\xA6\" ist keine Zahl.\n\"\xC3\xA4\xC3\xA4" + std::string(58, 'a') +
           "\xE2\x80\xA6\""},
      {"", "Die Datei \"m.csv\" ist leer."},
      {"x;y\n# nothing\n\n", "Die Datei \"m.csv\" enthält keine Datenzeile."},
  };
  for (const Case& c : cases) {
    const DataFileResult r = ParseDataText(c.text, "m.csv");
    // The first 40 characters of the input are enough to tell the failing case in the test output.
    EXPECT_EQ(r.error, c.message) << c.text.substr(0, 40);
    EXPECT_TRUE(r.points.empty());
  }
}

// A third column of uncertainties: named or numbered, or found by its header right after y where
// the reader is asked to look; each dy stays with its point.
TEST(ParseDataText, ReadsTheUncertaintiesOfY) {
  // dyColumn is the 1-based number of the column dy was read from; 0 means no dy was taken, and dy
  // is then empty.
  struct Case {
    const char* name;
    std::string text;
    ColumnChoice choice;
    std::size_t dyColumn;
    std::vector<double> dy;
  };
  // findDy asks the parser to spot the dy column by its header, but only in the column right after
  // y.
  const auto find = [] {
    ColumnChoice c;
    c.findDy = true;
    return c;
  };
  // Columns are given either by header text or by 1-based number; "by number" takes y from column
  // 2 and dy from column 4, skipping the 9s.
  const auto given = [](std::string x, std::string y, std::string dy) {
    ColumnChoice c{std::move(x), std::move(y)};
    c.dy = std::move(dy);
    return c;
  };
  // "row names": the empty first header makes the first column row names, numbered 0, so sigma
  // counts as column 3. "skipped lines keep the pairing": the NA line loses its dy together with
  // its point. When finding fails (not next to y, an unknown header, no header at all), there is
  // no dy and also no error.
  const Case cases[] = {
      {"by name",
       "t,signal,dsignal\n1,2,0.5\n2,3,0.25\n",
       given("t", "signal", "dsignal"),
       3,
       {0.5, 0.25}},
      {"by number", "1;2;9;0,5\n2;3;9;0,25\n", given("1", "2", "4"), 4, {0.5, 0.25}},
      {"dy alone",
       "x,y,s\n1,2,0.5\n",
       [] {
         // Naming only dy leaves x and y to the defaults.
         ColumnChoice c;
         c.dy = "s";
         return c;
       }(),
       3,
       {0.5}},
      {"dy", "x,y,dy\n1,2,0.5\n", find(), 3, {0.5}},
      {"Sigma", "x\ty\tSigma\n1\t2\t0.5\n", find(), 3, {0.5}},
      {"err", "x;y;ERR\n1;2;0,5\n", find(), 3, {0.5}},
      {"error", "x y error\n1 2 0.5\n", find(), 3, {0.5}},
      {"uncertainty", "x,y,Uncertainty\n1,2,0.5\n", find(), 3, {0.5}},
      {"u(y)", "t,signal,u(signal)\n1,2,0.5\n", find(), 3, {0.5}},
      {"d<y>", "t,signal,dSignal\n1,2,0.5\n", find(), 3, {0.5}},
      {"<y>_err", "t,signal,signal_err\n1,2,0.5\n", find(), 3, {0.5}},
      {"row names", ",t,signal,sigma\n0,1,2,0.5\n", find(), 3, {0.5}},
      {"next to the chosen y",
       "t,a,b,db\n1,2,3,0.5\n",
       [] {
         // With y chosen as b, column 3, the search looks at column 4 and finds db.
         ColumnChoice c{"t", "b"};
         c.findDy = true;
         return c;
       }(),
       4,
       {0.5}},
      {"skipped lines keep the pairing",
       "x,y,dy\n1,2,0.5\n2,NA,0.1\n3,4,0.25\n",
       find(),
       3,
       {0.5, 0.25}},
      {"not asked", "x,y,dy\n1,2,0.5\n", ColumnChoice{}, 0, {}},
      {"not next to y", "x,y,z,dy\n1,2,3,0.5\n", find(), 0, {}},
      {"another name", "x,y,weight\n1,2,0.5\n", find(), 0, {}},
      {"no header", "1,2,0.5\n", find(), 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DataFileResult r = ParseDataText(c.text, "f.csv", c.choice);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.dyColumn, c.dyColumn);
    EXPECT_EQ(r.dy, c.dy);
    // Each point keeps its own dy, so the two lists must be equally long.
    if (!r.dy.empty()) {
      EXPECT_EQ(r.dy.size(), r.points.size());
    }
  }
}

// An uncertainty that is not one is an error naming its line, never a default.
TEST(ParseDataText, RefusesABadUncertaintyWithItsLine) {
  // Unlike a missing y, which skips its line, a bad or missing dy refuses the whole file.
  ColumnChoice find;
  find.findDy = true;
  const std::string head = "Die Datei \"m.csv\" enthält in Zeile 3 einen Fehler: ";
  // An empty or NA dy field "fehlt", while a line with no third field at all gets the other
  // message ("Der dy-Wert fehlt"). Zero, negative, non-numeric and infinite dy are each refused
  // with their own reason.
  const std::pair<std::string, std::string> cases[] = {
      {"x,y,dy\n1,2,0.5\n2,3,0\n", "Die Unsicherheit dy muss größer als 0 sein.\n\"2,3,0\""},
      {"x,y,dy\n1,2,0.5\n2,3,-1\n", "Die Unsicherheit dy muss größer als 0 sein.\n\"2,3,-1\""},
      {"x,y,dy\n1,2,0.5\n2,3,NA\n", "Die Unsicherheit dy fehlt.\n\"2,3,NA\""},
      {"x,y,dy\n1,2,0.5\n2,3,\n", "Die Unsicherheit dy fehlt.\n\"2,3,\""},
      {"x,y,dy\n1,2,0.5\n2,3\n", "Der dy-Wert fehlt.\n\"2,3\""},
      {"x,y,dy\n1,2,0.5\n2,3,viel\n", "\"viel\" ist keine Zahl.\n\"2,3,viel\""},
      {"x,y,dy\n1,2,0.5\n2,3,inf\n", "NaN und unendliche Werte sind nicht erlaubt.\n\"2,3,inf\""},
  };
  for (const auto& [text, reason] : cases) {
    const DataFileResult r = ParseDataText(text, "m.csv", find);
    EXPECT_EQ(r.error, head + reason) << text;
    EXPECT_TRUE(r.points.empty());
    EXPECT_TRUE(r.dy.empty());
  }
  // The program's export has no third column.
  ColumnChoice third;
  third.dy = "3";
  const DataFileResult exported = ParseDataText(
      "Data exported from Kovix TRovavAza\n2\t;nr. of columns\n1\t;nr. of rows\n"
      "FALSE TRUE FALSE\t;row attributes, column names, row names\nx   y\n1.5\t2\n",
      "m.csv", third);
  EXPECT_EQ(exported.error,
            "Die Datei \"m.csv\" enthält in Zeile 6 einen Fehler: Der dy-Wert "
            "fehlt.\n\"1.5?2\"");
  // A header name that no column has is refused before any data line, and the message lists the
  // columns there are.
  ColumnChoice missing{"x", "y"};
  missing.dy = "sigma";
  EXPECT_EQ(ParseDataText("x,y,dy\n1,2,0.5\n", "m.csv", missing).error,
            "Die Datei \"m.csv\" hat keine Spalte \"sigma\". Ihre Spalten: \"x\", \"y\", \"dy\".");
}

// The export header declares 3 data rows.
TEST(ParseDataText, ChecksTheExportsRowCount) {
  const std::string head =
      "t\r\n2\t;nr. of columns\r\n3\t;nr. of rows\r\n"
      "FALSE TRUE FALSE\t;row attributes, column names, row names\r\nx   y\r\n";
  const DataFileResult two = ParseDataText(head + "1\t2\r\n3\t4\r\n", "veda.asc");
  EXPECT_EQ(two.error,
            "Die Datei \"veda.asc\" enthält in Zeile 3 einen Fehler: Laut Kopfzeile 3 "
            "Datenzeilen, gefunden 2.\n\"3?;nr. of rows\"");
  // With the row count met, a line using ';' in a tab-separated export is still refused as a whole
  // field.
  const DataFileResult bad = ParseDataText(head + "1\t2\r\n3;4\r\n5\t6\r\n", "veda.asc");
  EXPECT_EQ(
      bad.error,
      "Die Datei \"veda.asc\" enthält in Zeile 7 einen Fehler: \"3;4\" ist keine Zahl.\n\"3;4\"");
  // An empty export has no data line.
  const std::string empty =
      "t\n2\t;nr. of columns\n0\t;nr. of rows\n"
      "FALSE TRUE FALSE\t;row attributes, column names, row names\nx   y\n";
  // A declared count of 0 with no rows gets the no-data-line message, not a count mismatch.
  EXPECT_EQ(ParseDataText(empty, "e").error, "Die Datei \"e\" enthält keine Datenzeile.");
}

// The directory name joins the process id with the test name, so parallel runs and separate tests
// never share files.
class ReadDataFileTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("ravelon-io-" + std::to_string(getpid()) + "-" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  // remove_all also clears files left behind by a failed test, including the unreadable
  // secret.csv.
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

// Only a regular, non-empty, readable file is parsed; anything else gets a message naming its kind
// or the system's error text.
TEST_F(ReadDataFileTest, ReadsARegularFileAndNamesTheOthers) {
  std::ofstream(Path("ok.csv")) << "x,y\n1,2\n";
  std::ofstream(Path("empty.csv"));
  // A named pipe exists on disk but is no regular file; opening it to read could block, so it must
  // be refused first.
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  const DataFileResult ok = ReadDataFile(Path("ok.csv"));
  EXPECT_EQ(ok.error, "");
  EXPECT_EQ(ok.points, (Points{{1, 2}}));
  struct Case {
    std::string path, message;
  };
  // /dev/null is refused as not regular rather than read as empty. The path with an embedded NUL
  // is quoted with "?" in the same way a line would be.
  const Case cases[] = {
      {Path("missing.csv"), "Die Datei \"" + Path("missing.csv") +
                                "\" konnte nicht gelesen werden: No such file or directory"},
      {dir_.string(), "Die Datei \"" + dir_.string() + "\" ist ein Ordner."},
      {Path("fifo"), "Die Datei \"" + Path("fifo") + "\" ist keine gewöhnliche Datei."},
      {"/dev/null", "Die Datei \"/dev/null\" ist keine gewöhnliche Datei."},
      {Path("empty.csv"), "Die Datei \"" + Path("empty.csv") + "\" ist leer."},
      // Quoted as a line is: control characters as "?".
      {std::string("a\0b", 3), "Die Datei \"a?b\" konnte nicht gelesen werden: Invalid argument"},
  };
  for (const Case& c : cases) {
    const DataFileResult r = ReadDataFile(c.path);
    EXPECT_EQ(r.error, c.message);
    EXPECT_TRUE(r.points.empty());
  }
  // Root ignores the permission bits, so the denied read is checked only for other users.
  if (geteuid() != 0) {
    std::ofstream(Path("secret.csv")) << "1,2\n";
    chmod(Path("secret.csv").c_str(), 0);
    EXPECT_EQ(
        ReadDataFile(Path("secret.csv")).error,
        "Die Datei \"" + Path("secret.csv") + "\" konnte nicht gelesen werden: Permission denied");
  }
}

// Below the double range the C library decides; a German locale must not cut "1.5e-400" to 1.
TEST(ParseDataText, TinyValuesWhateverTheLocale) {
  // setlocale's returned string may be overwritten by the next call, so it is copied before the
  // locale changes.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  // If this locale is not installed, setlocale fails and the parse runs under the saved locale
  // instead.
  std::setlocale(LC_ALL, "de_DE.utf8");
  const DataFileResult r = ParseDataText("1.5e-400;-2,5e-400\n", "tiny.csv");
  // The locale is restored before the checks, so a failure here cannot leak the German locale into
  // later tests.
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(r.error, "");
  // Both values underflow to zero; neither field is cut at the '.' or ',' the way a locale-bound
  // reader could cut it.
  EXPECT_EQ(r.points, (std::vector<DataPoint>{{0, -0.0}}));
}

// Every double written with 17 digits comes back exactly.
TEST_F(ReadDataFileTest, NumbersReadBackExactly) {
  std::vector<DataPoint> written;
  // Fixed seed, so every run writes the same 20000 pairs.
  std::uint64_t bits = 0x9E3779B97F4A7C15ull;
  {
    std::FILE* f = std::fopen(Path("many.csv").c_str(), "w");
    for (int i = 0; i < 20000; ++i) {
      // One 64-bit step with unsigned wraparound per line.
      bits = bits * 6364136223846793005ull + 1442695040888963407ull;
      // The top 53 bits give a full mantissa, and bits % 200 gives a shift from -153 to 46, so
      // values span many binary exponents.
      const double x = std::ldexp(double(bits >> 11), int(bits % 200) - 100 - 53);
      const double y = -x / 3;
      written.push_back({x, y});
      // 17 significant digits identify every double uniquely, so any difference on reading back is
      // the parser's.
      std::fprintf(f, "%.17g;%.17g\n", x, y);
    }
    std::fclose(f);
  }
  const DataFileResult r = ReadDataFile(Path("many.csv"));
  EXPECT_EQ(r.error, "");
  // Exact equality: not one bit may differ across 20000 pairs.
  EXPECT_EQ(r.points, written);
}

// Short decimals, as instruments write them, against the C library's correctly rounded reading,
// with either decimal mark.
TEST(ParseDataText, ShortDecimalsReadAsTheLibraryReadsThem) {
  // Fixed seed for reproducible numbers.
  std::uint64_t bits = 12345;
  std::string text, german;
  std::vector<double> expected;
  for (int i = 0; i < 20000; ++i) {
    bits = bits * 6364136223846793005ull + 1442695040888963407ull;
    // 1 to 17 significant digits.
    const int digits = 1 + int(bits % 17);
    // Decimal exponents from -30 to 30.
    const int exponent = int((bits >> 8) % 61) - 30;
    char buffer[64];
    // The mantissa fraction lies in [0, 1); "%.*e" with digits - 1 decimals writes exactly
    // `digits` significant digits.
    std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1,
                  double(bits >> 12) / double(1ull << 52) * std::pow(10.0, exponent));
    std::string number = buffer;
    // Every third number is rewritten in fixed notation with `digits` decimals, so small values
    // lose digits and may read as 0.
    if (i % 3 == 0) {  // plain notation as well
      std::snprintf(buffer, sizeof buffer, "%.*f", digits, std::strtod(number.c_str(), nullptr));
      number = buffer;
    }
    // The reference is strtod under whatever locale is current, which is the restored one from the
    // locale test.
    expected.push_back(std::strtod(number.c_str(), nullptr));
    text += "1;" + number + "\n";
    // The German copy differs only in its decimal mark; x is always 1, so the ',' can only be a
    // decimal mark.
    for (char& c : number)
      if (c == '.') c = ',';
    german += "1;" + number + "\n";
  }
  // Both texts must give the very same y values as the reference.
  for (const std::string& t : {text, german}) {
    const DataFileResult r = ParseDataText(t, "n");
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.points.size(), expected.size());
    // ASSERT stops at the first mismatch instead of printing thousands.
    for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(r.points[i].y, expected[i]) << i;
  }
}

// Dates in the x column: every form to days since t0 (the earliest day's midnight), with t0 and
// the form kept for writing them back.
TEST(ParseDataText, ReadsDatesAsDaysSinceTheFirstDay) {
  struct Case {
    const char* name;
    std::string text;
    ColumnChoice choice;
    Points points;
    // origin is the day number of the earliest date; utc marks offsets, and time marks that times
    // of day occur.
    DatedX dates;  // form, t0, utc, time
  };
  const ColumnChoice none;
  ColumnChoice monthDay;
  monthDay.dateOrder = DateOrder::MonthDay;
  // The day numbers below follow from this one: 2020-01-31 is jan1 + 30 and 2020-02-01 is jan1 +
  // 31.
  const long long jan1 = 43831;  // 2020-01-01
  // Worked values: 12:00:00.250 is 43200250 ms of 86400000 ms. 00:30+01:00 on the 31st is 23:30
  // UTC on the 30th, so origin is jan1 + 29 and x is 23.5/24. 2021-11-30 is earliest, so
  // 2021-12-31 is 31 and 2022-01-01 is 32. Read month first, 01/02 and 03/04 are 2 Jan and 4 Mar:
  // 30 + 29 + 3 = 62 days. A row-name date column becomes x only over a single number column, or
  // when chosen by name or as column 0.
  const Case cases[] = {
      {"ISO dates",
       "date,temp\n2020-01-01,10.5\n2020-01-31,11\n",
       none,
       {{0, 10.5}, {30, 11}},
       {DateForm::Iso, jan1, false, false}},
      {"T and blank, fractions",
       "t;v\n2020-01-31T12:00:00.250;1\n2020-01-31 00:00;2\n",
       none,
       {{43200250.0 / 86400000, 1}, {0, 2}},
       {DateForm::Iso, jan1 + 30, false, true}},
      {"offsets to UTC",
       "2020-01-31T00:30:00+01:00,1\n2020-01-31T00:00Z,2\n",
       none,
       {{23.5 / 24, 1}, {1, 2}},
       {DateForm::Iso, jan1 + 29, true, true}},
      {"earliest first, not first line",
       "2020-03-01,1\n2020-02-28,2\n2020-02-29,3\n",
       none,
       {{2, 1}, {0, 2}, {1, 3}},
       {DateForm::Iso, jan1 + 58, false, false}},
      {"end of months",
       "2021-12-31,1\n2022-01-01,2\n2021-11-30,3\n",
       none,
       {{31, 1}, {32, 2}, {0, 3}},
       {DateForm::Iso, 44530, false, false}},
      {"German spreadsheet",
       "Datum;Wert\n31.01.2020;12,5\n01.02.2020 06:00;13\n",
       none,
       {{0, 12.5}, {1.25, 13}},
       {DateForm::Dotted, jan1 + 30, false, true}},
      {"year first with slashes",
       "2020/01/31 1\n2020/2/1 2\n",
       none,
       {{0, 1}, {1, 2}},
       {DateForm::SlashYmd, jan1 + 30, false, false}},
      {"day first, decided by a later line",
       "01/02/2020,1\n13/02/2020,2\n",
       none,
       {{0, 1}, {12, 2}},
       {DateForm::SlashDmy, jan1 + 31, false, false}},
      {"month first, decided by a later line",
       "01/02/2020,1\n01/13/2020,2\n",
       none,
       {{0, 1}, {11, 2}},
       {DateForm::SlashMdy, jan1 + 1, false, false}},
      {"order given",
       "01/02/2020,1\n03/04/2020,2\n",
       monthDay,
       {{0, 1}, {62, 2}},
       {DateForm::SlashMdy, jan1 + 1, false, false}},
      {"times of day",
       "Uhrzeit,U\n12:30:05,1\n13:00,2\n",
       none,
       {{45005.0 / 86400, 1}, {13.0 / 24, 2}},
       {DateForm::TimeOfDay, 0, false, true}},
      {"quoted",
       "\"d\",\"v\"\n\"2020-01-02\",\"1\"\n",
       none,
       {{0, 1}},
       {DateForm::Iso, jan1 + 1, false, false}},
      {"a year column stays numbers",
       "year,v\n1990,1\n1991,2\n",
       none,
       {{1990, 1}, {1991, 2}},
       {DateForm::None, 0, false, false}},
      // Row names of dates over one number column are x: pandas' Series.to_csv, and R's
      // write.csv of a Date column beside its row numbers.
      {"pandas Series.to_csv",
       ",temp\n2020-01-01,1\n2020-01-02,2\n",
       none,
       {{0, 1}, {1, 2}},
       {DateForm::Iso, jan1, false, false}},
      {"R write.csv with a Date",
       "\"\",\"date\",\"temp\"\n\"1\",2020-01-02,1\n",
       none,
       {{0, 1}},
       {DateForm::Iso, jan1 + 1, false, false}},
      {"date index over two columns: numbers",
       "date,a,b\n2020-01-01,1,2\n",
       none,
       {{1, 2}},
       {DateForm::None, 0, false, false}},
      {"date index chosen by name",
       "date,a,b\n2020-01-01,1,2\n",
       {"date", "b"},
       {{0, 2}},
       {DateForm::Iso, jan1, false, false}},
      // Between blanks a logger's date and time are two fields, one x; its header may name them
      // as one column or as two.
      {"date and time between blanks",
       "2020-01-31 12:00:00 21.5\n2020-02-01 06:00:00 20\n",
       none,
       {{0.5, 21.5}, {1.25, 20}},
       {DateForm::Iso, jan1 + 30, false, true}},
      {"date and time between blanks, one name",
       "zeit wert\n2020-01-31 12:00 21.5\n",
       none,
       {{0.5, 21.5}},
       {DateForm::Iso, jan1 + 30, false, true}},
      {"date and time between blanks, two names",
       "datum zeit wert\n2020-01-31 12:00 21.5\n",
       none,
       {{0.5, 21.5}},
       {DateForm::Iso, jan1 + 30, false, true}},
      {"unnamed date index chosen as 0",
       ",a,b\n2020-01-02,1,2\n",
       {"0", "a"},
       {{0, 1}},
       {DateForm::Iso, jan1 + 1, false, false}},
  };
  for (const Case& c : cases) {
    const DataFileResult r = ParseDataText(c.text, "d.csv", c.choice);
    EXPECT_EQ(r.error, "") << c.name;
    EXPECT_EQ(r.points, c.points) << c.name;
    EXPECT_EQ(r.dates.form, c.dates.form) << c.name;
    // origin is compared only for dated forms; without dates it has no meaning the tests fix.
    if (c.dates.Dated()) EXPECT_EQ(r.dates.origin, c.dates.origin) << c.name;
    EXPECT_EQ(r.dates.utc, c.dates.utc) << c.name;
    EXPECT_EQ(r.dates.time, c.dates.time) << c.name;
  }
  // A missing date is a missing value.
  const DataFileResult gaps = ParseDataText("2020-01-01,1\nNA,2\n,3\n2020-01-03,4\n", "g.csv");
  // NA and empty dates skip their lines, which skippedLines lists by line number; 2020-01-03 stays
  // 2 days after the earliest day.
  EXPECT_EQ(gaps.points, (Points{{0, 1}, {2, 4}}));
  EXPECT_EQ(gaps.skippedLines, (std::vector<long>{2, 3}));
  // Between blanks, too, where the missing date takes its time's field with it.
  const DataFileResult logger =
      ParseDataText("2020-01-01 10:00 1\nNA 2\n2020-01-02 10:00 3\n", "l.txt");
  // "NA 2" is dropped whole. 2020-01-02 10:00 is 1 + 10/24 = 34/24 days after the first day's
  // midnight.
  EXPECT_EQ(logger.points, (Points{{10.0 / 24, 1}, {34.0 / 24, 3}}));
  EXPECT_EQ(logger.skippedLines, (std::vector<long>{2}));
  // The time is part of x, no column to choose.
  EXPECT_EQ(logger.numericColumns, (std::vector<std::size_t>{1, 3}));
  EXPECT_EQ(logger.yColumn, 3u);
  // The date index is offered as x beside the numbers.
  const DataFileResult index = ParseDataText("date,a,b\n2020-01-01,1,2\n", "i.csv");
  // The date index is flagged as a choice, while the points still come from the two number
  // columns.
  EXPECT_TRUE(index.rowNameDates);
  EXPECT_EQ(index.points, (Points{{1, 2}}));
  // A date column outside the first position is not taken as x; its number is only reported.
  const DataFileResult column = ParseDataText("a,b,date\n1,2,2020-01-01\n", "c.csv");
  EXPECT_EQ(column.dateColumns, std::vector<std::size_t>{3});
}

// Each bad date refuses the file at its own line, and a date column never falls back to plain
// numbers.
TEST(ParseDataText, RefusesABadDateWithItsLine) {
  struct Case {
    std::string text;
    ColumnChoice choice;
    std::string message;
  };
  const std::string head = "Die Datei \"d.csv\" enthält in Zeile ";
  ColumnChoice dayMonth;
  dayMonth.dateOrder = DateOrder::DayMonth;
  // 2021 is no leap year, and 24:00 is refused as a time. A day number such as 43832 is no date
  // here. Every line must use the form of the first data line, including whether an offset is
  // given. Once a day above 12 fixes the order, a line that reads only the other way contradicts
  // it, whether the order was found or given.
  const Case cases[] = {
      {"d,v\n2020-01-01,1\n2021-02-29,2\n",
       {},
       head + "3 einen Fehler: Das Datum \"2021-02-29\" gibt es nicht.\n\"2021-02-29,2\""},
      {"2020-01-01,1\n2020-01-01T24:00,2\n",
       {},
       head + "2 einen Fehler: Das Datum \"2020-01-01T24:00\" gibt es nicht.\n"
              "\"2020-01-01T24:00,2\""},
      {"2020-01-01,1\nmorgen,2\n",
       {},
       head + "2 einen Fehler: \"morgen\" ist kein Datum.\n\"morgen,2\""},
      {"2020-01-01,1\n43832,2\n",
       {},
       head + "2 einen Fehler: \"43832\" ist kein Datum.\n\"43832,2\""},
      {"2020-01-01,1\n02.01.2020,2\n",
       {},
       head + "2 einen Fehler: \"02.01.2020\" ist anders geschrieben als die Daten der ersten "
              "Datenzeile.\n\"02.01.2020,2\""},
      {"2020-01-01T00:00Z,1\n2020-01-01T01:00,2\n",
       {},
       head + "2 einen Fehler: \"2020-01-01T01:00\" ist anders geschrieben als die Daten der "
              "ersten Datenzeile.\n\"2020-01-01T01:00,2\""},
      {"13/01/2020,1\n01/13/2020,2\n",
       {},
       head + "2 einen Fehler: \"01/13/2020\" widerspricht der Reihenfolge von Tag und Monat der "
              "übrigen Daten.\n\"01/13/2020,2\""},
      {"01/02/2020,1\n01/13/2020,2\n", dayMonth,
       head + "2 einen Fehler: \"01/13/2020\" widerspricht der Reihenfolge von Tag und Monat der "
              "übrigen Daten.\n\"01/13/2020,2\""},
      {"01/02/2020,1\n2020-01-01,2\n",
       {},
       head + "2 einen Fehler: \"2020-01-01\" ist anders geschrieben als die Daten der ersten "
              "Datenzeile.\n\"2020-01-01,2\""},
  };
  for (const Case& c : cases) {
    const DataFileResult r = ParseDataText(c.text, "d.csv", c.choice);
    EXPECT_EQ(r.error, c.message) << c.text;
    EXPECT_TRUE(r.points.empty());
    // A real error never also asks for the date order.
    EXPECT_FALSE(r.needsDateOrder);
  }
  // No value decides the order: never a guess; the same file reads once an order is given.
  const std::string undecided = "d,v\n01/02/2020,1\n03/04/2020,2\n";
  const DataFileResult asked = ParseDataText(undecided, "d.csv");
  // Both dates read either way, so the parser asks for an order rather than picking one.
  EXPECT_TRUE(asked.needsDateOrder);
  EXPECT_EQ(asked.error,
            "Die Datei \"d.csv\" enthält Daten wie \"01/02/2020\", bei denen kein Wert "
            "entscheidet, ob der Tag oder der Monat vorn steht.");
  const DataFileResult given = ParseDataText(undecided, "d.csv", dayMonth);
  // Read day first, 1 Feb to 3 Apr 2020 is 29 + 31 + 2 = 62 days, the same span the month-first
  // reading gave above.
  EXPECT_EQ(given.points, (Points{{0, 1}, {62, 2}}));
}

}  // namespace
