// \TAVI\MODEL.DAT: a fitted win model as a text file, its one writer and
// one reader. The format (docs/model.md):
//
//   TAVIRUNE WIN MODEL 1
//   first_day 9504228          meeting codes of the first and last day fitted
//   last_day 9512240
//   days 288                   race days, races and runners fitted
//   races 3240
//   runners 43100
//   log_likelihood -6712.5     of the winners, without the penalty
//   penalty 1
//   features 16
//   feature NAME MEAN SD COEFFICIENT     one line per feature, in order
//   jockeys 120
//   jockey [CODE] STARTS WINS  the jockeys' records up to the last day
//   exponent 1.2               the last step p^c, when it is not 1
//   blend_races 2210           only with a blend: its races and last day,
//   blend_last_day 9512240     and its two weights as MEAN SD COEFFICIENT
//   blend ln_probability MEAN SD COEFFICIENT
//   blend ln_market MEAN SD COEFFICIENT
//   place_discounts 0.86 0.74  the powers of the second and third place
//                              (model/combinations.h); left out for 1 and 1
//   end
//
// Fields are separated by one space; numbers are written to round-trip
// exactly (%.17g) and read back as the same doubles.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/combinations.h"
#include "model/conditional_logit.h"
#include "model/features.h"

namespace tavi {

/// The blend of the model and the market (model/blend.h): the conditional
/// logit on ln p and ln q, fitted on `races` judged races with odds before
/// the start, of days up to `lastDay`.
struct BlendModel {
  int races = 0;
  std::string lastDay;
  LogitFit fit;  // two features: ln_probability, ln_market
};

struct WinModel {
  std::string firstDay;  // meeting codes
  std::string lastDay;
  int days = 0;
  int races = 0;
  int runners = 0;
  LogitFit fit;
  JockeyRecords jockeys;
  std::optional<BlendModel> blend;  // none before kMinimumRaces races with odds
  PlaceDiscounts discounts;         // Harville's (1, 1) unless fitted
  double exponent = 1;              // of p^c renormalised, the last step (model/blend.h)
};

/// The file's text. Jockey codes that are not four printable ASCII bytes
/// are left out.
std::string modelFileText(const WinModel& model);

/// The model of a file's text. A file that is not one (a missing or
/// misspelt key, a day that is no meeting code of a real date, a last day
/// before the first, a jockey of more wins than starts, a number that does not read
/// or is not finite, a standard deviation not above 0, a jockey code the
/// writer leaves out, features other than the program's, anything after
/// "end", no "end") gives nullopt and `*error` names the line ("line 7:
/// ...").
std::optional<WinModel> parseModelFile(std::string_view text, std::string* error);

}  // namespace tavi
