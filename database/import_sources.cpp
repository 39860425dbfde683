/*
 * Reads files of the drive into memory and reduces each to its path, length and SHA-256 digest, so
 * that a day's inputs can be compared with those of an earlier import. daySources collects the
 * files that exist for one meeting code through readSource, and signatureOf joins their digests
 * into one text. bytesOf and linesOf give the contents themselves, for files that have to be
 * there.
 */
#include "database/import_sources.h"

#include <nettle/sha2.h>

#include <cerrno>

#include "common/file_table.h"
#include "common/paths.h"
#include "common/run_error.h"

namespace tavi::db {

namespace {

// Writes the high four bits of a byte first, so the byte 0x0a becomes "0a" and a digest is always
// 64 lower-case characters.
std::string sha256Hex(std::string_view bytes) {
  sha256_ctx ctx;
  sha256_init(&ctx);
  sha256_update(&ctx, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
  std::uint8_t digest[SHA256_DIGEST_SIZE];
  sha256_digest(&ctx, SHA256_DIGEST_SIZE, digest);
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  for (std::uint8_t b : digest) {
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  return hex;
}

}  // namespace

std::optional<Source> readSource(const Drive& drive, std::string_view systemPath,
                                 std::string_view kind) {
  std::optional<std::string> host = drive.hostPath(systemPath);
  if (!host) return std::nullopt;
  FileInfo info = drive.fileSystem().stat(*host);
  if (!info.exists || info.isDirectory) return std::nullopt;
  std::string bytes;
  // Only absence gives nullopt. A file that stat found but that cannot be read throws, so it is
  // not mistaken for one the day never had.
  if (int err = drive.fileSystem().readFile(*host, &bytes); err != 0)
    throw RunError(writeErrorNumber(err), std::string(systemPath));
  return Source{std::string(systemPath), std::string(kind), bytes.size(), sha256Hex(bytes)};
}

std::vector<Source> daySources(const Drive& drive, const std::string& code) {
  // RowWriter::replaceDay turns the position in this list into an import row's rowid and gives the
  // first entry the archive's status, so the archive stays first.
  std::vector<Source> sources;
  if (auto s = readSource(drive, meetingArchivePath(code), "day_archive")) sources.push_back(*s);
  const std::string sheet = sheetNameFor(code);
  if (auto s = readSource(drive, sheetPath(sheet), "sheet")) sources.push_back(*s);
  if (auto s = readSource(drive, bettingPath(sheet), "betting_file")) sources.push_back(*s);
  if (auto s = readSource(drive, probabilitiesPath(code), "probabilities")) sources.push_back(*s);
  if (auto s = readSource(drive, pairsPath(code), "pairs")) sources.push_back(*s);
  if (auto s = readSource(drive, combinationsPath(code), "combinations")) sources.push_back(*s);
  if (auto s = readSource(drive, payoutPath(code), "payouts")) sources.push_back(*s);
  if (auto s = readSource(drive, marksPath(code), "marks")) sources.push_back(*s);
  if (auto s = readSource(drive, ticketsPath(code), "tickets")) sources.push_back(*s);
  return sources;
}

// Two signatures match only if the same files come in the same order with the same digests; a file
// that appears or disappears changes the text by a whole line.
std::string signatureOf(const std::vector<Source>& sources, const std::string& jockeySha) {
  std::string text;
  for (const Source& s : sources) text += s.archive + " " + s.sha256 + "\n";
  return text + std::string(kJockeyArchivePath) + " " + jockeySha + "\n";
}

std::string bytesOf(const Drive& drive, std::string_view systemPath) {
  std::string bytes;
  std::optional<std::string> host = drive.hostPath(systemPath);
  // A path with no host file fails as ENOENT, so both failures leave through the same throw.
  int err = host ? drive.fileSystem().readFile(*host, &bytes) : ENOENT;
  if (err != 0) throw RunError(writeErrorNumber(err), std::string(systemPath));
  return bytes;
}

std::vector<std::string> linesOf(const Drive& drive, std::string_view systemPath) {
  FileTable files(drive);
  return files.readLines(1, systemPath);
}

}  // namespace tavi::db
