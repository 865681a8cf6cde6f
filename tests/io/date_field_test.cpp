#include "io/date_field.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Status = DateValue::Status;

// Every form, with and without a time, offsets, leap days and the ends of months. The day numbers
// were computed independently with Python's datetime and fractions (the double nearest to the
// exact instant since 1899-12-30).
TEST(ParseDateField, EveryFormToTheDayNumber) {
  struct Case {
    const char* field;
    DateOrder order;
    double day;
    DateForm form;
    bool time, offset;
  };
  const DateOrder u = DateOrder::Undecided;
  const Case cases[] = {
      {"2020-01-31", u, 43861, DateForm::Iso, false, false},
      {" 2020-01-31 ", u, 43861, DateForm::Iso, false, false},
      {"2020-02-29", u, 43890, DateForm::Iso, false, false},
      {"2020-01-31T12:00:00Z", u, 43861.5, DateForm::Iso, true, true},
      {"2020-01-31 12:30", u, 43861.520833333336, DateForm::Iso, true, false},
      {"2020-01-31T12:00:00.123", u, 43861.500001423614, DateForm::Iso, true, false},
      {"2020-01-31T12:00:00,123", u, 43861.500001423614, DateForm::Iso, true, false},
      {"2020-01-31 12:00:00+01:00", u, 43861.458333333336, DateForm::Iso, true, true},
      {"2020-01-31T12:00+0100", u, 43861.458333333336, DateForm::Iso, true, true},
      {"2020-01-31T00:30-01", u, 43861.0625, DateForm::Iso, true, true},
      // An offset that moves the instant to the day before.
      {"2020-01-01T00:30+01:00", u, 43830.979166666664, DateForm::Iso, true, true},
      {"31.01.2020", u, 43861, DateForm::Dotted, false, false},
      {"1.2.2020", u, 43862, DateForm::Dotted, false, false},
      {"31.01.2020 12:30", u, 43861.520833333336, DateForm::Dotted, true, false},
      {"2020/01/31", u, 43861, DateForm::SlashYmd, false, false},
      {"2020/1/31 12:30:00", u, 43861.520833333336, DateForm::SlashYmd, true, false},
      // The values decide the order, whatever the file's.
      {"31/01/2020", u, 43861, DateForm::SlashDmy, false, false},
      {"01/31/2020", DateOrder::DayMonth, 43861, DateForm::SlashMdy, false, false},
      // Where they do not, the file's order does; equal parts are the same date either way.
      {"01/02/2020", DateOrder::DayMonth, 43862, DateForm::SlashDmy, false, false},
      {"01/02/2020", DateOrder::MonthDay, 43832, DateForm::SlashMdy, false, false},
      {"05/05/2020", u, 43956, DateForm::SlashDmy, false, false},
      {"12:30:05", u, 0.5208912037037037, DateForm::TimeOfDay, true, false},
      {"1066-10-14T09:00:00.250", u, -304323.6249971065, DateForm::Iso, true, false},
      {"1899-12-29 18:00", u, -0.25, DateForm::Iso, true, false},
      {"0001-01-01", u, -693593.0, DateForm::Iso, false, false},
      {"9999-12-31T23:59:59.999", u, 2958465.9999999884, DateForm::Iso, true, false},
      // Random instants to the millisecond.
      {"2989-12-10T22:05:42.916", u, 398095.92063560185, DateForm::Iso, true, false},
      {"6506-12-20T04:51:45.051", u, 1682662.202604757, DateForm::Iso, true, false},
      {"4505-09-03T22:30:56.775", u, 951704.938157118, DateForm::Iso, true, false},
      {"5701-02-05T23:19:42.757", u, 1388324.9720226505, DateForm::Iso, true, false},
      {"6927-07-14T02:26:35.134", u, 1836270.1017955325, DateForm::Iso, true, false},
      {"7211-09-21T00:29:27.377", u, 1940068.0204557523, DateForm::Iso, true, false},
      {"5645-09-25T09:40:09.906", u, 1368103.4028924305, DateForm::Iso, true, false},
      {"6582-04-01T08:44:11.369", u, 1710158.3640204745, DateForm::Iso, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    const DateValue v = ParseDateField(c.field, c.order);
    ASSERT_EQ(v.status, Status::Date);
    EXPECT_EQ(v.day, c.day);
    EXPECT_EQ(v.form, c.form);
    EXPECT_EQ(v.time, c.time);
    EXPECT_EQ(v.offset, c.offset);
  }
}

// Numbers and text are never dates; a form that fits with a day or time that does not exist is
// told apart; a slash date no value decides is ambiguous.
TEST(ParseDateField, WhatIsNoDate) {
  const struct {
    const char* field;
    Status status;
  } cases[] = {
      {"1990", Status::NotADate},
      {"12.5", Status::NotADate},
      {"1.5", Status::NotADate},
      {"-3", Status::NotADate},
      {"1e3", Status::NotADate},
      {"", Status::NotADate},
      {"NA", Status::NotADate},
      {"2020-01", Status::NotADate},
      {"2020-1-31", Status::NotADate},
      {"2020-01-31x", Status::NotADate},
      {"2020-01-31T", Status::NotADate},
      {"2020-01-31T12", Status::NotADate},
      {"31.01.20", Status::NotADate},
      {"12:3", Status::NotADate},
      {"20200-01-31", Status::NotADate},
      {"31.01.2020Z", Status::NotADate},
      {"2021-02-29", Status::NoSuchDate},
      {"1900-02-29", Status::NoSuchDate},
      {"2020-04-31", Status::NoSuchDate},
      {"2020-13-01", Status::NoSuchDate},
      {"2020-00-10", Status::NoSuchDate},
      {"0000-01-01", Status::NoSuchDate},
      {"31.02.2020", Status::NoSuchDate},
      {"13/13/2020", Status::NoSuchDate},
      {"25:00", Status::NoSuchDate},
      {"2020-01-31 23:60", Status::NoSuchDate},
      {"2020-01-31T12:00+25:00", Status::NoSuchDate},
      {"01/02/2020", Status::Ambiguous},
      {"12/11/2020 08:00", Status::Ambiguous},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(ParseDateField(c.field, DateOrder::Undecided).status, c.status);
  }
  const DateValue v = ParseDateField("03/04/2020", DateOrder::Undecided);
  EXPECT_EQ(v.first, 3);
  EXPECT_EQ(v.second, 4);
}

TEST(ParseDateField, OrderOfParts) {
  EXPECT_EQ(OrderOfParts(31, 1), DateOrder::DayMonth);
  EXPECT_EQ(OrderOfParts(1, 31), DateOrder::MonthDay);
  EXPECT_EQ(OrderOfParts(1, 2), DateOrder::Undecided);
  EXPECT_EQ(OrderOfParts(13, 13), DateOrder::Undecided);
}

// Days since t0 as the double nearest to the exact fraction (Python's fractions), whatever the
// resolution the field gave; and written back as ISO 8601 to the millisecond.
TEST(DatedX, DaysSinceExactlyAndBackAsIso) {
  constexpr long long kDay = 86'400'000'000'000;
  EXPECT_EQ(DaysSince(43831 + 110000, 12'345'000'000, 43831), 110000.00014288194);
  EXPECT_EQ(DaysSince(30000, 999'999'000, 0), 30000.000011574062);
  EXPECT_EQ(DaysSince(0, 1, 0), 1.1574074074074074e-14);
  EXPECT_EQ(DaysSince(-5, kDay - 1'000'000, 0), -4.000000011574074);
  EXPECT_EQ(DaysSince(400, 123'456'789, 0), 400.00000142889803);
  EXPECT_EQ(DaysSince(43900, 0, 43831), 69.0);

  DatedX dates{DateForm::Iso, 43831};
  EXPECT_EQ(dates.Text(0), "2020-01-01");
  EXPECT_EQ(dates.Text(59), "2020-02-29");
  EXPECT_EQ(dates.Text(-1), "2019-12-31");
  EXPECT_EQ(dates.Text(0.5), "2020-01-01T12:00:00");
  EXPECT_EQ(dates.Text(DaysSince(43831, 3'723'250'000'000, 43831)), "2020-01-01T01:02:03.250");
  EXPECT_EQ(dates.OriginText(), "2020-01-01");
  dates.time = dates.utc = true;
  EXPECT_EQ(dates.Text(1), "2020-01-02T00:00:00Z");
  const DatedX clock{DateForm::TimeOfDay, 0, false, true};
  EXPECT_EQ(clock.Text(13.0 / 24), "13:00:00");
  EXPECT_EQ(clock.OriginText(), "00:00");
  // Every instant read back from its text to the same double.
  for (const char* text :
       {"2020-01-31T23:59:59.999", "1900-03-01T00:00:00.001", "2024-02-29T12:34:56.789"}) {
    const DateValue v = ParseDateField(text, DateOrder::Undecided);
    const DatedX x{DateForm::Iso, 40000, false, true};
    const double days = DaysSince(v.whole, v.nanos, x.origin);
    EXPECT_EQ(x.Text(days), text);
    const DateValue back = ParseDateField(x.Text(days), DateOrder::Undecided);
    EXPECT_EQ(DaysSince(back.whole, back.nanos, x.origin), days);
  }
}

}  // namespace
