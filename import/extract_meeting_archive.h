// Asks for the meeting code and unpacks that day's archive
// \JRA-VAN\<code>.LZH into the work directory \TAVI\WORK\ with the LHA
// command. Only the first 7 bytes of the entry are used; a shorter entry is
// used as typed. A missing archive is not detected here: the archiver says
// so and the next stage fails to open its input (error 53).
//
// The code becomes part of a path and a command line, so a code that would
// not give one plain file name inside \JRA-VAN\ (a separator of either kind,
// "..", a drive colon, a space or a control byte) gets the archiver's "not
// found" line and the command is not run at all.
#pragma once

#include <string_view>

#include "common/runtime.h"

namespace tavi {

void extractMeetingArchive(Runtime& rt);

/// True when `code` (the bytes taken from the entry) names an archive inside
/// \JRA-VAN\ and leaves the command line's words as they are.
bool isSafeMeetingCode(std::string_view code);

}  // namespace tavi
