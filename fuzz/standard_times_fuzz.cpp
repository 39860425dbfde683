// The standard-times job on two days of arbitrary results (each delivered in
// its day archive) and an arbitrary current KTIME.DAT (split in three),
// writing the new table to a file of its own. KTIME.DAT is never changed;
// the new table is written whole, its lines sorted by key, or, when the job
// fails, not at all.
#include <cstdint>

#include "common/testing/lzh_writer.h"
#include "fuzz/harness.h"
#include "standardtimes/standard_times_job.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace tavi;
  using namespace tavi::fuzz;
  FuzzDrive& d = fuzzDrive();
  d.reset();
  auto parts = splitInput(data, size, 3);
  const char* days[] = {"\\JRA-VAN\\9504015.LZH", "\\JRA-VAN\\9504025.LZH"};
  for (int i = 0; i < 2; ++i)
    d.write(days[i], lzhArchive({{"JRA#SEI1.DAT", std::string(parts[i]), {}}}, LzhMethod::kStored));
  d.write("\\TAVI\\KTIME.DAT", parts[2]);

  StandardTimesRequest request;
  request.outPath = d.host("\\TAVI\\WORK\\KTIME.NEW");
  StandardTimesOutcome outcome = runStandardTimes(d.drive(), request);
  d.checkSandbox();
  check(d.read("\\TAVI\\KTIME.DAT") == parts[2], "KTIME.DAT changed");
  if (outcome.status != 0) {
    check(!d.exists("\\TAVI\\WORK\\KTIME.NEW"), "a table written by a failed run");
    return 0;
  }
  std::string table = d.read("\\TAVI\\WORK\\KTIME.NEW");
  check(table.empty() || table.ends_with("\r\n"), "the table's last line has no line end");
  std::string_view previous;
  for (std::size_t at = 0; at < table.size();) {
    std::size_t end = table.find("\r\n", at);
    std::string_view key = std::string_view(table).substr(at, std::min<std::size_t>(end - at, 10));
    check(key >= previous, "the table's lines are not sorted by key");
    previous = key;
    at = end + 2;
  }
  return 0;
}
