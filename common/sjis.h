// Conversion between Shift-JIS (Windows code page 932) and UTF-8, through
// glibc iconv. The system's own texts are written in the sources as UTF-8
// and converted with sj() where they are used.
#pragma once

#include <string>
#include <string_view>

#include "common/numbers.h"

namespace tavi {

/// UTF-8 to Shift-JIS. A character that Shift-JIS cannot hold becomes "?".
Text toSjis(std::string_view utf8);

/// Shift-JIS to UTF-8. A byte that is no valid Shift-JIS becomes U+FFFD, so
/// any file can be shown.
std::string toUtf8(std::string_view sjis);

/// Short name for toSjis, for the system's quoted texts.
inline Text sj(std::string_view utf8) { return toSjis(utf8); }

/// Bytes of a user's file (a line, a reason quoting one) for the terminal:
/// UTF-8 text as it is; with `mayBeCut`, a character that a cut to a shown
/// length split in two is left out. Text that is not UTF-8 is taken as
/// Shift-JIS, as a file saved by a Japanese editor is, and converted, so
/// that no raw byte reaches the terminal.
std::string terminalText(std::string_view bytes, bool mayBeCut);

}  // namespace tavi
