// The speed index of one past race and the fixed-width texts it is printed
// with. Pure functions of their arguments; computeSpeedIndices applies them
// to every runner.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/numbers.h"

namespace tavi {

/// True for the runners of races that get speed indices and so appear on the
/// sheet: race types below "18" (text comparison), classes other than A1,
/// B1 and B2.
bool getsSpeedIndices(std::string_view raceTypeCode, std::string_view classCode);

/// Shown instead of the index when no standard time was found.
const Text& noStandardTimeMark();  // "未   "
/// Shown instead of the index when the past time is 0 (wins over the above).
const Text& noPastTimeMark();  // "休   "

/// 1.5 for a distance text up to "1200", 1.0 below "2000", else 0.5 (text
/// comparisons of the four-byte distance).
real distanceFactor(std::string_view pastDistance);

/// (weight of the past race - weight of the next more recent race, or
/// today's weight for the latest past race) x 0.2; weights are textValues.
real weightCorrection(std::string_view pastWeight, std::string_view newerWeight);

/// (standardTime - pastTime) x factor + 80 + trackVariant, rounded to the
/// nearest integer, halves to even. A result beyond 16 bits is clamped to
/// -32768 or 32767 rather than raising an overflow.
int16_t speedIndex(real standardTime, real pastTime, real factor, real trackVariant);

/// The surface letter followed by the index right-aligned in 4 bytes
/// ("S  80", "S 102" is "S" + " 102", "S-100"). An index beyond -999..999 is
/// shown as -999 or 999 so that the text keeps its 5 bytes.
Text speedIndexText(std::string_view surfaceLetter, int index);

/// The variant rounded to an integer (halves to even) and right-aligned in
/// 4 bytes ("   5", "  -3", "-100"); beyond -999..999 shown as -999 or 999.
Text trackVariantText(real variant);

}  // namespace tavi
