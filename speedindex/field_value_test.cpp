#include "speedindex/field_value.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string_view>

namespace tavi {
namespace {

// fieldValue must give textValue's very bits, on its own road and on the
// ones it hands over.
TEST(FieldValue, AgreesWithTextValue) {
  constexpr std::string_view kFields[] = {
      "",    "0",   "1345", "0585", " 585",    "  12",     "-012",        " -12", "-000",
      "-",   " ",   "    ", "550",  "9999999", "99999999", "12345678901", "1 2",  "- 12",
      "+12", "1.5", "1E3",  "12a",  "a12",     "\x81\x40", "\t5",         "5 ",
  };
  for (std::string_view field : kFields) {
    real fast = fieldValue(field), general = textValue(field);
    EXPECT_EQ(0, std::memcmp(&fast, &general, sizeof fast))
        << "\"" << field << "\": " << fast << " against " << general;
  }
}

}  // namespace
}  // namespace tavi
