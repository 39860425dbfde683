#include "common/lha_archive.h"

#include <lhasa.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/file_table.h"
#include "common/mac_binary.h"
#include "common/run_error.h"
#include "common/sjis.h"
#include "common/temporary_files.h"
#include "common/text.h"

namespace tavi {

namespace {

// A member longer than this is refused rather than held in memory; the
// day's files are a few megabytes at most.
constexpr std::size_t kMaxMemberLength = std::size_t{256} << 20;
// All members of one archive together may not be longer than this, so that
// an archive of many large members (a few kilobytes that unpack to
// gigabytes) cannot fill the disk.
constexpr uint64_t kMaxArchiveLength = uint64_t{512} << 20;

struct MemoryStream {
  const std::string* data;
  std::size_t position = 0;
};

int readMemory(void* handle, void* buffer, std::size_t length) {
  auto* stream = static_cast<MemoryStream*>(handle);
  std::size_t remaining = stream->data->size() - stream->position;
  std::size_t n = length < remaining ? length : remaining;
  if (n > 0) stream->data->copy(static_cast<char*>(buffer), n, stream->position);
  stream->position += n;
  return static_cast<int>(n);
}

int skipMemory(void* handle, std::size_t length) {
  auto* stream = static_cast<MemoryStream*>(handle);
  std::size_t remaining = stream->data->size() - stream->position;
  if (length > remaining) {
    stream->position = stream->data->size();
    return 0;
  }
  stream->position += length;
  return 1;
}

void closeMemory(void*) {}

const LHAInputStreamType kMemoryStreamType = {readMemory, skipMemory, closeMemory};

// A stored name with its separators ("\" outside Shift-JIS characters, "/"
// and the 0xFF of extended headers) all turned into "/".
std::string withSlashes(std::string_view name) {
  std::string r(name);
  for (std::size_t i = 0; i < r.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(r[i]);
    if (isSjisLeadByte(c) && i + 1 < r.size()) {
      ++i;
    } else if (c == '\\' || c == 0xFF) {
      r[i] = '/';
    }
  }
  return r;
}

// A member's name as the archive stores it: its directory part (ending in
// "/", or empty) and its file name. liblhasa lower-cases names stored all in
// capitals and turns every 0x5C byte, also one inside a Shift-JIS character,
// into a separator; the system wants the names as stored, so they are read
// from the raw header: the name field of a level 0 or 1 header, then the
// file name (0x01) and directory name (0x02) extended headers.
struct StoredName {
  std::string directory;
  std::string file;
  std::string full() const { return directory + file; }
};

uint32_t little(const uint8_t* p, std::size_t n) {
  uint32_t v = 0;
  for (std::size_t i = n; i > 0; --i) v = (v << 8) | p[i - 1];
  return v;
}

void setPath(StoredName* name, std::string_view stored) {
  std::string path = withSlashes(stored);
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    name->file = path;
  } else {
    name->directory += path.substr(0, slash + 1);
    name->file = path.substr(slash + 1);
  }
}

StoredName storedName(const LHAFileHeader& h) {
  StoredName name;
  const uint8_t* raw = h.raw_data;
  const std::size_t length = h.raw_data_len;
  auto text = [&](std::size_t at, std::size_t n) {
    return std::string_view(reinterpret_cast<const char*>(raw + at), n);
  };
  std::size_t ext = 0, field = 2;
  if (h.header_level <= 1 && length >= 22 && 22 + std::size_t{raw[21]} <= length) {
    // Some archivers put a comment behind the name, after a NUL.
    std::string_view stored = text(22, raw[21]);
    setPath(&name, stored.substr(0, stored.find('\0')));
    if (h.header_level == 1) ext = std::size_t{raw[0]};
  } else if (h.header_level == 2) {
    ext = 24;
  } else if (h.header_level == 3) {
    ext = 28, field = 4;
  }
  // Each extended header: its type byte, its data, then the size of the
  // next one (a size counts type, data and that size field).
  if (ext != 0 && ext + field <= length) {
    std::size_t size = little(raw + ext, field);
    std::size_t at = ext + field;
    while (size >= field + 1 && at + size <= length) {
      uint8_t type = raw[at];
      std::string_view data = text(at + 1, size - field - 1);
      if (type == 0x01) setPath(&name, data);
      if (type == 0x02) name.directory = withSlashes(data);
      std::size_t next = little(raw + at + size - field, field);
      at += size;
      size = next;
    }
  }
  if (!name.directory.empty() && name.directory.back() != '/') name.directory += '/';
  if (name.file.empty() && h.filename != nullptr) {
    name.directory = h.path != nullptr ? h.path : "";
    name.file = h.filename;
  }
  return name;
}

// Owns liblhasa's stream and reader.
class ArchiveReader {
 public:
  explicit ArchiveReader(MemoryStream* memory)
      : stream_(lha_input_stream_new(&kMemoryStreamType, memory)),
        reader_(stream_ != nullptr ? lha_reader_new(stream_) : nullptr) {
    if (reader_ != nullptr) lha_reader_set_dir_policy(reader_, LHA_READER_DIR_PLAIN);
  }
  ~ArchiveReader() {
    if (reader_ != nullptr) lha_reader_free(reader_);
    if (stream_ != nullptr) lha_input_stream_free(stream_);
  }
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;

