/*
 * Maps the key at the start of each table line to the value and number of the last line that had
 * it. Key and value bytes pile up in one string, entries refer to them by offset, and a hash table
 * of slots refers to the entries by index. Adding and looking up both go through the same probe,
 * so they agree on what equals a key. Any restriction to known keys has to be in place before the
 * first line is added.
 */
#include "speedindex/last_line_index.h"

#include "common/file_table.h"

namespace tavi {

namespace {

constexpr int kInitialBits = 10;

std::uint32_t slotHash(std::uint64_t slot) { return static_cast<std::uint32_t>(slot >> 32); }
std::size_t slotEntry(std::uint64_t slot) { return static_cast<std::size_t>(slot & 0xffffffffu); }

}  // namespace

LastLineIndex::LastLineIndex(std::size_t keyWidth, std::size_t valueWidth)
    : keyWidth_(keyWidth),
      valueWidth_(valueWidth),
      slots_(std::size_t{1} << kInitialBits),
      bits_(kInitialBits) {}

std::uint32_t LastLineIndex::hashOf(std::string_view key) {
  std::uint64_t hash = 0xcbf29ce484222325u;  // FNV-1a
  for (char c : key) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3u;
  }
  return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

std::size_t LastLineIndex::slotOf(std::uint32_t hash) const {
  // The top bits_ bits of the product pick the slot, so the result is always below the slot count.
  return static_cast<std::size_t>((std::uint64_t{hash} * 0x9e3779b97f4a7c15u) >> (64 - bits_));
}

// Ends only because an empty slot always exists: insert grows the table once it is over three
// quarters full, first at the 769th entry of 1024 slots.
std::size_t LastLineIndex::probe(std::string_view key, std::uint32_t hash) const {
  std::size_t mask = slots_.size() - 1;
  std::size_t i = slotOf(hash);
  for (; slots_[i] != 0; i = (i + 1) & mask) {
    std::uint64_t slot = slots_[i];
    if (slotHash(slot) == hash && keyOf(entries_[slotEntry(slot) - 1]) == key) break;
  }
  return i;
}

void LastLineIndex::grow() {
  std::vector<std::uint64_t> old = std::move(slots_);
  ++bits_;
  slots_.assign(std::size_t{1} << bits_, 0);
  std::size_t mask = slots_.size() - 1;
  for (std::uint64_t slot : old) {
    if (slot == 0) continue;
    // The stored hash is enough to place a slot again; keys are already distinct, so none is
    // compared.
    std::size_t i = slotOf(slotHash(slot));
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

void LastLineIndex::insert(std::size_t slot, std::string_view key, std::uint32_t hash,
                           std::string_view value, bool hasValue) {
  // The offsets must be taken before the append moves the end of bytes_.
  Entry entry{bytes_.size(), bytes_.size() + key.size(), static_cast<std::uint32_t>(key.size()),
              hasValue ? static_cast<std::uint32_t>(value.size()) : kNoValue, lines_};
  bytes_.append(key).append(value);
  entries_.push_back(entry);
  // The size after push_back is the new entry's index + 1, so a used slot is never 0, even for a
  // hash of 0.
  slots_[slot] = (std::uint64_t{hash} << 32) | entries_.size();
  if (entries_.size() * 4 > slots_.size() * 3) grow();
}

void LastLineIndex::restrictTo(const std::vector<std::string>& keys) {
  restricted_ = true;
  for (const std::string& key : keys) {
    std::uint32_t hash = hashOf(key);
    std::size_t i = probe(key, hash);
    if (slots_[i] == 0) insert(i, key, hash, {}, false);
  }
}

void LastLineIndex::add(std::string_view line) {
  std::string_view key = line.substr(0, keyWidth_);
  // Starts at key.size(), not keyWidth_: substr throws beyond the end, and a short line such as
  // "ab" must give an empty value.
  std::string_view value = line.substr(key.size(), valueWidth_);
  std::uint32_t hash = hashOf(key);
  std::size_t i = probe(key, hash);
  if (slots_[i] == 0) {
    if (!restricted_) {
      insert(i, key, hash, value, true);
      ++found_;
    }
    // Skipped lines count too, and only after insert has recorded the number of this one.
    ++lines_;
    return;
  }
  Entry& entry = entries_[slotEntry(slots_[i]) - 1];
  if (entry.valueLength == kNoValue) ++found_;
  // The older value's bytes stay behind in bytes_, unreferenced.
  entry.valueOffset = bytes_.size();
  entry.valueLength = static_cast<std::uint32_t>(value.size());
  entry.lastLine = lines_++;
  bytes_.append(value);
}

const LastLineIndex::Entry* LastLineIndex::entryOf(std::string_view key) const {
  std::size_t i = probe(key, hashOf(key));
  if (slots_[i] == 0) return nullptr;
  const Entry& entry = entries_[slotEntry(slots_[i]) - 1];
  // A wanted key that no line had counts as absent, unlike one whose value is empty.
  return entry.valueLength == kNoValue ? nullptr : &entry;
}

std::optional<std::size_t> LastLineIndex::lastLineOf(std::string_view key) const {
  const Entry* entry = entryOf(key);
  if (entry == nullptr) return std::nullopt;
  return entry->lastLine;
}

std::vector<bool> linesInForce(const std::vector<std::string>& lines, std::size_t keyWidth) {
  // Width 0 stores no values; only line numbers matter here.
  LastLineIndex index(keyWidth, 0);
  for (const std::string& line : lines) index.add(line);
  std::vector<bool> inForce(lines.size(), false);
  for (std::size_t i = 0; i < lines.size(); ++i)
    inForce[i] = index.lastLineOf(std::string_view(lines[i]).substr(0, keyWidth)) == i;
  return inForce;
}

std::optional<std::string_view> LastLineIndex::find(std::string_view key) const {
  const Entry* entry = entryOf(key);
  if (entry == nullptr) return std::nullopt;
  return std::string_view(bytes_.data() + entry->valueOffset, entry->valueLength);
}

void openTableFile(FileTable& files, int fileNumber, std::string_view systemPath,
                   EndMarks endMarks) {
  files.openForReading(fileNumber, systemPath);
  if (endMarks == EndMarks::kRefuseHiddenLines) {
    try {
      files.refuseHiddenLines(fileNumber);
    } catch (...) {
      // Frees the file number before the error goes on to the caller.
      files.close(fileNumber);
      throw;
    }
  }
}

void readTableFile(FileTable& files, int fileNumber, std::string_view systemPath,
                   const std::vector<std::string>* keys, LastLineIndex& index, EndMarks endMarks) {
  if (keys != nullptr) index.restrictTo(*keys);
  openTableFile(files, fileNumber, systemPath, endMarks);
  while (!files.atEnd(fileNumber)) index.add(files.readLineView(fileNumber));
  files.close(fileNumber);
}

}  // namespace tavi
