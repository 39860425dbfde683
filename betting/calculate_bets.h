// Menu choice 3: ranks the runners of every race of a prediction sheet by
// the index of their latest past race and writes the betting file beside the
// sheet: \TAVI\DATA\ + name + ".DAT" gives \TAVI\DATA\K + bytes 2 to 8 of the
// name + ".DAT", holding the separator, meeting header and separator lines
// of the sheet, one race line per race block and a closing separator.
//
// A name whose betting file would be the sheet itself (K9505075, the name of
// a betting file) is refused: a message and a key wait, nothing is written.
//
// Failures (RunError):
//   53 when the typed name is no plain file name or the sheet does not
//      exist; the betting file is not touched then.
//   62 when the sheet has fewer than three lines.
#pragma once

#include <string_view>

#include "common/numbers.h"
#include "common/runtime.h"

namespace tavi {

void calculateBets(Runtime& rt);

/// True when the betting file of `sheetName` is the sheet itself.
bool namesItsOwnBettingFile(std::string_view sheetName);

/// The refusal shown for such a name (Shift-JIS).
Text ownBettingFileMessage(std::string_view sheetName);

}  // namespace tavi
