#include "import/extract_meeting_archive.h"

namespace tavi {

// Not built yet: returns at once.
void extractMeetingArchive(Runtime&) {}

}  // namespace tavi
