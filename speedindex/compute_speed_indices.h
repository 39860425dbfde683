// Computes three speed indices per runner from UMA2.DAT into UMA3.DAT.
#pragma once

#include "common/runtime.h"

namespace tavi {

void computeSpeedIndices(Runtime& rt);

}  // namespace tavi
