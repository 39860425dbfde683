// Files of a Macintosh archiver, stored as MacBinary: a 128-byte header, the
// data fork, then the resource fork, each padded to 128 bytes.
#pragma once

#include <string>
#include <string_view>

namespace tavi {

/// When `data` begins with a MacBinary header for the file `name` (the
/// version and zero bytes in place, the same name without ASCII case, a data
/// fork that fits), it becomes the data fork alone; any other data stays as
/// it is.
void takeOffMacBinaryHeader(std::string_view name, std::string* data);

}  // namespace tavi
