// Writes the day's prediction sheet from UMA3.DAT and removes the work files.
#pragma once

#include "common/runtime.h"

namespace tavi {

void writePredictionSheet(Runtime& rt);

}  // namespace tavi
