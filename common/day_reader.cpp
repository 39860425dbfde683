#include "common/day_reader.h"

#include "common/paths.h"
#include "common/text.h"

namespace tavi {

namespace {

// Days a worker may be ahead of the caller, per worker: enough that a
// worker finds the next day waiting when it is done with one, while the
// caller is slower or faster by a day.
constexpr int kWindowPerWorker = 2;

DecodedDay decodeDay(std::string code, LhaArchiveFile file, const DayReaderOptions& options) {
  DecodedDay day;
  day.code = std::move(code);
  if (!file.loaded) {
    day.archive.found = file.found;
    day.archive.notRegular = file.notRegular;
    day.archive.tooLarge = file.tooLarge;
    return day;
  }
  std::shared_ptr<const LhaMemo::Archive> decoded =
      decodeLhaArchive(std::move(file.bytes), options.members);
  day.archive = lhaArchiveData(*decoded, options.withData);
  if (options.keepDecoded) day.decoded = std::move(decoded);
  return day;
}

}  // namespace

const LhaMemberData* DecodedDay::member(std::string_view fileName) const {
  const LhaMemberData* found = nullptr;
  for (const LhaMemberData& m : archive.members)
    if (equalsIgnoringAsciiCase(m.name, fileName)) found = &m;
  return found;
}

DayReader::DayReader(const Drive& drive, std::vector<std::string> codes,
                     const DayReaderOptions& options)
    : drive_(drive), codes_(std::move(codes)), options_(options), pool_(options.pool) {
  if (pool_ == nullptr) {
    const int workers = resolvedWorkers(options.workers);
    // A pool is of no use for a single day.
    if (workers > 0 && codes_.size() > 1)
      pool_ = (ownPool_ = std::make_unique<TaskPool>(workers)).get();
  }
  if (pool_ != nullptr && pool_->threads() == 0) pool_ = nullptr;
}

DayReader::~DayReader() { dropAhead(); }

void DayReader::dropAhead() {
  for (const Task<DecodedDay>& day : ahead_) day.dropOrWait();
  ahead_.clear();
}

int DayReader::window() const { return workers() * kWindowPerWorker; }

bool DayReader::next(DecodedDay* day) {
  if (pool_ == nullptr) {
    if (nextRead_ == codes_.size()) return false;
    const std::string& code = codes_[nextRead_++];
    *day = decodeDay(code, loadLhaArchive(drive_, meetingArchivePath(code)), options_);
    return true;
  }
  const std::size_t window = static_cast<std::size_t>(this->window());
  while (ahead_.size() < window && nextRead_ < codes_.size()) {
    const std::string& code = codes_[nextRead_++];
    ahead_.push_back(
        pool_->run([this, code, file = loadLhaArchive(drive_, meetingArchivePath(code))]() mutable {
          return decodeDay(code, std::move(file), options_);
        }));
  }
  if (ahead_.empty()) return false;
  Task<DecodedDay> front = std::move(ahead_.front());
  ahead_.pop_front();
  try {
    *day = front.take();
  } catch (...) {
    // Nothing more is handed out after a failure.
    nextRead_ = codes_.size();
    dropAhead();
    throw;
  }
  return true;
}

const LhaArchiveData& DayReader::jockeyArchive() {
  if (!jockeysRead_) {
    jockeys_ = readLhaArchive(drive_, kJockeyArchivePath);
    jockeysRead_ = true;
  }
  return jockeys_;
}

}  // namespace tavi
