// textValue, the display form of numbers and the rounding to integers on
// arbitrary bytes. The display form of a finite value is a sign position,
// at most 7 significant digits and a trailing space, and reads back as the
// value to 7 digits; textValue never fails; toInteger gives a 16-bit value
// or error 6.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/numbers.h"
#include "common/run_error.h"
#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace tavi;
  using tavi::fuzz::check;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  real value = textValue(text);
  if (isNumberEntry(text)) check(!std::isnan(value), "a number entry has no value");

  std::vector<real> values = {value};
  if (size >= sizeof(float)) {
    float raw;
    std::memcpy(&raw, data, sizeof raw);
    values.push_back(raw);
  }
  for (real v : values) {
    try {
      int16_t i = toInteger(v);
      check(std::fabs(static_cast<double>(i) - static_cast<double>(v)) <= 0.5,
            "toInteger is not the nearest integer");
    } catch (const RunError& e) {
      check(e.number() == kErrOverflow,
            "toInteger failed with error " + std::to_string(e.number()));
      // Halves go to the even neighbour: 32767.5 overflows, -32768.5 does not.
      check(std::isnan(v) || v >= 32767.5f || v < -32768.5f, "toInteger overflowed within range");
    }
    if (!std::isfinite(v)) {
      displayForm(v);  // must not crash; its text is not defined
      continue;
    }
    Text shown = displayForm(v);
    check(shown.size() >= 3, "display form too short");
    check(shown.front() == ' ' || shown.front() == '-', "display form has no sign position");
    check(shown.back() == ' ', "display form has no trailing space");
    check((shown.front() == '-') == (v < 0), "display form has the wrong sign");
    check(numberText(v) + " " == shown, "numberText differs from the display form");
    real back = textValue(shown);
    double tolerance = std::fabs(static_cast<double>(v)) * 1e-6 + 1e-37;
    check(std::fabs(static_cast<double>(back) - static_cast<double>(v)) <= tolerance,
          "display form does not read back as its value: " + shown);
  }
  return 0;
}
