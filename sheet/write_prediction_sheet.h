// The prediction sheet writer: turns UMA3.DAT into the day's prediction sheet
// \TAVI\DATA\H<year><MMDD><course digit>.DAT (layout in sheet_layout.h) and
// then deletes the work files UMA.DAT, UMA1.DAT, UMA2.DAT and UMA3.DAT.
#pragma once

#include "common/runtime.h"

namespace tavi {

/// UMA3.DAT is file 1, the sheet file 2. The sheet's name and meeting header
/// come from the first record; an existing sheet of that name is replaced.
/// Errors: 53 when UMA3.DAT is missing; 62 when it holds no whole record
/// (before the sheet is opened: no sheet, nothing deleted) or when a later
/// record is cut short (the sheet keeps its lines so far, nothing deleted);
/// 53 when a work file is already gone at the deletion step (the files after
/// it in the order stay).
void writePredictionSheet(Runtime& rt);

}  // namespace tavi