  LHAReader* get() const { return reader_; }

 private:
  LHAInputStream* stream_;
  LHAReader* reader_;
};

// Reads the compressed data of a member from the archive in memory.
struct MemberData {
  const char* data;
  std::size_t left;
};

std::size_t readMemberData(void* buffer, std::size_t length, void* handle) {
  auto* member = static_cast<MemberData*>(handle);
  std::size_t n = length < member->left ? length : member->left;
  std::memcpy(buffer, member->data, n);
  member->data += n;
  member->left -= n;
  return n;
}

// Decompresses the member whose header the reader has just returned into
// `*data`, with the CRC of the decompressed bytes in `*crc`. False when the
// data ends before the member's length. The decoder reads the member's
// compressed bytes in place and computes the CRC as it decodes, so the
// bytes are neither copied through a buffer nor read a second time for the
// check. Every member is decoded as stored, also one of a Macintosh archive:
// its length and CRC are those of the stream with its MacBinary header.
bool decode(const LHAFileHeader& header, const std::string& archive, std::size_t dataStart,
            std::string* data, uint16_t* crc) {
  // Grows the result in steps, so that a damaged header claiming a huge
  // length costs no more memory than the data that really decodes.
  constexpr std::size_t kStep = std::size_t{4} << 20;
  char method[6] = {};
  std::memcpy(method, header.compress_method, ::strnlen(header.compress_method, 5));
  MemberData source{archive.data() + dataStart, header.compressed_length};
  LHADecoder* decoder =
      lha_decoder_new(lha_decoder_for_name(method), readMemberData, &source, header.length);
  if (decoder == nullptr) return false;
  while (data->size() < header.length) {
    std::size_t at = data->size();
    std::size_t step = header.length - at < kStep ? header.length - at : kStep;
    data->resize(at + step);
    std::size_t n = lha_decoder_read(decoder, reinterpret_cast<uint8_t*>(data->data() + at), step);
    data->resize(at + n);
    if (n == 0) break;
  }
  *crc = lha_decoder_get_crc(decoder);
  lha_decoder_free(decoder);
  return data->size() == header.length;
}

// Decodes the member whose header the reader has just returned, under the
// rules every reader of an archive shares: stored directories are skipped;
// symbolic links, names that are not one plain file name and the names of our own
// temporary files are refused, and so are unknown methods, data cut short,
// members beyond kMaxMemberLength and members whose length or CRC do not
// check out. `dataStart` is where the compressed data begins in `archive`.
LhaMember decodeMember(const LHAFileHeader& header, const std::string& archive,
                       std::size_t dataStart) {
  LhaMember outcome;
  const StoredName storedAs = storedName(header);
  outcome.shown = storedAs.full();
  auto refuse = [&](Text why) {
    outcome.refusal = std::move(why);
    return std::move(outcome);
  };
  std::string method(header.compress_method, ::strnlen(header.compress_method, 5));

  if (method == LHA_COMPRESS_TYPE_DIR) {
    if (header.path != nullptr) outcome.shown = header.path;
    if (header.symlink_target != nullptr) return refuse(sj("シンボリックリンクは展開しません - "));
    outcome.skipped = true;
    return refuse(sj("ディレクトリは展開しません - "));
  }
  const std::string& name = storedAs.file;
  if (!isPlainFileName(name)) return refuse(sj("ファイル名が正しくないので飛ばします - "));
  // A member may not take the name of a temporary file, which the next
  // writer of its file would remove.
  if (hasTemporaryPrefix(name)) return refuse(sj("一時ファイルの名前なので飛ばします - "));
  char methodName[6] = {};
  method.copy(methodName, 5);
  if (lha_decoder_for_name(methodName) == nullptr)
    return refuse(sj("展開できない圧縮形式です (") + printableLhaName(method) + sj(") - "));
  if (header.compressed_length > archive.size() - dataStart)
    return refuse(sj("データが途中で切れています - "));
  if (header.length > kMaxMemberLength) return refuse(sj("ファイルが大きすぎます - "));

  uint16_t crc = 0;
  std::string data;
  if (!decode(header, archive, dataStart, &data, &crc))
    return refuse(sj("データが壊れています - "));
  if (crc != header.crc) return refuse(sj("CRC エラーです - "));
  if (header.os_type == LHA_OS_TYPE_MACOS) takeOffMacBinaryHeader(name, &data);
  outcome.data = std::make_shared<const std::string>(std::move(data));
  outcome.decoded = true;
  outcome.name = name;
  return outcome;
}

enum class ArchiveLoad { kLoaded, kNotFound, kNotRegular, kTooLarge, kUnreadable };

// Reads the archive at the system path `archive` whole into `*data`.
ArchiveLoad loadArchive(const Drive& drive, std::string_view archive,
                        std::shared_ptr<const std::string>* data) {
  std::optional<std::string> host = drive.hostPath(archive);
  // A file far larger than any archive (a sparse file of a terabyte) is
  // refused before any of it is held in memory.
  if (host && drive.fileSystem().stat(*host).size > kMaxLhaArchiveFileBytes)
    return ArchiveLoad::kTooLarge;
  int err = host ? drive.fileSystem().readShared(*host, data) : ENOENT;
  if (err == ENOENT || err == EISDIR || err == ENOTDIR) return ArchiveLoad::kNotFound;
  if (err == EINVAL) return ArchiveLoad::kNotRegular;
  if (err == EFBIG) return ArchiveLoad::kTooLarge;
  return err == 0 ? ArchiveLoad::kLoaded : ArchiveLoad::kUnreadable;
}

}  // namespace

