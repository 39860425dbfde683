// The evaluation of every prediction sheet of the drive, \TAVI\DATA\H*.DAT,
// in a range of meeting codes, each against the results of its own day read
// from the day's archive: the per-race rows and the figures. Only reads.
#pragma once

#include <string_view>
#include <vector>

#include "common/day_reader.h"
#include "common/drive.h"
#include "common/progress_bar.h"
#include "evaluation/combination_figures.h"
#include "evaluation/model_figures.h"
#include "evaluation/returns.h"
#include "evaluation/sheet_evaluation.h"
#include "evaluation/tally.h"
#include "evaluation/ticket_ledger.h"

namespace tavi {

/// A prediction sheet of \TAVI\DATA\.
struct SheetFile {
  Text meetingCode;
  Text name;  // without the extension, as on the disk ("H9505075")
};

/// The sheets of \TAVI\DATA\: the plain files H<meeting code>.DAT (name
/// matched without case), in race day order. A drive without the data
/// directory has none.
std::vector<SheetFile> sheetFiles(const Drive& drive);

struct Evaluation {
  std::vector<SheetEvaluation> sheets;  // in race day order
  Aggregates figures;
  ModelFigures model;               // of the sheets that have a P file
  CombinationFigures combinations;  // of the sheets that have a C file
  // One per sheet, in the same order; each day's payouts without their
  // rows and bad lines, which the day's returns and tickets were settled by.
  std::vector<DayReturns> returnDays;
  Returns returns;
  TicketLedger tickets;        // the tickets files of the days in the range, sheets or none
  std::string payoutsProblem;  // why \TAVI\PAYOUT\ could not be listed; empty: none
};

/// The sheets are the files H<meeting code>.DAT of \TAVI\DATA\ (name
/// matched without case) whose code is in the range of days from `from` to
/// `to` (inMeetingRange), in race day order. A drive without the data
/// directory has no sheets. The tickets are those of \TAVI\TICKETS\ of the
/// days in the range, with a sheet or without. `progress` is told of each sheet as it begins,
/// of the end, and of the stage that follows (the returns' intervals and
/// the model's figures). The days' archives are decoded by `workers` threads
/// ahead of the sheets (DayReader). REQUIRES: a bound is empty or
/// isMeetingBound.
Evaluation evaluate(const Drive& drive, std::string_view from = {}, std::string_view to = {},
                    const ProgressCallback& progress = {}, int workers = kAutomaticWorkers);

}  // namespace tavi
