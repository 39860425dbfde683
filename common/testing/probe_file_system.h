// A file system that does nothing but note the name of each operation asked
// of it, and a table of every operation of FileSystem: together they show
// which operation of the file system beneath a wrapper's operation reaches.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/file_system.h"

namespace tavi::testing {

// Each operation goes through note and reports success without looking at its arguments or filling
// its outputs. With a wrapper placed on top, calling one Operation on the wrapper leaves in
// `calls` what got through to this level.
class ProbeFileSystem : public FileSystem {
 public:
  // In the order of arrival, and never cleared here: a test that reuses one probe for several
  // operations has to clear it between them.
  std::vector<std::string> calls;

  int readFile(const std::string&, std::string*, uint64_t) override { return note("readFile"); }
  int writeNewFile(const std::string&, const std::string&, bool, bool) override {
    return note("writeNewFile");
  }
  int writeAt(const std::string&, uint64_t, const std::string&) override { return note("writeAt"); }
  int truncateFile(const std::string&, uint64_t) override { return note("truncateFile"); }
  int renameFile(const std::string&, const std::string&) override { return note("renameFile"); }
  int removeFile(const std::string&) override { return note("removeFile"); }
  int makeDirectory(const std::string&) override { return note("makeDirectory"); }
  int removeDirectory(const std::string&) override { return note("removeDirectory"); }
  int exchangeEntries(const std::string&, const std::string&) override {
    return note("exchangeEntries");
  }
  int listDirectory(const std::string&, std::vector<DirectoryEntry>*) override {
    return note("listDirectory");
  }
  FileInfo stat(const std::string&) override {
    note("stat");
    return {};
  }
  // The caller's pointer stays as it was, so a wrapper that uses the result after a return of 0
  // may find it null.
  int readShared(const std::string&, std::shared_ptr<const std::string>*) override {
    return note("readShared");
  }
  int writeNewShared(const std::string&, std::shared_ptr<const std::string>, bool, bool) override {
    return note("writeNewShared");
  }
  int writeAtWithoutSync(const std::string&, uint64_t, const std::string&) override {
    return note("writeAtWithoutSync");
  }
  int syncFileSystems(const std::vector<std::string>&) override { return note("syncFileSystems"); }

 private:
  // 0 is the value for success, so a wrapper that goes on only after a success makes its later
  // calls too.
  int note(const char* name) {
    calls.push_back(name);
    return 0;
  }
};

struct Operation {
  // Has to be spelled like the string passed to note. A new operation needs both an override above
  // and a row in the table below.
  const char* name;  // as ProbeFileSystem notes it
  // Takes the base class, so the same row runs on the probe itself or on a wrapper around it.
  std::function<void(FileSystem&)> call;
};

/// Every operation of FileSystem, each called once on the host path `path`
/// (and `other` for the second path of a rename or exchange).
inline std::vector<Operation> everyOperation(const std::string& path, const std::string& other) {
  // The lambdas capture by value: they hold copies of the paths they use and a share of `bytes`,
  // so the table stays usable after the arguments are gone.
  auto bytes = std::make_shared<const std::string>("bytes");
  return {
      {"readFile",
       [=](FileSystem& fs) {
         // Only the call matters; the output is dropped.
         std::string s;
         fs.readFile(path, &s, 0);
       }},
      {"writeNewFile", [=](FileSystem& fs) { fs.writeNewFile(path, "bytes", false, true); }},
      {"writeAt", [=](FileSystem& fs) { fs.writeAt(path, 0, "bytes"); }},
      {"truncateFile", [=](FileSystem& fs) { fs.truncateFile(path, 1); }},
      {"renameFile", [=](FileSystem& fs) { fs.renameFile(path, other); }},
      {"removeFile", [=](FileSystem& fs) { fs.removeFile(path); }},
      {"makeDirectory", [=](FileSystem& fs) { fs.makeDirectory(path); }},
      {"removeDirectory", [=](FileSystem& fs) { fs.removeDirectory(path); }},
      {"exchangeEntries", [=](FileSystem& fs) { fs.exchangeEntries(path, other); }},
      {"listDirectory",
       [=](FileSystem& fs) {
         std::vector<DirectoryEntry> entries;
         fs.listDirectory(path, &entries);
       }},
      {"stat", [=](FileSystem& fs) { fs.stat(path); }},
      {"readShared",
       [=](FileSystem& fs) {
         // Null before the call and, on a bare ProbeFileSystem, null after it.
         std::shared_ptr<const std::string> s;
         fs.readShared(path, &s);
       }},
      {"writeNewShared", [=](FileSystem& fs) { fs.writeNewShared(path, bytes, false, true); }},
      {"writeAtWithoutSync", [=](FileSystem& fs) { fs.writeAtWithoutSync(path, 0, "bytes"); }},
      {"syncFileSystems", [=](FileSystem& fs) { fs.syncFileSystems({path}); }},
  };
}

}  // namespace tavi::testing
