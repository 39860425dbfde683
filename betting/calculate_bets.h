// Ranks the runners of a prediction sheet and writes its betting file.
#pragma once

#include "common/runtime.h"

namespace tavi {

void calculateBets(Runtime& rt);

}  // namespace tavi
