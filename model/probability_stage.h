// The last stage of menu choice 1: when \TAVI\MODEL.DAT exists, the win
// probabilities of the sheet just written, \TAVI\DATA\P<code>.CSV and
// Q<code>.CSV. The sheet is never changed. The model is not used, and the
// status row says so and why, when its file does not read (the line is
// named), when it was fitted on the day's date or later, or when the day's
// archive or the tables cannot be read; no probability file is then
// written or deleted.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/drive.h"
#include "common/runtime.h"
#include "model/model_file.h"

namespace tavi {

void writeWinProbabilities(Runtime& rt);

/// The error of a MODEL.DAT that is a directory.
inline constexpr std::string_view kModelIsDirectory = "is a directory, not a file";

/// Whether anything, a file or not, is at \TAVI\MODEL.DAT.
bool hasModelFile(const Drive& drive);

/// The model of \TAVI\MODEL.DAT; nullopt with `*error` ("line 7: ...",
/// kModelIsDirectory, "cannot be read: ...") when it does not read, or with
/// an empty error when there is nothing there.
std::optional<WinModel> readModelFile(const Drive& drive, std::string* error);

}  // namespace tavi
