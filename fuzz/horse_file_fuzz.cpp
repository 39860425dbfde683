// The horse file conversion on an arbitrary JRA#UMAJ.DAT.
#include <cstdint>

#include "fuzz/harness.h"
#include "import/convert_horse_file.h"
#include "import/work_records.h"

// Stores the raw input as the horse file on a freshly reset drive, runs the conversion once, and
// lets the outcome decide whether that file must be gone or still there.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace tavi;
  using namespace tavi::fuzz;
  FuzzDrive& d = fuzzDrive();
  d.reset();
  d.write(jvHorse::kPath, std::string_view(reinterpret_cast<const char*>(data), size));
  Session s(d.drive());
  Outcome o = s.run(convertHorseFile);
  d.checkSandbox();
  if (o.ok()) {
    check(!d.exists(jvHorse::kPath), "JRA#UMAJ.DAT not deleted after success");
    // A missing or empty UMA.DAT also passes, since read() gives an empty string for both.
    check(d.read(uma::kPath).size() % uma::kLineLength == 0, "UMA.DAT holds a partial line");
  } else {
    check(d.exists(jvHorse::kPath), "JRA#UMAJ.DAT deleted although the conversion failed");
  }
  return 0;
}