LhaWalk walkLhaArchive(const std::string& data, const std::function<bool(LhaMember&&)>& each,
                       const std::vector<std::string>& only) {
  auto wanted = [&](const LHAFileHeader& header) {
    if (only.empty()) return true;
    const std::string file = storedName(header).file;
    return std::any_of(only.begin(), only.end(), [&](const std::string& name) {
      return equalsIgnoringAsciiCase(file, name);
    });
  };
  LhaWalk walk;
  MemoryStream memory{&data};
  ArchiveReader reader(&memory);
  if (reader.get() == nullptr) return walk;
  walk.opened = true;
  std::size_t nextHeader = 0;  // where the reader should find the next header
  uint64_t total = 0;          // the lengths of the members so far
  for (;;) {
    const LHAFileHeader* header = lha_reader_next_file(reader.get());
    if (header == nullptr) break;
    if (lha_reader_current_is_fake(reader.get())) continue;
    ++walk.members;
    std::size_t dataStart = memory.position;
    nextHeader = dataStart + header->compressed_length;
    total += header->length;
    if (total > kMaxArchiveLength) {
      walk.tooLarge = true;
      return walk;
    }
    if (!wanted(*header)) continue;
    if (!each(decodeMember(*header, data, dataStart))) {
      walk.stopped = true;
      return walk;
    }
  }
  // The archive ends at its end mark (a zero byte) or at the end of the file;
  // anything else is a header that could not be read.
  walk.cleanEnd = nextHeader >= data.size() || data[nextHeader] == '\0';
  return walk;
}

std::string printableLhaName(std::string_view name) {
  std::string r(name);
  for (char& c : r) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) c = '?';
  }
  return r;
}

