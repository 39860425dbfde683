// The prediction sheet writer on an arbitrary UMA3.DAT. Whatever the record
// says the sheet is called, it lands in \TAVI\DATA\ or nowhere.
#include <cstdint>
#include <filesystem>

#include "fuzz/harness.h"
#include "import/work_records.h"
#include "sheet/write_prediction_sheet.h"
#include "speedindex/uma3_record.h"

// Runs writePredictionSheet on a freshly reset drive whose UMA3.DAT is the raw fuzz input and
// checks what is left behind. The sandbox check holds for every outcome; after a success the input
// file must be gone and exactly one regular file may lie anywhere under \TAVI\DATA, ending in CR
// LF.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace tavi;
  using namespace tavi::fuzz;
  FuzzDrive& d = fuzzDrive();
  d.reset();
  for (std::string_view p : {uma::kPath, uma1::kPath, uma2::kPath}) d.write(p, "");
  d.write(uma3::kPath, std::string_view(reinterpret_cast<const char*>(data), size));
  Session s(d.drive());
  Outcome o = s.run(writePredictionSheet);
  d.checkSandbox();
  if (o.ok()) {
    check(!d.exists(uma3::kPath), "UMA3.DAT not deleted after success");
    int sheets = 0;
    std::error_code ec;
    // With `ec`, a directory that cannot be opened gives no entries, so the count check below
    // reports it.
    for (const auto& e :
         std::filesystem::recursive_directory_iterator(d.host("\\TAVI\\DATA"), ec)) {
      if (!e.is_regular_file()) continue;
      ++sheets;
      std::ifstream in(e.path(), std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      check(bytes.size() >= 2 && bytes.compare(bytes.size() - 2, 2, "\r\n") == 0,
            "sheet does not end with a line end");
    }
    check(sheets == 1, "not exactly one sheet written");
  }
  return 0;
}
