// Converts the JRA-VAN horse file JRA#UMAJ.DAT into UMA.DAT.
#pragma once

#include "common/runtime.h"

namespace tavi {

void convertHorseFile(Runtime& rt);

}  // namespace tavi
