// Menu choice 3: ranks the runners of every race of a prediction sheet by
// the index of their latest past race and writes the betting file beside the
// sheet: \TAVI\DATA\ + name + ".DAT" gives \TAVI\DATA\K + bytes 2 to 8 of the
// name + ".DAT", holding the separator, meeting header and separator lines
// of the sheet, one race line per race block and a closing separator.
//
// Failures (RunError):
//   53 when the typed name is no plain file name or the sheet does not
//      exist; the betting file is not touched then.
//   62 when the sheet has fewer than three lines.
#pragma once

#include "common/runtime.h"

namespace tavi {

void calculateBets(Runtime& rt);

}  // namespace tavi
