// Menu choices that hand their work to the command interpreter: opening the
// prediction sheets, the betting files or the standard-time table in the
// user's editor, and emptying the work directory.
#pragma once

#include "common/runtime.h"

namespace tavi {

void editPredictionSheets(Runtime& rt);
void editBettingFiles(Runtime& rt);
void editStandardTimes(Runtime& rt);
void deleteWorkFiles(Runtime& rt);

}  // namespace tavi
