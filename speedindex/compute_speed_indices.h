// The speed index computation: for every runner of UMA2.DAT a speed index for
// each of its three past races, against KTIME.DAT and BABA.DAT, written as
// one uma3 per runner to UMA3.DAT while the screen counts the runners.
#pragma once

#include "common/runtime.h"

namespace tavi {

/// Reads UMA2.DAT (file 1) twice, first only to count its runners, and
/// writes UMA3.DAT (file 2). Runners of race type "18" and above and of the
/// classes A1, B1 and B2 are counted and shown but get no line. KTIME.DAT
/// (file 3) and BABA.DAT (file 4) are read once, at the first runner that
/// gets a line. Errors: 53 when UMA2.DAT is missing, or KTIME.DAT or
/// BABA.DAT when a runner needs them (UMA3.DAT is open by then); 62 when
/// UMA2.DAT is not a whole number of 297-byte lines (in the counting pass,
/// before UMA3.DAT is opened).
void computeSpeedIndices(Runtime& rt);

}  // namespace tavi
