// The jockey merge on an arbitrary JRA#KISI.DAT and UMA1.DAT (split in two).
// The archiver delivers the fuzzed jockey file in place of KISI.LZH.
#include <cstdint>

#include "fuzz/harness.h"
#include "import/merge_jockey_data.h"
#include "import/work_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace tavi;
  using namespace tavi::fuzz;
  FuzzDrive& d = fuzzDrive();
  d.reset();
  auto parts = splitInput(data, size, 2);
  d.write(uma1::kPath, parts[1]);
  Session s(d.drive());
  s.deliverOnExtract(d, std::string(jvJockey::kPath), std::string(parts[0]));
  Outcome o = s.run(mergeJockeyData);
  d.checkSandbox();
  check(d.read(uma1::kPath) == parts[1], "UMA1.DAT changed by the jockey merge");
  if (o.ok()) {
    check(d.read(kisyu::kPath).size() % kisyu::kLineLength == 0, "KISYU.DAT holds a partial line");
    check(d.read(uma2::kPath).size() % uma2::kLineLength == 0, "UMA2.DAT holds a partial line");
  }
  return 0;
}
