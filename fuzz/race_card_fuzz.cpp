// The race card conversion on an arbitrary UMA.DAT and JRA#DEN1.DAT (the
// input is split in two, see splitInput).
#include <cstdint>

#include "fuzz/harness.h"
#include "import/convert_race_card.h"
#include "import/work_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace tavi;
  using namespace tavi::fuzz;
  FuzzDrive& d = fuzzDrive();
  d.reset();
  auto parts = splitInput(data, size, 2);
  d.write(uma::kPath, parts[0]);
  d.write(jvRace::kPath, parts[1]);
  Session s(d.drive());
  Outcome o = s.run(convertRaceCard);
  d.checkSandbox();
  check(d.read(uma::kPath) == parts[0], "UMA.DAT changed by the race card conversion");
  if (o.ok())
    check(d.read(uma1::kPath).size() % uma1::kLineLength == 0, "UMA1.DAT holds a partial line");
  return 0;
}
