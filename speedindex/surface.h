// Turf or dirt: the surface of a race from its course code and the track
// code of the outside race data. The surface tag is part of every
// standard-time key and of the printed race summary; its first byte, the
// surface letter, leads the printed speed index.
#pragma once

#include <string_view>

namespace tavi {

struct Surface {
  std::string_view tag;     // always 2 bytes: "S ", "SO", "D " or "  "
  std::string_view letter;  // always 1 byte: "S", "D" or " "
  bool operator==(const Surface&) const = default;
};

/// Codes are compared as texts, so a track code of two spaces is turf.
/// Up to "22" turf ("SO" for "18", "19" and "22" at course "08", "S "
/// otherwise), "23" to "28" dirt ("D "), above "28" unknown: tag "  " and
/// letter " ", which no standard time is looked up for.
Surface classifySurface(std::string_view courseCode, std::string_view trackCode);

/// True for the surface of a track code above "28".
inline bool isUnknownSurface(const Surface& surface) { return surface.letter == " "; }

}  // namespace tavi
