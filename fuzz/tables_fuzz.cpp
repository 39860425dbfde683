// Loading KTIME.DAT and BABA.DAT and looking keys up in them (input split in
// three: KTIME.DAT, BABA.DAT, then keys of 10 and 8 bytes taken in turn).
// The loaded index must answer every key exactly as a scan of the file's
// lines does: the last line whose first bytes equal the key wins.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/harness.h"
#include "speedindex/standard_time_table.h"
#include "speedindex/track_variant_table.h"

namespace {

using namespace tavi;

std::vector<Text> linesOf(FileTable& files, std::string_view path) {
  std::vector<Text> lines;
  files.openForReading(9, path);
  while (!files.atEnd(9)) lines.push_back(files.readLine(9));
  files.close(9);
  return lines;
}

// The key part of a line: its first `width` bytes, or all of a shorter line.
std::string_view keyOf(std::string_view line, std::size_t width) { return line.substr(0, width); }

bool sameReal(real a, real b) { return a == b || (a != a && b != b); }

// A Ctrl-Z before the closing run of them would hide the lines behind it
// from every reader, so such a table is refused (error 75), not read.
bool hidesLines(std::string_view bytes) {
  std::size_t end = bytes.size();
  while (end > 0 && bytes[end - 1] == '\x1a') --end;
  return bytes.substr(0, end).find('\x1a') != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace tavi::fuzz;
  FuzzDrive& d = fuzzDrive();
  d.reset();
  auto parts = splitInput(data, size, 3);
  d.write(kStandardTimesPath, parts[0]);
  d.write(kTrackVariantsPath, parts[1]);
  FileTable files(d.drive());
  StandardTimeTable times;
  TrackVariantTable variants;
  const bool refused = hidesLines(parts[1]);
  try {
    times = StandardTimeTable::load(files);
    variants = TrackVariantTable::load(files);
  } catch (const RunError& e) {
    if (refused && e.number() == kErrPathFileAccess) return 0;
    fail("loading a table that exists failed with error " + std::to_string(e.number()));
  }
  check(!refused, "BABA.DAT with lines behind a Ctrl-Z was read");
  std::vector<Text> timeLines = linesOf(files, kStandardTimesPath);
  std::vector<Text> variantLines = linesOf(files, kTrackVariantsPath);

  // Keys: every line's own key, and the bytes of the third part.
  std::vector<Text> timeKeys, variantKeys;
  for (const Text& l : timeLines) timeKeys.emplace_back(keyOf(l, 10));
  for (const Text& l : variantLines) variantKeys.emplace_back(keyOf(l, 8));
  std::string_view rest = parts[2];
  while (rest.size() >= 18) {
    timeKeys.emplace_back(rest.substr(0, 10));
    variantKeys.emplace_back(rest.substr(10, 8));
    rest.remove_prefix(18);
  }

  for (const Text& key : timeKeys) {
    real expected = 0;
    for (const Text& l : timeLines)
      if (keyOf(l, 10) == key)
        expected =
            timeTextTenths(std::string_view(l).substr(std::min<std::size_t>(10, l.size()), 4));
    check(sameReal(times.lookup(key), expected), "KTIME.DAT lookup differs from a scan");
  }
  for (const Text& key : variantKeys) {
    for (std::string_view letter : {"S", "D"}) {
      TrackVariant expected;
      for (const Text& l : variantLines) {
        if (keyOf(l, 8) != key) continue;
        expected.found = true;
        std::string_view line(l);
        std::size_t at = letter == "S" ? 8 : 12;
        expected.value = textValue(at < line.size() ? line.substr(at, 4) : std::string_view());
      }
      TrackVariant got = variants.lookup(key, letter);
      check(got.found == expected.found && sameReal(got.value, expected.value),
            "BABA.DAT lookup differs from a scan");
    }
  }
  d.checkSandbox();
  return 0;
}
