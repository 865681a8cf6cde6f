/*
 * Formats calendar parts for labels: fixed English month abbreviations and numbers padded with
 * zeros to two or four digits.
 */
#include "scale/calendar.h"

const char* ShortMonthName(int month) {
  static const char* const kNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Any month outside 1 to 12 gives an empty name.
  return month >= 1 && month <= 12 ? kNames[month - 1] : "";
}

std::string TwoDigits(long long n) {
  std::string digits = std::to_string(n);
  // Only 0 to 9 gain a zero; negatives and larger values stay as they are.
  if (n >= 0 && n < 10) digits.insert(digits.begin(), '0');
  return digits;
}

std::string FourDigitYear(long long year) {
  std::string digits = std::to_string(year);
  // Longer years are kept whole: 12345 stays "12345".
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  return digits;
}
