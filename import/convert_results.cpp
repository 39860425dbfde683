#include "import/convert_results.h"

namespace tavi {

// Not built yet: returns at once.
void convertResults(Runtime&) {}

}  // namespace tavi
