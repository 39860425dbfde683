// Converts the race card JRA#DEN1.DAT into UMA1.DAT, one line per runner.
#pragma once

#include "common/runtime.h"

namespace tavi {

void convertRaceCard(Runtime& rt);

}  // namespace tavi
