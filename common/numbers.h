// Numbers as the system stores and prints them: `real` is single precision,
// integers are 16-bit, and numbers become text in the display form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tavi {

using real = float;
using Text = std::string;  // Shift-JIS bytes

/// Display form: sign position (space or "-"), at most 7 significant digits
/// without a leading zero before the point, then one trailing space.
/// 80 -> " 80 ", 80.5 -> " 80.5 ", -3 -> "-3 ", 0.25 -> " .25 ".
Text displayForm(real value);

/// The display form without its trailing space.
Text numberText(real value);

/// Value of a text: blanks, tabs and line feeds are ignored anywhere, then a
/// sign, digits, a point and an exponent are read up to the first byte that
/// cannot continue the number. No digit gives 0. Never fails; a value beyond
/// the range of `real` gives the largest real of its sign.
real textValue(std::string_view text);

/// True when `text` is a whole number entry for askNumber: blanks anywhere,
/// an optional sign, digits with an optional point and exponent, nothing else.
/// The empty entry is valid (its value is 0).
bool isNumberEntry(std::string_view text);

/// Rounds to the nearest 16-bit integer, halves to even.
/// Throws RunError 6 (overflow) outside -32768..32767 or for NaN.
int16_t toInteger(double value);

/// a / b; throws RunError 11 when b is 0.
double divide(double a, double b);

}  // namespace tavi
