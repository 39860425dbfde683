#include "common/day_reader.h"

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "common/paths.h"
#include "common/signal_free_threads.h"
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

// A day whose file has been read, waiting for its decoding or decoded.
struct Pending {
  std::string code;
  LhaArchiveFile file;
  bool done = false;  // under the pool's mutex
  DecodedDay day;
  std::exception_ptr error;
};

}  // namespace

const LhaMemberData* DecodedDay::member(std::string_view fileName) const {
  const LhaMemberData* found = nullptr;
  for (const LhaMemberData& m : archive.members)
    if (equalsIgnoringAsciiCase(m.name, fileName)) found = &m;
  return found;
}

int automaticWorkers() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  int cores = 1;
  if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) {
    cores = CPU_COUNT(&cpus);
  } else {
    cores = static_cast<int>(std::thread::hardware_concurrency());
  }
  if (cores <= 1) return 0;
  return std::min(cores, DayReader::kMaxWorkers);
}

int workersOfThreads(int threads) {
  if (threads <= 0) return kAutomaticWorkers;
  return threads == 1 ? kNoWorkers : std::min(threads, DayReader::kMaxWorkers);
}

int resolvedWorkers(int workers) {
  return std::clamp(workers == kAutomaticWorkers ? automaticWorkers() : workers, 0,
                    DayReader::kMaxWorkers);
}

// The workers and the days between the caller and them. The caller reads
// the files and takes the days in order; the workers decode the days in
// the order they were read. Workers wait on `queued_` for a day to decode,
// the caller on `decoded_` for the day it takes; nobody spins.
class DayReader::Pool {
 public:
  Pool(int workers, const DayReaderOptions& options) : options_(options) {
    // The workers take no signals: Ctrl-C is the caller's to handle, between
    // two days.
    try {
      startWithoutSignals([&] {
        for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { work(); });
      });
    } catch (...) {
      stop();
      throw;
    }
  }

  ~Pool() { stop(); }
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  int workers() const { return static_cast<int>(threads_.size()); }
  std::size_t ahead() const { return ahead_.size(); }

  void submit(std::string code, LhaArchiveFile file) {
    auto pending = std::make_shared<Pending>();
    pending->code = std::move(code);
    pending->file = std::move(file);
    ahead_.push_back(pending);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queue_.push_back(std::move(pending));
    }
    queued_.notify_one();
  }

  /// The oldest day submitted, once decoded. REQUIRES: ahead() > 0.
  DecodedDay take() {
    std::shared_ptr<Pending> front = std::move(ahead_.front());
    ahead_.pop_front();
    {
      std::unique_lock<std::mutex> lock(mutex_);
      decoded_.wait(lock, [&] { return front->done; });
    }
    if (front->error) std::rethrow_exception(front->error);
    return std::move(front->day);
  }

 private:
  void work() {
    for (;;) {
      std::shared_ptr<Pending> pending;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        queued_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        pending = std::move(queue_.front());
        queue_.pop_front();
      }
      try {
        pending->day = decodeDay(pending->code, std::move(pending->file), options_);
      } catch (...) {
        pending->error = std::current_exception();
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        pending->done = true;
      }
      decoded_.notify_all();
    }
  }

  void stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    queued_.notify_all();
    for (std::thread& t : threads_) t.join();
    threads_.clear();
  }

  const DayReaderOptions options_;
  std::mutex mutex_;
  std::condition_variable queued_;
  std::condition_variable decoded_;
  std::deque<std::shared_ptr<Pending>> queue_;  // under mutex_: read, no worker has it yet
  bool stopping_ = false;                       // under mutex_
  std::deque<std::shared_ptr<Pending>> ahead_;  // the caller's: read, not yet taken
  std::vector<std::thread> threads_;
};

DayReader::DayReader(const Drive& drive, std::vector<std::string> codes,
                     const DayReaderOptions& options)
    : drive_(drive), codes_(std::move(codes)), options_(options) {
  const int workers = resolvedWorkers(options.workers);
  // A pool is of no use for a single day.
  if (workers > 0 && codes_.size() > 1) pool_ = std::make_unique<Pool>(workers, options_);
}

DayReader::~DayReader() = default;

int DayReader::workers() const { return pool_ ? pool_->workers() : 0; }

int DayReader::window() const { return workers() * kWindowPerWorker; }

bool DayReader::next(DecodedDay* day) {
  if (!pool_) {
    if (nextRead_ == codes_.size()) return false;
    const std::string& code = codes_[nextRead_++];
    *day = decodeDay(code, loadLhaArchive(drive_, meetingArchivePath(code)), options_);
    return true;
  }
  const std::size_t window = static_cast<std::size_t>(this->window());
  while (pool_->ahead() < window && nextRead_ < codes_.size()) {
    const std::string& code = codes_[nextRead_++];
    pool_->submit(code, loadLhaArchive(drive_, meetingArchivePath(code)));
  }
  if (pool_->ahead() == 0) return false;
  try {
    *day = pool_->take();
  } catch (...) {
    // Nothing more is handed out after a failure.
    nextRead_ = codes_.size();
    pool_.reset();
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
