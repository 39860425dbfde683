// Byte texts: substrings, padding and Shift-JIS-aware cutting. All positions
// and widths count bytes. Comparison of texts is std::string's own, which is
// byte by byte as unsigned values with a prefix sorting first.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/numbers.h"

namespace tavi {

/// Bytes `start` (1-based) to `start + length - 1`; a start beyond the end
/// gives the empty text, fewer remaining bytes give the rest.
Text slice(std::string_view text, std::size_t start, std::size_t length);

/// True for a byte that starts a Shift-JIS double-byte character.
bool isSjisLeadByte(unsigned char byte);

/// The first `width` bytes of `text` (padded with spaces when shorter), with
/// a double-byte character cut in half at the end replaced by a space, so the
/// result is exactly `width` bytes and valid Shift-JIS.
Text cutToWidth(std::string_view text, std::size_t width);

/// The text with every byte that would end a line or a file in a work file
/// (CR, LF, Ctrl-Z) replaced by a space. No Shift-JIS character holds such a
/// byte, so valid text is unchanged; a record from outside with one inside a
/// field cannot break the lines of the files made from it.
Text lineSafe(std::string_view text);
/// As lineSafe, in place.
void makeLineSafe(Text& text);

/// True when the texts are equal but for the case of ASCII letters (file
/// names are matched so on the drive).
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

/// True for a text of one or more ASCII digits (a code or count field that
/// holds a number and nothing else).
bool isDigits(std::string_view text);

/// `text` followed by spaces up to `width` bytes; longer texts are unchanged.
Text padRight(std::string_view text, std::size_t width);

}  // namespace tavi
