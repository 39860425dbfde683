#include "sheet/write_prediction_sheet.h"

namespace tavi {

// Not built yet: returns at once.
void writePredictionSheet(Runtime&) {}

}  // namespace tavi
