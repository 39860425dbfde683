// The race card conversion on an arbitrary JRA#DEN1.DAT, with the horse table
// UMA.DAT made from an arbitrary JRA#UMAJ.DAT by the horse file conversion
// (the input is split in two, see splitInput), as on the road of menu
// choice 1. UMA.DAT is a work file that only that stage writes.
#include <cstdint>

#include "fuzz/harness.h"
#include "import/convert_horse_file.h"
#include "import/convert_race_card.h"
#include "import/work_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace tavi;
  using namespace tavi::fuzz;
  FuzzDrive& d = fuzzDrive();
  d.reset();
  auto parts = splitInput(data, size, 2);
  d.write(jvHorse::kPath, parts[0]);
  d.write(jvRace::kPath, parts[1]);
  {
    Session horses(d.drive());
    if (!horses.run(convertHorseFile).ok()) return 0;
  }
  const std::string horseTable = d.read(uma::kPath);
  Session s(d.drive());
  Outcome o = s.run(convertRaceCard);
  d.checkSandbox();
  check(d.read(uma::kPath) == horseTable, "UMA.DAT changed by the race card conversion");
  if (o.ok()) {
    std::string uma1 = d.read(uma1::kPath);
    check(uma1.size() % uma1::kLineLength == 0, "UMA1.DAT holds a partial line");
    for (std::size_t at = uma1::kLength; at < uma1.size(); at += uma1::kLineLength)
      check(uma1.compare(at, 2, "\r\n") == 0, "UMA1.DAT line out of step");
  }
  return 0;
}
