#pragma once

#include <string>

#include "base/civil_date.h"

// English short month names ("Jan".."Dec"), the same on every system so that labels do not
// change with the locale.
const char* ShortMonthName(int month);

// n as at least two digits ("05").
std::string TwoDigits(long long n);

// A year as at least four digits ("0005").
std::string FourDigitYear(long long year);
