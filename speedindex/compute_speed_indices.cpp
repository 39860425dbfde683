#include "speedindex/compute_speed_indices.h"

namespace tavi {

// Not built yet: returns at once.
void computeSpeedIndices(Runtime&) {}

}  // namespace tavi
