// The CSV reader on arbitrary text, with limits chosen by the first byte
// (single lines or not, 1 to 128 bytes and 1 to 8 fields a record). Every
// record is either read or has a reason, begins on a later line than the one
// before and within the text, and keeps to the limits; the records read,
// written back by the writer, read again as the same fields.
#include <cstdint>
#include <string>
#include <vector>

#include "common/csv.h"
#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace tavi;
  using tavi::fuzz::check;
  if (size == 0) return 0;
  const bool singleLine = data[0] & 1;
  const CsvLimits limits{.maxFields = 1u + (data[0] >> 5),
                         .maxRecordBytes = 1u + ((data[0] >> 1) & 0x7F)};
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::size_t lines = 1;
  for (char c : text) lines += c == '\n';

  std::vector<std::vector<std::string>> good;
  std::string written;
  CsvWriter writer(written);
  CsvReader reader(text, singleLine, limits);
  std::size_t last = 0;
  while (reader.next()) {
    check(reader.line() > last && reader.line() <= lines, "a record on no later line of the text");
    last = reader.line();
    check(reader.text().size() <= text.size(), "a record's text longer than the text");
    if (!reader.error().empty()) {
      check(reader.fields().empty(), "a record with a reason and fields");
      continue;
    }
    check(!reader.fields().empty() && reader.fields().size() <= limits.maxFields,
          "a record of no fields or over the limit");
    check(reader.text().size() <= limits.maxRecordBytes, "a record over the limit of bytes");
    if (singleLine)
      check(reader.text().find('\n') == std::string_view::npos, "a single line of two lines");
    good.emplace_back(reader.fields().begin(), reader.fields().end());
    for (std::string_view field : reader.fields()) writer.field(field);
    writer.endRecord();
  }
  CsvReader again(written);
  std::size_t n = 0;
  while (again.next()) {
    check(again.error().empty() && n < good.size(), "a record written does not read back");
    check(std::vector<std::string>(again.fields().begin(), again.fields().end()) == good[n++],
          "a record written reads back as other fields");
  }
  check(n == good.size(), "records written are missing when read back");
  return 0;
}
