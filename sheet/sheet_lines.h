// Composition of the prediction sheet's lines from the parts of a uma3
// (a 161-byte head and a 96-byte tail), by the layout of sheet_layout.h.
// Every line but the meeting header has its fixed width whatever the data.
#pragma once

#include <array>
#include <string_view>

#include "common/numbers.h"

namespace tavi {

/// "H" + year + MMDD + the course code's second digit: "H9505075".
Text predictionSheetName(std::string_view head);

Text ruleLine();           // 76 "="
Text raceSeparatorLine();  // 76 "-"
Text raceHeaderLine(std::string_view head);

/// The jockey column: bytes 1-6 of the jockey's name, or bytes 1-4 and 17-18
/// when bytes 5-6 are a full-width space. A double-byte character that the
/// cut would split becomes a space.
Text jockeyColumn(std::string_view jockeyName);

/// Past-race block k (1 to 3) of the tail as the sheet shows it (44 bytes).
Text sheetPastBlock(std::string_view tail, int k);

/// The runner line, second and third runner lines and the closing line.
std::array<Text, 4> runnerLines(std::string_view head, std::string_view tail);
/// As runnerLines, into `lines`, whose storage is used again.
void makeRunnerLines(std::array<Text, 4>& lines, std::string_view head, std::string_view tail);

}  // namespace tavi
