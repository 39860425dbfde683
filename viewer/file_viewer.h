// The built-in viewer: the program's text files (prediction sheets, betting
// files, the standard-time table) shown one at a time on the whole terminal:
// the 80x25 screen, or all of a larger terminal. The rows between the first
// and the last show the file's lines, one Shift-JIS byte per cell, so the
// columns of a sheet stand as they do in the file; the first row names the
// file and the lines shown, the last lists the keys. The files go in race
// day order (file_order.h) and the viewer opens at the newest. It reads
// files and never runs a command.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/console.h"
#include "common/drive.h"

namespace tavi {

/// The files that a system path with wildcards in its last component
/// ("\TAVI\DATA\H*.DAT") names, as system paths in race day order;
/// a path without wildcards gives itself when that file exists. Directories
/// are left out. Empty when nothing matches or the path leaves the drive.
std::vector<std::string> matchingFiles(const Drive& drive, std::string_view systemPattern);

/// The lines of a file's bytes as the viewer shows them: split at LF (a CR
/// before it dropped), ending at a Ctrl-Z, tabs expanded to every 8th
/// column and other control bytes shown as spaces.
std::vector<std::string> viewerLines(std::string_view bytes);

/// Shows `files` (system paths, in the order given), starting with the
/// last, until the user presses q (or Esc). Keys: Space, f or Page Down a
/// page on; b or Page Up a page back; j, Return or Down a line on; k or Up a
/// line back; g or Home the top, G or End the end; Left and Right (h, l) 8
/// columns sideways; n and p the next and the previous file (neither
/// wraps); < and > the first and the last file; / asks for a meeting code or
/// a file name (findFile) and opens that file; L lists the files to choose
/// one. A file that cannot be read shows a message in its place. Leaves the
/// screen cleared.
/// REQUIRES: `files` is not empty.
void viewFiles(Console& console, const Drive& drive, const std::vector<std::string>& files);

}  // namespace tavi
