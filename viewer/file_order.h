// The order the viewer shows files in and how a typed name finds one: a
// sheet or betting file (a letter and a meeting code, H9505075.DAT) by the
// race day of its code, across the turn of the century as the meeting
// codes go (common/meeting_days.h), the other files after them by name.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavi {

/// The meeting code of a file whose name (after its directory, before its
/// extension) is a letter and seven digits: "9505075" of
/// "\TAVI\DATA\H9505075.DAT"; empty for any other name.
std::string meetingCodeOfFile(std::string_view systemPath);

/// `files` (system paths) in race day order, the other files after them by
/// name.
std::vector<std::string> inRaceDayOrder(std::vector<std::string> files);

/// The place in `files` of the file that `entry` names, without regard to
/// case: its name with or without the directory and the extension
/// ("H9505075", "h9505075.dat"), its meeting code ("9505075"), or the start
/// of a code ("9505", two digits at least) or of a name ("H0001", three
/// characters at least): the first such file. Blanks around the entry are
/// ignored. nullopt when none fits.
std::optional<std::size_t> findFile(const std::vector<std::string>& files, std::string_view entry);

}  // namespace tavi
