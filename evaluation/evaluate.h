// The evaluation of every prediction sheet of the drive, \TAVI\DATA\H*.DAT,
// in a range of meeting codes, each against the results of its own day read
// from the day's archive: the per-race rows and the figures. Only reads.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "common/drive.h"
#include "evaluation/sheet_evaluation.h"
#include "evaluation/tally.h"

namespace tavi {

struct Evaluation {
  std::vector<SheetEvaluation> sheets;  // in order of meeting code
  Aggregates figures;
};

/// True when `meetingCode` lies in the range: `from` and `to` are inclusive
/// and compared with as many bytes of the code as they have, so "9505" as
/// both is May 1995; an empty bound is open.
bool inMeetingRange(std::string_view meetingCode, std::string_view from, std::string_view to);

/// Called after each sheet with the sheets done and their number.
using EvaluationProgress = std::function<void(int done, int total)>;

/// The sheets are the files H<7 characters>.DAT of \TAVI\DATA\ (name
/// matched without case); their meeting code is the 7 characters. A drive
/// without the data directory has no sheets.
Evaluation evaluate(const Drive& drive, std::string_view from = {}, std::string_view to = {},
                    const EvaluationProgress& progress = {});

}  // namespace tavi
