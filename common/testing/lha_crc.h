// The CRC-16 of LHA archives (polynomial 0x8005, reflected, initial value
// 0), as a member's header stores it for the member's bytes.
#pragma once

#include <cstdint>
#include <string_view>

namespace tavi {

uint16_t lhaCrc16(std::string_view data);

}  // namespace tavi
