#include "import/convert_race_card.h"

namespace tavi {

// Not built yet: returns at once.
void convertRaceCard(Runtime&) {}

}  // namespace tavi