LhaMemo::LhaMemo() = default;
LhaMemo::~LhaMemo() = default;

const LhaMemo::Archive& LhaMemo::decoded(std::shared_ptr<const std::string> bytes) {
  for (std::size_t i = 0; i < archives_.size(); ++i) {
    if (archives_[i]->bytes != bytes && *archives_[i]->bytes != *bytes) continue;
    // The most recent stays last.
    std::rotate(archives_.begin() + static_cast<std::ptrdiff_t>(i),
                archives_.begin() + static_cast<std::ptrdiff_t>(i) + 1, archives_.end());
    return *archives_.back();
  }
  keep(decodeLhaArchive(std::move(bytes)));
  ++decodes_;
  return *archives_.back();
}

void LhaMemo::keep(std::shared_ptr<const Archive> archive) {
  if (archives_.size() == kArchivesKept) archives_.erase(archives_.begin());
  archives_.push_back(std::move(archive));
}

std::shared_ptr<const LhaMemo::Archive> decodeLhaArchive(std::shared_ptr<const std::string> bytes,
                                                         const std::vector<std::string>& only) {
  auto archive = std::make_shared<LhaMemo::Archive>();
  archive->bytes = std::move(bytes);
  archive->walk = walkLhaArchive(
      *archive->bytes,
      [&](LhaMember&& member) {
        archive->members.push_back(std::move(member));
        return true;
      },
      only);
  return archive;
}

LhaArchiveFile loadLhaArchive(const Drive& drive, std::string_view archive) {
  LhaArchiveFile file;
  ArchiveLoad load = loadArchive(drive, archive, &file.bytes);
  file.found = load != ArchiveLoad::kNotFound;
  file.loaded = load == ArchiveLoad::kLoaded;
  file.notRegular = load == ArchiveLoad::kNotRegular;
  file.tooLarge = load == ArchiveLoad::kTooLarge;
  return file;
}

LhaArchiveData lhaArchiveData(const LhaMemo::Archive& archive, bool withData) {
  LhaArchiveData result;
  result.found = true;
  const LhaWalk& walk = archive.walk;
  if (!walk.opened) {
    result.damage = sj("書庫を読み込めません");
    return result;
  }
  if (!walk.isArchive()) {
    result.damage = sj("LHA の書庫ではありません");
    return result;
  }
  if (walk.tooLarge) {
    result.tooLarge = true;
    result.damage = sj("展開するファイルの合計が 512 MiB を超えます");
    return result;
  }
  for (const LhaMember& member : archive.members) {
    if (member.skipped) continue;
    if (member.decoded) {
      result.members.push_back({member.name, withData ? *member.data : std::string()});
    } else {
      if (result.failed == 0) result.damage = member.refusal + printableLhaName(member.shown);
      ++result.failed;
    }
  }
  if (!walk.cleanEnd && result.failed++ == 0) result.damage = sj("書庫の終わりが壊れています");
  result.readable = true;
  return result;
}

LhaArchiveFault lhaArchiveFault(std::string_view archive, const LhaArchiveData& data) {
  const Text path(archive);
  if (!data.found) return {kErrFileNotFound, path};
  if (data.notRegular) return {kErrPathFileAccess, notRegularFileText(archive)};
  if (data.tooLarge && !data.readable && data.damage.empty())
    return {kErrOutOfMemory, path + sj(": 書庫が大きすぎます")};
  if (data.readable && data.failed == 0) return {};
  return {kErrDeviceIo, path + sj(": 書庫が壊れています") +
                            (data.damage.empty() ? Text() : sj(" (") + data.damage + sj(")"))};
}

LhaArchiveData readLhaArchive(const Drive& drive, std::string_view archive, LhaMemo* memo,
                              bool withData) {
  LhaArchiveFile file = loadLhaArchive(drive, archive);
  if (!file.loaded) {
    LhaArchiveData result;
    result.found = file.found;
    result.notRegular = file.notRegular;
    result.tooLarge = file.tooLarge;
    return result;
  }
  if (memo != nullptr) return lhaArchiveData(memo->decoded(std::move(file.bytes)), withData);
  return lhaArchiveData(*decodeLhaArchive(std::move(file.bytes)), withData);
}

}  // namespace tavi
