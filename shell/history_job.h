// The batch job `history [--from CODE] [--to CODE] [--predict] [--dry-run]`:
// option parsing in front of the history library, with the menu's own
// stages.
#pragma once

#include "history/history.h"
#include "shell/job_table.h"

namespace tavi {

/// The menu's stages of a day as the batch jobs run them again: predict
/// (choice 1) without MODEL.DAT's win probabilities, bets (3) and results
/// (4).
HistoryStages menuDayStages();

/// Exit status: that of runHistory.
int runHistoryJob(const JobContext& context, const JobArgs& args);

}  // namespace tavi
