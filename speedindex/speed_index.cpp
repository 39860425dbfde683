/*
 * Holds the arithmetic of a speed index and the fixed-width texts that show it. Codes and
 * distances are compared as text, byte by byte, so the rules rely on fields of equal width. The
 * index and its corrections are computed in double, and the index is rounded once, at the end.
 */
#include "speedindex/speed_index.h"

#include <algorithm>
#include <cmath>

#include "common/sjis.h"

namespace tavi {

bool getsSpeedIndices(std::string_view raceTypeCode, std::string_view classCode) {
  return raceTypeCode < "18" && classCode != "A1" && classCode != "B1" && classCode != "B2";
}

namespace {

constexpr int kWidestShown = 999;  // the widest value 4 bytes hold with a sign position

// Rounds to the nearest integer, halves to even, within [low, high].
int roundWithin(double value, int low, int high) {
  if (std::isnan(value)) return 0;
  // Clamps before the cast, because converting a double outside the range of int is undefined.
  double clamped = std::clamp(value, static_cast<double>(low), static_cast<double>(high));
  return static_cast<int>(std::nearbyint(clamped));
}

// numberText of an integer (sign position and digits), right-aligned in 4
// bytes. REQUIRES: |value| <= kWidestShown.
Text rightAligned4(int value) {
  Text text(4, ' ');
  unsigned magnitude = static_cast<unsigned>(value < 0 ? -value : value);
  std::size_t at = 4;
  // Runs at least once, so that 0 gives a digit; at most three digits leave a byte for the sign.
  do {
    text[--at] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) text[at - 1] = '-';
  return text;
}

}  // namespace

const Text& noStandardTimeMark() {
  static const Text mark = sj("未   ");
  return mark;
}

const Text& noPastTimeMark() {
  static const Text mark = sj("休   ");
  return mark;
}

real distanceFactor(std::string_view pastDistance) {
  // So 1200 gives 1.5, 1201 to 1999 give 1, and 2000 gives 0.5.
  if (pastDistance <= "1200") return 1.5f;
  if (pastDistance < "2000") return 1.0f;
  return 0.5f;
}

real weightCorrection(std::string_view pastWeight, std::string_view newerWeight) {
  double difference =
      static_cast<double>(textValue(pastWeight)) - static_cast<double>(textValue(newerWeight));
  return static_cast<real>(difference * 0.2);
}

int16_t speedIndex(real standardTime, real pastTime, real factor, real trackVariant) {
  // A standard time of 1345 and a past time of 1350, with factor 1 and variant 5, give -5 + 80 + 5
  // = 80. A slower past race lowers the index.
  double index = (static_cast<double>(standardTime) - static_cast<double>(pastTime)) *
                     static_cast<double>(factor) +
                 80.0 + static_cast<double>(trackVariant);
  return static_cast<int16_t>(roundWithin(index, INT16_MIN, INT16_MAX));
}

Text speedIndexText(std::string_view surfaceLetter, int index) {
  return Text(surfaceLetter) + rightAligned4(std::clamp(index, -kWidestShown, kWidestShown));
}

Text trackVariantText(real variant) {
  return rightAligned4(roundWithin(static_cast<double>(variant), -kWidestShown, kWidestShown));
}

}  // namespace tavi
