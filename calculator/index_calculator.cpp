#include "calculator/index_calculator.h"

namespace tavi {

// Not built yet: returns at once.
void indexCalculator(Runtime&) {}

}  // namespace tavi
