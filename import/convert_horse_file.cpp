#include "import/convert_horse_file.h"

namespace tavi {

// Not built yet: returns at once.
void convertHorseFile(Runtime&) {}

}  // namespace tavi
