// The speed index computation on an arbitrary UMA2.DAT, KTIME.DAT and
// BABA.DAT (split in three). The tables are only read.
#include <cstdint>

#include "fuzz/harness.h"
#include "import/work_records.h"
#include "speedindex/compute_speed_indices.h"
#include "speedindex/uma3_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace tavi;
  using namespace tavi::fuzz;
  FuzzDrive& d = fuzzDrive();
  d.reset();
  auto parts = splitInput(data, size, 3);
  d.write(uma2::kPath, parts[0]);
  d.write("\\TAVI\\KTIME.DAT", parts[1]);
  d.write("\\TAVI\\BABA.DAT", parts[2]);
  Session s(d.drive());
  Outcome o = s.run(computeSpeedIndices);
  d.checkSandbox();
  check(d.read("\\TAVI\\KTIME.DAT") == parts[1], "KTIME.DAT changed");
  check(d.read("\\TAVI\\BABA.DAT") == parts[2], "BABA.DAT changed");
  if (o.ok())
    check(d.read(uma3::kPath).size() % (uma3::kWidth + 2) == 0, "UMA3.DAT holds a partial line");
  return 0;
}
