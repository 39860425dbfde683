// The place discounts walked forward with the model (model/combinations.h):
// the power of the win probabilities for the second place, and the one for
// the third, each a conditional logit of one feature, ln p, over the
// runners left once the places before it are taken, fitted by the model's
// one refit rule (model/walk_forward.h) on the judged races of earlier
// dates with the probabilities their P files gave them (the blend's where
// the file has it, as the C files take them). Before the first fit, and
// for a place without races, the discount is Harville's 1.
#pragma once

#include <string_view>
#include <vector>

#include "common/task_pool.h"
#include "model/combinations.h"
#include "model/day_races.h"
#include "model/probability_files.h"
#include "model/walk_forward.h"

namespace tavi {

class PlaceDiscountHistory {
 public:
  explicit PlaceDiscountHistory(TaskPool& pool) : second_(1, pool), third_(1, pool) {}

  /// Moves on to the date of meeting `code`. REQUIRES: race day order.
  void beginDay(std::string_view code);
  /// The discounts of the current date, waiting for their fits.
  PlaceDiscounts discounts();
  /// Takes a raced day of the current date with its P file's rows.
  void addDay(std::string_view code, const std::vector<ProbabilityRow>& rows,
              const std::vector<ModelRace>& raced);
  /// Every day taken joins: the discounts of MODEL.DAT at the end of a run.
  PlaceDiscounts finish();

 private:
  WalkForwardFits second_;
  WalkForwardFits third_;
};

}  // namespace tavi
