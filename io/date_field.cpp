// Dates and times of a data file's field to day numbers: the forms of ISO 8601 and the common
// dotted and slashed dates, read by a cursor over the field; the day from the civil-date
// arithmetic the date/time scale reads back (base/civil_date.h).

#include "io/date_field.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numeric>
#include <optional>

#include "base/civil_date.h"

namespace {

using Status = DateValue::Status;

constexpr std::int64_t kNanosPerDay = 86'400'000'000'000;

class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  bool AtEnd() const { return at_ == text_.size(); }
  char Peek() const { return AtEnd() ? '\0' : text_[at_]; }
  bool Take(char c) {
    if (Peek() != c) return false;
    ++at_;
    return true;
  }
  // Between min and max decimal digits; nullopt (and nothing taken) otherwise.
  std::optional<int> Digits(int min, int max, int* count = nullptr) {
    std::size_t end = at_;
    int value = 0;
    while (end < text_.size() && end - at_ < std::size_t(max) && text_[end] >= '0' &&
           text_[end] <= '9')
      value = value * 10 + (text_[end++] - '0');
    const int n = int(end - at_);
    if (n < min) return std::nullopt;
    // More digits than the form allows: not this form.
    if (end < text_.size() && text_[end] >= '0' && text_[end] <= '9') return std::nullopt;
    at_ = end;
    if (count) *count = n;
    return value;
  }
  // The fraction of a second after its point, as nanoseconds (digits past the ninth dropped).
  std::optional<std::int64_t> Fraction() {
    std::int64_t nanos = 0;
    int n = 0;
    while (Peek() >= '0' && Peek() <= '9') {
      if (n < 9) nanos = nanos * 10 + (Peek() - '0');
      ++n;
      ++at_;
    }
    if (n == 0) return std::nullopt;
    for (int k = n; k < 9; ++k) nanos *= 10;
    return nanos;
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

struct Clock {
  bool given = false, valid = true;
  std::int64_t nanos = 0;  // since midnight
};

// "HH:MM[:SS[.fff]]"; valid false for an hour, minute or second out of range.
std::optional<Clock> ReadClock(Cursor& c) {
  const auto h = c.Digits(1, 2);
  if (!h || !c.Take(':')) return std::nullopt;
  const auto m = c.Digits(2, 2);
  if (!m) return std::nullopt;
  int s = 0;
  std::int64_t fraction = 0;
  if (c.Take(':')) {
    const auto sec = c.Digits(2, 2);
    if (!sec) return std::nullopt;
    s = *sec;
    if (c.Take('.') || c.Take(',')) {
      const auto f = c.Fraction();
      if (!f) return std::nullopt;
      fraction = *f;
    }
  }
  Clock clock;
  clock.given = true;
  clock.valid = *h <= 23 && *m <= 59 && s <= 59;
  clock.nanos = ((std::int64_t(*h) * 60 + *m) * 60 + s) * 1'000'000'000 + fraction;
  return clock;
}

// "Z", "±HH:MM", "±HHMM" or "±HH" as minutes east of UTC.
std::optional<int> ReadOffset(Cursor& c, bool& valid) {
  if (c.Take('Z')) return 0;
  int sign = 0;
  if (c.Take('+'))
    sign = 1;
  else if (c.Take('-'))
    sign = -1;
  else
    return std::nullopt;
  int count = 0;
  const auto first = c.Digits(2, 4, &count);
  if (!first) return std::nullopt;
  int hours = *first, minutes = 0;
  if (count == 4) {
    hours = *first / 100;
    minutes = *first % 100;
  } else if (count == 2 && c.Take(':')) {
    const auto m = c.Digits(2, 2);
    if (!m) return std::nullopt;
    minutes = *m;
  } else if (count != 2) {
    return std::nullopt;
  }
  valid = hours <= 23 && minutes <= 59;
  return sign * (hours * 60 + minutes);
}

bool DateExists(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

DateValue Finish(DateValue v, int year, int month, int day, const Clock& clock, int offset,
                 bool timeValid) {
  if (!DateExists(year, month, day) || !clock.valid || !timeValid) {
    v.status = Status::NoSuchDate;
    return v;
  }
  // Integer nanoseconds of the day, the offset taken off, then one rounding to the double.
  std::int64_t nanos = clock.nanos - std::int64_t(offset) * 60 * 1'000'000'000;
  long long whole = DayOfDate(year, month, day);
  const std::int64_t carry =
      nanos >= 0 ? nanos / kNanosPerDay : -((-nanos + kNanosPerDay - 1) / kNanosPerDay);
  whole += carry;
  nanos -= carry * kNanosPerDay;
  v.status = Status::Date;
  v.whole = whole;
  v.nanos = nanos;
  v.day = double(static_cast<long double>(whole) +
                 static_cast<long double>(nanos) / static_cast<long double>(kNanosPerDay));
  return v;
}

// After a date: nothing, or a time (after `T` where allowed, or blanks), and an offset where
// allowed; the field must end there.
bool ReadRest(Cursor& c, bool iso, Clock& clock, int& offset, bool& offsetGiven,
              bool& offsetValid) {
  if (c.AtEnd()) return true;
  const bool t = iso && c.Take('T');
  if (!t) {
    if (!c.Take(' ')) return false;
    while (c.Take(' ')) {
    }
  }
  const auto read = ReadClock(c);
  if (!read) return false;
  clock = *read;
  if (iso) {
    if (const auto o = ReadOffset(c, offsetValid)) {
      offset = *o;
      offsetGiven = true;
    }
  }
  return c.AtEnd();
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

DateOrder OrderOfParts(int first, int second) {
  if (first > 12 && second <= 12) return DateOrder::DayMonth;
  if (second > 12 && first <= 12) return DateOrder::MonthDay;
  return DateOrder::Undecided;
}

DateValue ParseDateField(std::string_view field, DateOrder order) {
  const std::string_view text = Trimmed(field);
  DateValue v;
  Clock clock;
  int offset = 0;
  bool offsetGiven = false, offsetValid = true;
  const auto finish = [&](DateForm form, int year, int month, int day) {
    v.form = form;
    v.time = clock.given;
    v.offset = offsetGiven;
    return Finish(v, year, month, day, clock, offset, offsetValid);
  };

  // A year first: 2020-01-31 or 2020/01/31.
  {
    Cursor c(text);
    if (const auto year = c.Digits(4, 4)) {
      const bool iso = c.Take('-');
      if (iso || c.Take('/')) {
        const auto month = c.Digits(iso ? 2 : 1, 2);
        if (month && c.Take(iso ? '-' : '/')) {
          const auto day = c.Digits(iso ? 2 : 1, 2);
          if (day && ReadRest(c, iso, clock, offset, offsetGiven, offsetValid))
            return finish(iso ? DateForm::Iso : DateForm::SlashYmd, *year, *month, *day);
        }
      }
      return v;
    }
  }
  // A day or month first: 31.01.2020, 31/01/2020, 01/31/2020.
  {
    Cursor c(text);
    const auto a = c.Digits(1, 2);
    if (a && (c.Peek() == '.' || c.Peek() == '/')) {
      const char separator = c.Peek();
      c.Take(separator);
      const auto b = c.Digits(1, 2);
      if (!b || !c.Take(separator)) return v;
      const auto year = c.Digits(4, 4);
      if (!year || !ReadRest(c, false, clock, offset, offsetGiven, offsetValid)) return v;
      if (separator == '.') return finish(DateForm::Dotted, *year, *b, *a);
      v.first = *a;
      v.second = *b;
      DateOrder decided = OrderOfParts(*a, *b);
      if (decided == DateOrder::Undecided && *a <= 12 && *b <= 12)
        decided = *a == *b ? DateOrder::DayMonth : order;
      if (decided == DateOrder::Undecided) {
        // Both above 12 is no date in either order; neither decides: the file's order must.
        v.form = DateForm::SlashDmy;
        v.time = clock.given;
        v.status = *a > 12 && *b > 12 ? Status::NoSuchDate : Status::Ambiguous;
        return v;
      }
      return decided == DateOrder::DayMonth ? finish(DateForm::SlashDmy, *year, *b, *a)
                                            : finish(DateForm::SlashMdy, *year, *a, *b);
    }
  }
  // A time of day alone.
  {
    Cursor c(text);
    const auto read = ReadClock(c);
    if (read && c.AtEnd()) {
      clock = *read;
      v.form = DateForm::TimeOfDay;
      v.time = true;
      if (!clock.valid) {
        v.status = Status::NoSuchDate;
        return v;
      }
      v.status = Status::Date;
      v.nanos = clock.nanos;
      v.day =
          double(static_cast<long double>(clock.nanos) / static_cast<long double>(kNanosPerDay));
      return v;
    }
  }
  return v;
}

double DaysSince(long long whole, long long nanos, long long origin) {
  // The fraction in lowest terms: below 2^53 both parts are exact doubles and one division
  // rounds once, so milliseconds over years and microseconds over centuries come out exact.
  // Files give whole seconds or milliseconds mostly: their unit without a gcd's loop.
  const long long unit = nanos % 1'000'000 == 0
                             ? (nanos % 1'000'000'000 == 0 ? 1'000'000'000 : 1'000'000)
                             : std::gcd(nanos, kNanosPerDay);
  const long long perDay = kNanosPerDay / unit;
  constexpr long long kExact = 1LL << 53;
  const long long days = whole - origin;
  if (days > -kExact / perDay && days < kExact / perDay) {
    const long long num = days * perDay + nanos / unit;
    if (num > -kExact && num < kExact) return double(num) / double(perDay);
  }
  return double(static_cast<long double>(days) +
                static_cast<long double>(nanos) / static_cast<long double>(kNanosPerDay));
}

std::string DatedX::Text(double x) const {
  constexpr long long kMsPerDay = 86'400'000;
  const long double ms = std::nearbyint(static_cast<long double>(x) * kMsPerDay);
  if (!(std::fabs(ms) < 9e18L)) return "?";
  const long long total = (long long)ms;
  const long long days = FloorDiv(total, kMsPerDay);
  const long long day = origin + days;
  const long long inDay = total - days * kMsPerDay;
  const int h = int(inDay / 3'600'000), m = int(inDay / 60'000 % 60), sec = int(inDay / 1000 % 60),
            milli = int(inDay % 1000);
  char clock[32];
  if (milli)
    std::snprintf(clock, sizeof clock, "%02d:%02d:%02d.%03d", h, m, sec, milli);
  else
    std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", h, m, sec);
  if (form == DateForm::TimeOfDay && day == 0) return clock;
  if (day < kFirstCalendarDay || day >= kEndCalendarDay) return "?";
  const CivilDate d = DateOfDay(day);
  char date[16];
  std::snprintf(date, sizeof date, "%04lld-%02d-%02d", d.Year, d.Month, d.Day);
  if (!time && inDay == 0) return date;
  return std::string(date) + "T" + clock + (utc ? "Z" : "");
}

std::string DatedX::OriginText() const {
  if (form == DateForm::TimeOfDay) return "00:00";
  return Text(0).substr(0, 10);
}
