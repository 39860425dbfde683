// Unpacks the jockey archive, writes KISYU.DAT and rewrites UMA1.DAT into UMA2.DAT.
#pragma once

#include "common/runtime.h"

namespace tavi {

void mergeJockeyData(Runtime& rt);

}  // namespace tavi
