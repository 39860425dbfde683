// The interactive calculator for one speed index.
#pragma once

#include "common/runtime.h"

namespace tavi {

void indexCalculator(Runtime& rt);

}  // namespace tavi
