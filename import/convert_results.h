// Turns a raced day's results into one track-variant line of BABA.DAT.
#pragma once

#include "common/runtime.h"

namespace tavi {

void convertResults(Runtime& rt);

}  // namespace tavi
