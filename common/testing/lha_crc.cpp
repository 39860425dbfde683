/*
 * Computes a CRC-16 with lookup tables built on the first call, eight bytes at a time and then
 * singly; empty data gives 0.
 */
#include "common/testing/lha_crc.h"

#include <array>

namespace tavi {

uint16_t lhaCrc16(std::string_view data) {
  // Table-driven, eight bytes a step (slicing by 8).
  static const std::array<std::array<uint16_t, 256>, 8> tables = [] {
    std::array<std::array<uint16_t, 256>, 8> t{};
    for (unsigned i = 0; i < 256; ++i) {
      unsigned c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1u) != 0 ? (c >> 1) ^ 0xA001u : c >> 1;
      t[0][i] = static_cast<uint16_t>(c);
    }
    // Table s holds the CRC of byte i followed by s zero bytes, which lets eight lookups be
    // combined with XOR.
    for (std::size_t s = 1; s < 8; ++s)
      for (unsigned i = 0; i < 256; ++i)
        t[s][i] = static_cast<uint16_t>((t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFFu]);
    return t;
  }();
  const auto* p = reinterpret_cast<const unsigned char*>(data.data());
  std::size_t n = data.size();
  unsigned crc = 0;
  while (n >= 8) {
    // The 16-bit CRC so far affects only the first two bytes of the step, low byte first.
    crc ^= static_cast<unsigned>(p[0]) | (static_cast<unsigned>(p[1]) << 8);
    crc = tables[7][crc & 0xFFu] ^ tables[6][crc >> 8] ^ tables[5][p[2]] ^ tables[4][p[3]] ^
          tables[3][p[4]] ^ tables[2][p[5]] ^ tables[1][p[6]] ^ tables[0][p[7]];
    p += 8;
    n -= 8;
  }
  while (n-- > 0) crc = (crc >> 8) ^ tables[0][(crc ^ *p++) & 0xFFu];
  return static_cast<uint16_t>(crc);
}

}  // namespace tavi
