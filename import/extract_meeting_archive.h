// Asks for the meeting code and unpacks that day's archive into the work directory.
#pragma once

#include "common/runtime.h"

namespace tavi {

void extractMeetingArchive(Runtime& rt);

}  // namespace tavi
