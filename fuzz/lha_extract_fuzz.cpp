// The LHA command on an arbitrary archive: "LHA E \JRA-VAN\FUZZ.LZH
// \TAVI\WORK\". Whatever the archive holds, only plain files appear, and only
// in the work directory; no temporary file is left behind, also when the
// command ends in a run-time error.
#include <cstdint>
#include <filesystem>

#include "common/temporary_files.h"
#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace tavi::fuzz;
  FuzzDrive& d = fuzzDrive();
  d.reset();
  d.write("\\JRA-VAN\\FUZZ.LZH", std::string_view(reinterpret_cast<const char*>(data), size));
  {
    Session s(d.drive());
    // An archive whose members come to more than the unpacking allows ends
    // in a run-time error, as a failed write does; the work directory must
    // still hold only whole plain files.
    try {
      s.commands.run("LHA E \\JRA-VAN\\FUZZ.LZH \\TAVI\\WORK\\");
    } catch (const tavi::RunError&) {
    }
  }
  d.checkSandbox();
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(d.host("\\TAVI\\WORK"), ec)) {
    std::string name = e.path().filename().string();
    check(e.symlink_status().type() == std::filesystem::file_type::regular,
          "extracted entry is not a plain file: " + name);
    check(!tavi::hasTemporaryPrefix(name), "temporary file left behind: " + name);
  }
  for (const auto& e : std::filesystem::directory_iterator(d.host("\\JRA-VAN"), ec))
    check(e.path().filename() == "FUZZ.LZH", "archive directory changed: " + e.path().string());
  return 0;
}
