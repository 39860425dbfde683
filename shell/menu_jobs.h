// The batch jobs of the menu's own choices: each runs the very stages of its
// choice with the answers typed ahead on a keyboard of its own and a screen
// nobody sees, and prints what it wrote.
//
//   predict CODE     choice 1: prints the sheet's path
//   bets SHEET       choice 3: prints the betting file's path
//   results CODE     choice 4: prints what it did to BABA.DAT
//   index S T D C    choice 6: prints the index
//   clean            choice 9, without the confirmation
//   show FILE        prints a Shift-JIS file of the drive in UTF-8
#pragma once

#include "shell/job_table.h"

namespace tavi {

int runPredictJob(const JobContext& context, const JobArgs& args);
int runBetsJob(const JobContext& context, const JobArgs& args);
int runResultsJob(const JobContext& context, const JobArgs& args);
int runIndexJob(const JobContext& context, const JobArgs& args);
int runCleanJob(const JobContext& context, const JobArgs& args);
int runShowJob(const JobContext& context, const JobArgs& args);

}  // namespace tavi
