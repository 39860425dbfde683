#include "betting/calculate_bets.h"

namespace tavi {

// Not built yet: returns at once.
void calculateBets(Runtime&) {}

}  // namespace tavi
