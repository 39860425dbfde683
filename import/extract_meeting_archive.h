// Asks for the meeting code and unpacks that day's archive
// \JRA-VAN\<code>.LZH into the work directory \TAVI\WORK\ with the LHA
// command. Only the first 7 bytes of the entry are used; a shorter entry is
// used as typed.
//
// Before the archive is unpacked, the JRA-VAN files that it is to deliver
// and that the calling stage reads are deleted from the work directory, so
// that a file left there by another day (a run stopped half way, a results
// file of the day before) is never read in place of the day asked for. A
// missing archive is run-time error 53 whose context is the archive's path,
// so no later stage of the choice runs and nothing is written.
//
// The code becomes part of a path and a command line, so a code that would
// not give one plain file name inside \JRA-VAN\ (a separator of either kind,
// "..", a drive colon, a space or a control byte) gets the archiver's "not
// found" line, the command is not run at all, and it is error 53 as well.
#pragma once

#include <initializer_list>
#include <string_view>

#include "common/runtime.h"

namespace tavi {

/// The first stage of menu choice 1: the dialogue and the day's archive,
/// for the horse file and the race card (JRA#UMAJ.DAT, JRA#DEN1.DAT).
void extractMeetingArchive(Runtime& rt);

/// The same dialogue and archive for a stage that reads `readFiles` (system
/// paths in the work directory) from it. Errors: 53 naming the archive when
/// it does not exist; a refused deletion as its write error.
void extractMeetingArchiveFor(Runtime& rt, std::initializer_list<std::string_view> readFiles);

/// Deletes `readFiles` where they exist, then runs "LHA E archive
/// \TAVI\WORK\". Errors as extractMeetingArchiveFor.
void unpackJraVanArchive(Runtime& rt, std::string_view archive,
                         std::initializer_list<std::string_view> readFiles);

}  // namespace tavi
