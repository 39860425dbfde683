/*
 * Sorts codes into surfaces by early returns; the returned views point at string literals and so
 * stay valid for the whole run.
 */
#include "speedindex/surface.h"

namespace tavi {

Surface classifySurface(std::string_view courseCode, std::string_view trackCode) {
  if (trackCode <= "22") {
    if (courseCode == "08" && (trackCode == "18" || trackCode == "19" || trackCode == "22")) {
      return {"SO", "S"};
    }
    return {"S ", "S"};
  }
  if (trackCode >= "23" && trackCode <= "28") return {"D ", "D"};
  return {"  ", " "};
}

}  // namespace tavi
