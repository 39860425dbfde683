// Writing LHA archives (.LZH) that LHA-compatible extractors read: level-0
// headers as MS-DOS archivers write them, each member stored (-lh0-) or
// compressed (-lh5-, LZ77 with an 8 KiB window and static Huffman blocks),
// with the member's CRC-16 (polynomial 0x8005, reflected, initial 0) in its
// header, and one 0 byte ending the archive.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/testing/lha_crc.h"

namespace tavi {

enum class LzhMethod { kStored, kLh5 };

/// MS-DOS time stamp of a member (local time, two-second resolution).
struct DosTime {
  int year = 1980;  // 1980..2107
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
};

struct LzhMember {
  std::string name;  // stored name, at most 200 bytes, no directory part
  std::string data;
  DosTime time;
};

/// The -lh5- compressed form of `data` (without any header).
std::string compressLh5(std::string_view data);

/// The bytes of a whole archive holding `members` in order.
/// REQUIRES: every name is 1..200 bytes.
std::string lzhArchive(const std::vector<LzhMember>& members, LzhMethod method);

/// Writes lzhArchive(members, method) to the host path `path`, replacing any
/// file there. Throws std::runtime_error when the file cannot be written.
void writeLzhArchive(const std::string& path, const std::vector<LzhMember>& members,
                     LzhMethod method);

}  // namespace tavi
