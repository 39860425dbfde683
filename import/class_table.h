// The class table: the class code ("A1" to "D4") of a race from its race
// type and condition code. Race card and results conversion both use it.
#pragma once

#include <string_view>

#include "common/numbers.h"

namespace tavi {

/// Class code of a combined class code (the 2-byte race type followed by the
/// 3-byte condition code, compared byte for byte on all 5 bytes); two spaces
/// for any code that is not in the table, including a text of another length.
Text classCodeOf(std::string_view combinedCode);

/// The condition code that the race type selects: "11" takes condition code
/// 1, "12" and "13" take condition code 2, "14" takes condition code 3. Any
/// other race type has no combined class code and gives the empty text.
std::string_view chosenConditionCode(std::string_view raceTypeCode, std::string_view condition1,
                                     std::string_view condition2, std::string_view condition3);

/// Class code of a race from its race type and its condition codes 1 to 3:
/// classCodeOf(raceType + chosenConditionCode(...)).
Text raceClassCode(std::string_view raceTypeCode, std::string_view condition1,
                   std::string_view condition2, std::string_view condition3);

}  // namespace tavi
