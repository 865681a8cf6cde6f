#pragma once

#include <string>
#include <string_view>

// One field of a file read as a date, a date and time, or a time of day: the day number the
// date/time scale reads (days since 30 December 1899, the fraction the time of day; UTC where the
// field gives Z or an offset). Plain numbers are never dates: every form needs its separators.
//
//   const DateValue v = ParseDateField("2020-01-31T12:00:00Z", DateOrder::Undecided);
//   if (v.status == DateValue::Status::Date) x = v.day;   // 43861.5
//
// The forms, each with an optional time "HH:MM", "HH:MM:SS" or "HH:MM:SS.fff…" after a blank
// (ISO also after "T"), and ISO also with "Z" or an offset "+01:00", "+0100" or "+01":
//   Iso          2020-01-31
//   Dotted       31.01.2020          (day first, as German spreadsheets write it)
//   SlashYmd     2020/01/31
//   SlashDmy     31/01/2020          }  decided by a part above 12, or by the file's order
//   SlashMdy     01/31/2020          }
//   TimeOfDay    12:30:05            (a fraction of a day)
enum class DateForm { None, Iso, Dotted, SlashYmd, SlashDmy, SlashMdy, TimeOfDay };

// The order of "nn/nn/yyyy", where the values alone do not decide it.
enum class DateOrder { Undecided, DayMonth, MonthDay };

struct DateValue {
  enum class Status {
    NotADate,    // no form fits: a number, text, or a date with parts left over
    Date,        // day holds the day number
    NoSuchDate,  // a form fits but the date or time does not exist (2021-02-29, 25:00)
    Ambiguous,   // nn/nn/yyyy with both parts 12 or below and no order given
  };
  Status status = Status::NotADate;
  DateForm form = DateForm::None;  // SlashDmy or SlashMdy as decided; also where ambiguous
  double day = 0;
  // The same instant exactly: the whole day and the nanoseconds into it (0 ≤ nanos < one day).
  long long whole = 0;
  long long nanos = 0;
  bool offset = false;  // a "Z" or an offset was converted to UTC
  bool time = false;    // a time of day was given
  // The two leading parts of a slash form "a/b/yyyy" (0 otherwise), from which a file's order
  // is decided.
  int first = 0, second = 0;
};

// Parses the whole field (blanks around it ignored). The day number is the double nearest to the
// instant, so a written date and time reads back exact to the millisecond.
DateValue ParseDateField(std::string_view field, DateOrder order);

// The order a slash date's parts decide: a first part above 12 is a day, a second above 12 is one;
// Undecided where neither is (or where both are, which no order reads).
DateOrder OrderOfParts(int first, int second);

// (whole + nanos / one day's nanoseconds) − origin as the nearest double: the same double
// whichever way the instant was written, so that days counted here equal days counted exactly.
double DaysSince(long long whole, long long nanos, long long origin);

// How a file's x column gave dates: x is then counted in days since `origin`, the midnight of
// the earliest day (0 for times of day alone), so fits see small numbers and a slope per day.
struct DatedX {
  DateForm form = DateForm::None;  // None: x are plain numbers
  long long origin = 0;            // day number of t0
  bool utc = false;                // offsets were given and converted to UTC
  bool time = false;               // some line gave a time of day
  bool Dated() const { return form != DateForm::None; }
  // x written back as ISO 8601: "2020-01-31", with "T12:00:00" where the file gave times or x
  // falls inside a day, ".250" where milliseconds are not 0, "Z" after a time where the file's
  // offsets were converted; a time of day alone as "12:30:05". Rounded to the millisecond.
  std::string Text(double x) const;
  // t0 as "2020-01-01" (or "00:00" for times of day alone), as the labels name it.
  std::string OriginText() const;
};
