#pragma once

// Day numbers: whole days since 30 December 1899, the fraction being the time of day. The
// calendar is the Gregorian one, extended backwards, from 1 January of year 1 to 31 December 9999.
// The date/time scale reads them and the file reader writes them: both count the same days.
inline constexpr long long kFirstCalendarDay = -693593;  // 1 January 0001
inline constexpr long long kEndCalendarDay = 2958466;    // 1 January 10000, just past the calendar

struct CivilDate {
  long long Year;
  int Month;  // 1..12
  int Day;    // 1..31
};

// Exact integer arithmetic, valid far beyond the calendar's years (Hinnant's days-from-civil).
CivilDate DateOfDay(long long day);
long long DayOfDate(long long year, int month, int day);

// a / b rounded toward minus infinity (b > 0): the day of an instant before 30 December 1899.
long long FloorDiv(long long a, long long b);
