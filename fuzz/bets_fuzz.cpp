// The betting calculation on an arbitrary (hand-edited) sheet and an
// arbitrary typed sheet name (split in two: name bytes, sheet bytes). The
// sheet is stored as \TAVI\DATA\H9505075.DAT; it is only read, and the
// betting file lands in \TAVI\DATA\ or nowhere.
#include <cstdint>

#include "betting/calculate_bets.h"
#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace tavi;
  using namespace tavi::fuzz;
  FuzzDrive& d = fuzzDrive();
  d.reset();
  auto parts = splitInput(data, size, 2);
  d.write("\\TAVI\\DATA\\H9505075.DAT", parts[1]);
  Session s(d.drive());
  std::string_view name = parts[0];
  if (name.size() > 300) name = name.substr(0, 300);
  s.keyboard.typeSjis(name);
  s.keyboard.push(Key::enter());
  s.run(calculateBets);
  d.checkSandbox();
  check(d.read("\\TAVI\\DATA\\H9505075.DAT") == parts[1], "the sheet changed");
  return 0;
}
