// Menu choice 4: turns a raced day's results into one track-variant line of
// \TAVI\BABA.DAT. After the meeting-code dialogue and the archiver (a
// results file left in the work directory is deleted first, so only the
// day's own is read), it reads \TAVI\WORK\JRA#SEI1.DAT (1323-byte
// ResultRecords, results/result_record.h), compares the winner's time of
// every flat race with its standard time from \TAVI\KTIME.DAT and appends
// the course, year and date of the last record with the day's turf and dirt
// averages in tenths of a second, then deletes the results file.
//
// A race counts when its race type is below "18", it has a winner (a runner
// block with finish position "01"; the last such block gives the time), its
// track code has a surface tag and its key has a standard time. A file
// without any record appends nothing and says so on the screen.
//
// The day's line is appended only when it changes what BABA.DAT says of the
// day (dayLineFate): converting a day again with the same results appends
// nothing, a corrected results file appends a line that wins. The stage's
// outcome (StageOutcome::dayLine) says which, and the console's status too.
//
// BABA.DAT gets the whole line or nothing: the line is written only after
// every record has been read. Failures (RunError): 53 when the day's archive
// (the context names it) or the results file is missing (BABA.DAT not yet
// opened) or when KTIME.DAT is missing at the first race that needs a
// standard time; 62 for a record cut short.
#pragma once

#include <string_view>

#include "common/numbers.h"
#include "common/runtime.h"

namespace tavi {

void convertResults(Runtime& rt);

/// What the day's line `line` (16 bytes) does to BABA.DAT, judged by the
/// line of its key in force there (the last one): kNew when the day has no
/// line, kConvertedBefore when that line has the same two variants (nothing
/// is appended then), kReplaces when its variants differ (the new line is
/// appended and, coming last, wins). Reads BABA.DAT as file 4.
enum class DayLineFate { kNew, kReplaces, kConvertedBefore };
DayLineFate dayLineFate(Runtime& rt, std::string_view line);

/// The surface tag under which a race of the results is looked up: "S ",
/// "SO" or "D " as classifySurface gives it, or the empty text for the track
/// codes that get none here (course "08" below "17", anything from "25" up).
std::string_view resultsSurfaceTag(std::string_view courseCode, std::string_view trackCode);

/// A variant as written to BABA.DAT: a sign byte (space or "-") and three
/// digits of the rounded average (halves to even); a value beyond three digits
/// is written as 999 of its sign. REQUIRES: count > 0.
Text variantText(real sum, real count);

}  // namespace tavi
