/*
 * Turns numbers into display text and text back into numbers. On the way out, numberText prints
 * small whole numbers directly and leaves the rest to digitsOf, which lays out the seven digits
 * that toDecimal rounded. On the way in, textValue takes the number at the front of the text and
 * clamps it to the range of real, while isNumberEntry uses the same parser but refuses text left
 * over after the number. toInteger and divide report a bad value as a RunError instead.
 */
#include "common/numbers.h"

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "common/run_error.h"

namespace tavi {

namespace {

// Digits and decimal exponent of |value| rounded to 7 significant digits:
// value = 0.d1d2...d7 x 10^(exponent+1), d1 != 0 unless value is 0.
struct Decimal {
  std::string digits;  // exactly 7 digits
  int exponent;        // of the first digit
};

Decimal toDecimal(double magnitude) {
  char buffer[32];
  // Rounding is left to snprintf so that a carry also moves the exponent: 9.99999999 becomes
  // 1.000000e+01. The digits are then at places 0 and 2 to 7 and the signed exponent from place 9.
  std::snprintf(buffer, sizeof buffer, "%.6e", magnitude);  // d.dddddde[+-]XX
  Decimal d;
  d.digits.push_back(buffer[0]);
  d.digits.append(buffer + 2, 6);
  d.exponent = std::atoi(buffer + 9);
  return d;
}

std::string digitsOf(real value) {
  double magnitude = std::fabs(static_cast<double>(value));
  if (magnitude == 0) return "0";
  // Neither has digits for toDecimal to cut out, so both get a fixed text.
  if (std::isinf(magnitude) || std::isnan(magnitude)) return "1.701412E+38";
  Decimal d = toDecimal(magnitude);
  // Exponents from -7 to 6 are written out; 1E7 has exponent 7 and becomes 1.000000E+07, its zeros
  // kept.
  if (d.exponent >= 7 || d.exponent < -7) {
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "E%c%02d", d.exponent < 0 ? '-' : '+',
                  std::abs(d.exponent));
    return d.digits.substr(0, 1) + "." + d.digits.substr(1) + exponent;
  }
  std::string text;
  if (d.exponent >= 0) {
    // 1234.5 has digits 1234500 and exponent 3: 1234 goes before the point and 500 loses its zeros
    // to leave 5.
    text = d.digits.substr(0, d.exponent + 1);
    std::string fraction = d.digits.substr(d.exponent + 1);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (!fraction.empty()) text += "." + fraction;
  } else {
    // 0.05 has exponent -2, so one zero goes in front and the result is .05 with no zero before
    // the point.
    std::string fraction = std::string(-d.exponent - 1, '0') + d.digits;
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    text = "." + fraction;
  }
  return text;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a number from `text` with blanks removed; `*consumed` is how many
// bytes belong to it. Returns false when no digit was read.
bool parseNumber(const std::string& text, double* value, std::size_t* consumed) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::string mantissa;
  bool anyDigit = false;
  while (i < text.size() && isDigit(text[i])) mantissa += text[i++], anyDigit = true;
  if (i < text.size() && text[i] == '.') {
    mantissa += text[i++];
    while (i < text.size() && isDigit(text[i])) mantissa += text[i++], anyDigit = true;
  }
  if (!anyDigit) {
    *value = 0;
    *consumed = 0;
    return false;
  }
  long exponent = 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    // A letter without digits after it is not part of the number: 12E gives 12 and consumes two
    // bytes.
    std::size_t j = i + 1;
    bool negativeExponent = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) negativeExponent = text[j++] == '-';
    if (j < text.size() && isDigit(text[j])) {
      while (j < text.size() && isDigit(text[j])) {
        // Further digits are still consumed but no longer added, so a long exponent cannot
        // overflow.
        if (exponent < 10000) exponent = exponent * 10 + (text[j] - '0');
        ++j;
      }
      if (negativeExponent) exponent = -exponent;
      i = j;
    }
  }
  // Writing e here lets strtod read a D exponent too.
  std::string literal = mantissa + "e" + std::to_string(exponent);
  double v = std::strtod(literal.c_str(), nullptr);
  *value = negative ? -v : v;
  *consumed = i;
  return true;
}

std::string withoutBlanks(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (char c : text)
    if (!isBlank(c)) result += c;
  return result;
}

}  // namespace

Text numberText(real value) {
  // Whole numbers of up to seven digits, the most common by far, are their
  // digits as they stand.
  if (std::fabs(value) < 1e7f && value == std::trunc(value))
    return (value < 0 ? "-" : " ") + std::to_string(static_cast<long>(std::fabs(value)));
  return (value < 0 ? "-" : " ") + digitsOf(value);
}

Text displayForm(real value) { return numberText(value) + " "; }

real textValue(std::string_view text) {
  // The common field first: leading blanks, an optional minus sign and at
  // most seven digits, exactly representable; anything else is parsed below.
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  if (i < text.size() && text.size() - i <= 7) {
    long digits = 0;
    std::size_t j = i;
    for (; j < text.size() && isDigit(text[j]); ++j) digits = digits * 10 + (text[j] - '0');
    if (j == text.size()) {
      real whole = static_cast<real>(digits);
      return negative ? -whole : whole;
    }
  }
  double value = 0;
  std::size_t consumed = 0;
  parseNumber(withoutBlanks(text), &value, &consumed);
  constexpr double kMax = std::numeric_limits<real>::max();
  // Clamping comes before the cast, since converting a double beyond the range of real is
  // undefined.
  if (value > kMax) return std::numeric_limits<real>::max();
  if (value < -kMax) return -std::numeric_limits<real>::max();
  return static_cast<real>(value);
}

bool isNumberEntry(std::string_view text) {
  std::string compact = withoutBlanks(text);
  if (compact.empty()) return true;
  double value = 0;
  std::size_t consumed = 0;
  if (!parseNumber(compact, &value, &consumed) || consumed != compact.size()) return false;
  return std::fabs(value) <= std::numeric_limits<real>::max();
}

int16_t toInteger(double value) {
  // NaN would slip through the range test below, as its comparisons are false.
  if (std::isnan(value)) throw RunError(kErrOverflow, "not a number");
  double rounded = std::nearbyint(value);  // the default mode rounds halves to even
  // The test follows the rounding: 32767.4 passes as 32767, 32767.5 rounds to 32768 and throws.
  if (rounded < -32768.0 || rounded > 32767.0) throw RunError(kErrOverflow, "integer out of range");
  return static_cast<int16_t>(rounded);
}

double divide(double a, double b) {
  if (b == 0) throw RunError(kErrDivisionByZero, "division by zero");
  return a / b;
}

}  // namespace tavi
