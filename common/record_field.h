// One field of a fixed-width record: its 0-based byte offset and width.
// Record layouts are written down once as tables of these and read through
// them, never with loose numbers.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/numbers.h"

namespace tavi {

struct Field {
  std::size_t offset;  // 0-based
  std::size_t width;

  constexpr std::size_t end() const { return offset + width; }
  /// The field's bytes in `record`; a record cut short gives what is there.
  std::string_view in(std::string_view record) const {
    if (offset >= record.size()) return {};
    return record.substr(offset, width);
  }
  /// The field following this one directly, `width` bytes wide.
  constexpr Field next(std::size_t nextWidth) const { return Field{end(), nextWidth}; }
};

}  // namespace tavi
