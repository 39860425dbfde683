#include "import/merge_jockey_data.h"

namespace tavi {

// Not built yet: returns at once.
void mergeJockeyData(Runtime&) {}

}  // namespace tavi
