// One field of a fixed-width record: its 0-based byte offset and width.
// Record layouts are written down once as tables of these and read through
// them, never with loose numbers.
#pragma once

#include <cstddef>
#include <string>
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
  /// Writes `bytes` into the field of `record`, cut to the field's width and
  /// padded with spaces; a record that ends before the field's end is first
  /// filled up to it with spaces.
  void put(std::string& record, std::string_view bytes) const {
    if (record.size() < end()) record.resize(end(), ' ');
    std::size_t n = bytes.size() < width ? bytes.size() : width;
    // In place: the field keeps its width, so nothing of the record moves.
    // `bytes` may be a view of `record` itself.
    char* at = record.data() + offset;
    std::char_traits<char>::move(at, bytes.data(), n);
    std::char_traits<char>::assign(at + n, width - n, ' ');
  }
  /// The field following this one directly, `width` bytes wide.
  constexpr Field next(std::size_t nextWidth) const { return Field{end(), nextWidth}; }
};

/// Block k (1 for the first) of a run of equal blocks, each `length` bytes,
/// that starts at `first`.
constexpr Field nthBlock(std::size_t first, std::size_t length, int k) {
  return Field{first + length * static_cast<std::size_t>(k - 1), length};
}

/// A field of a group (a past race, a runner entry) placed inside the record
/// that holds the group.
constexpr Field inGroup(Field group, Field inner) {
  return Field{group.offset + inner.offset, inner.width};
}

}  // namespace tavi
