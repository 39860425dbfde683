// The results conversion on an arbitrary JRA#SEI1.DAT (delivered by the
// archiver), KTIME.DAT and earlier BABA.DAT (split in three). BABA.DAT ends
// as it was, or with exactly one whole new line appended (after a line end
// supplied for a last line without one, before a closing Ctrl-Z); KTIME.DAT
// is never changed.
#include <cstdint>

#include "fuzz/harness.h"
#include "results/convert_results.h"

namespace {

// Whether `after` is `before` with one 16-byte line and CR LF appended.
bool oneLineAppended(std::string_view before, std::string_view after) {
  std::size_t keep = before.size();
  while (keep > 0 && before[keep - 1] == 0x1A) --keep;
  std::string_view body = before.substr(0, keep), tail = before.substr(keep);
  std::string prefix;
  if (!body.empty() && body.back() == '\r')
    prefix = "\n";
  else if (!body.empty() && body.back() != '\n')
    prefix = "\r\n";
  std::size_t expected = body.size() + prefix.size() + 18 + tail.size();
  if (after.size() != expected) return false;
  if (after.substr(0, body.size()) != body) return false;
  if (after.substr(body.size(), prefix.size()) != prefix) return false;
  std::string_view line = after.substr(body.size() + prefix.size(), 18);
  if (line.substr(16) != "\r\n") return false;
  return after.substr(after.size() - tail.size()) == tail;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace tavi;
  using namespace tavi::fuzz;
  FuzzDrive& d = fuzzDrive();
  d.reset();
  auto parts = splitInput(data, size, 3);
  d.write("\\TAVI\\KTIME.DAT", parts[1]);
  d.write("\\TAVI\\BABA.DAT", parts[2]);
  Session s(d.drive());
  s.deliverOnExtract(d, "\\TAVI\\WORK\\JRA#SEI1.DAT", std::string(parts[0]));
  s.keyboard.type("9505075\r\r");
  Outcome o = s.run(convertResults);
  d.checkSandbox();
  check(d.read("\\TAVI\\KTIME.DAT") == parts[1], "KTIME.DAT changed");
  std::string after = d.read("\\TAVI\\BABA.DAT");
  if (o.ok()) {
    check(after == parts[2] || oneLineAppended(parts[2], after),
          "BABA.DAT is neither as it was nor one whole line longer");
    check(!d.exists("\\TAVI\\WORK\\JRA#SEI1.DAT"), "results file not deleted after success");
  } else {
    check(after == parts[2], "BABA.DAT changed by a failed conversion");
  }
  return 0;
}
