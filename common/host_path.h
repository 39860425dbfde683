// The parts of a path of the host (the '/' paths of the files beneath the
// drive, not the drive's own A:\ names): the directory that holds it and
// its name, split at the last '/'.
#pragma once

#include <string>
#include <string_view>

namespace tavi {

struct HostPathParts {
  std::string directory;  // "." for a bare name, "/" for a name in the root
  std::string name;       // empty for a path that ends in '/'
};

/// "a/b/c" is {"a/b", "c"}, "/c" {"/", "c"}, "c" {".", "c"}, "a/" {"a", ""}.
/// Nothing is simplified: "a//c" is {"a/", "c"}, "./c" {".", "c"}.
HostPathParts splitHostPath(std::string_view path);

/// The directory of splitHostPath.
std::string hostPathDirectory(std::string_view path);

/// The name of splitHostPath: what follows the last '/', or the whole path.
std::string_view hostPathName(std::string_view path);

/// `directory` and `name` joined by one '/' ("/" and "a" are "/a").
std::string joinHostPath(std::string_view directory, std::string_view name);

}  // namespace tavi
