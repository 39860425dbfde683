// Building fixed-width records in tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "common/record_field.h"

namespace tavi::testing {

/// Puts `value` into the field of `record`; the test fails when the value
/// does not have the field's width, so a fixture cannot be cut or padded
/// without notice.
inline void putExact(std::string& record, Field field, std::string_view value) {
  EXPECT_EQ(value.size(), field.width)
      << "value \"" << value << "\" for a field of width " << field.width;
  field.put(record, value);
}

}  // namespace tavi::testing
