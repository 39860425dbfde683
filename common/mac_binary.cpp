/*
 * Tests the fixed marks of a possible header at the front of a buffer and, only when all of them
 * fit, cuts the buffer in place to the bytes the header counts.
 */
#include "common/mac_binary.h"

#include <cstddef>
#include <cstdint>

#include "common/text.h"

namespace tavi {

void takeOffMacBinaryHeader(std::string_view name, std::string* data) {
  constexpr std::size_t kHeader = 128;
  constexpr std::size_t kNameLength = 1, kName = 2, kZero1 = 74, kZero2 = 82, kDataLength = 83;
  if (data->size() < kHeader) return;
  const auto* b = reinterpret_cast<const uint8_t*>(data->data());
  const std::size_t nameLength = b[kNameLength];
  if (b[0] != 0 || b[kZero1] != 0 || b[kZero2] != 0 || nameLength == 0 || nameLength > 63) return;
  if (!equalsIgnoringAsciiCase(std::string_view(data->data() + kName, nameLength), name)) return;
  std::size_t dataLength = 0;
  for (std::size_t i = 0; i < 4; ++i) dataLength = (dataLength << 8) | b[kDataLength + i];
  // At least kHeader bytes are present here, so the subtraction cannot wrap.
  if (dataLength > data->size() - kHeader) return;
  *data = data->substr(kHeader, dataLength);
}

}  // namespace tavi
