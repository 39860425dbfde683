// Small pieces of text the report pages share.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavi::report {

/// "1,230" of 1230.
inline std::string yenText(long long yen) {
  std::string digits = std::to_string(yen);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}

/// "1/5" of a meeting code "YYMMDD..."; a shorter code as it is.
inline std::string dayLabel(std::string_view meetingCode) {
  if (meetingCode.size() < 6) return std::string(meetingCode);
  return std::to_string(std::stoi(std::string(meetingCode.substr(2, 2)))) + "/" +
         std::to_string(std::stoi(std::string(meetingCode.substr(4, 2))));
}

}  // namespace tavi::report
