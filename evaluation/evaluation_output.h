// The evaluation as people and scripts read it: an aligned table (UTF-8,
// each Japanese character two columns wide), one CSV row per race and the
// figures as JSON. The CSV columns and JSON keys are stable; the README
// describes them.
#pragma once

#include <string>
#include <string_view>

#include "evaluation/evaluate.h"

namespace tavi {

/// The figures, each beside its random rate, for all races and by group,
/// then the sheets, races and records that are not figures, listed.
std::string evaluationTable(const Evaluation& evaluation);

/// meeting_code,race,field_size,top_pick,top_finish,pair_hit,winner_rank,
/// margin,outcome: one row per race block of every sheet, then one row per
/// results record that belongs to no race of its sheet (outcome
/// not_on_sheet). A value that the outcome does not give is empty.
std::string evaluationCsv(const Evaluation& evaluation);

/// The counts and the figures of all races and of every group.
std::string evaluationJson(const Evaluation& evaluation, std::string_view from,
                           std::string_view to);

/// "evaluated", "no_result", "no_winner", "unranked".
std::string_view outcomeKey(RaceOutcome outcome);

}  // namespace tavi
