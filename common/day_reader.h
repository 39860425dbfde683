// The day archives of a run of race days, for the jobs that go through a
// season or more in race day order (the history job, the evaluation, the
// standard times, the model's fit, the database): each \JRA-VAN\<code>.LZH
// decoded whole into memory, under the rules of readLhaArchive, and handed
// out day by day in the order of the codes given. The members a job looks
// for are the race card (JRA#DEN1.DAT), the horse file (JRA#UMAJ.DAT) and
// the results (JRA#SEI1.DAT); the jockey archive \JRA-VAN\KISI.LZH is read
// once, when first asked for.
//
// The archive files are read on the caller's thread, in order, through the
// drive's file system, so a file system that is not safe for threads (the
// history job's work directory in memory, the fault-injecting one of the
// tests) is never used from two threads. With workers, the archives read are
// decoded ahead of the caller as tasks of a pool of threads (the job's, or
// one of the reader's own), at most window() days ahead, while the caller
// works on the day before; what next() hands out is the same, day by day
// and byte by byte, as with none.
//
// Typical use:
//
//   DayReader days(drive, codes);
//   DecodedDay day;
//   while (days.next(&day)) {
//     if (const LhaMemberData* results = day.member(jvResult::kFileName)) ...
//   }
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/drive.h"
#include "common/lha_archive.h"
#include "common/task_pool.h"

namespace tavi {

/// One day of the run as its archive holds it.
struct DecodedDay {
  std::string code;        // the meeting code, as given
  LhaArchiveData archive;  // as readLhaArchive gives it (found, readable, failed, members)
  /// The decoded archive, for an LhaMemo (LhaMemo::keep), when the reader
  /// keeps it and the file was read; null otherwise.
  std::shared_ptr<const LhaMemo::Archive> decoded;

  /// The member whose file name is `fileName`, matched without ASCII case;
  /// when the archive holds it more than once, the last good copy, as an
  /// extraction would leave it. nullptr when there is none.
  const LhaMemberData* member(std::string_view fileName) const;
};

struct DayReaderOptions {
  /// The job's pool, whose threads decode ahead (none: on the caller's
  /// alone); null: a pool of the reader's own, of `workers`.
  TaskPool* pool = nullptr;
  int workers = kAutomaticWorkers;  // threads decoding ahead, or kNoWorkers
  bool withData = true;             // the members carry their bytes, not only their names
  bool keepDecoded = false;         // DecodedDay::decoded is set
  /// When not empty, the only members decoded, by file name (matched without
  /// ASCII case): the day holds these alone, and the damage of any other
  /// member is not seen. REQUIRES: not with keepDecoded.
  std::vector<std::string> members;
};

class DayReader {
 public:
  /// Reads the days `codes` in that order (a code may come more than once).
  /// Reads nothing yet. REQUIRES: every code isMeetingCode; `drive`
  /// outlives the reader.
  DayReader(const Drive& drive, std::vector<std::string> codes,
            const DayReaderOptions& options = {});
  /// A day being decoded is finished and nothing more is begun: no task of
  /// the reader's is left when it returns.
  ~DayReader();
  DayReader(const DayReader&) = delete;
  DayReader& operator=(const DayReader&) = delete;

  /// The next day into `*day`; false after the last one. A missing,
  /// unreadable or damaged archive is a day like any other (see
  /// LhaArchiveData). What a worker threw (std::bad_alloc) is thrown here,
  /// on the caller's thread, and the reader ends.
  bool next(DecodedDay* day);

  /// The jockey archive as readLhaArchive gives it, read on the first call.
  const LhaArchiveData& jockeyArchive();

  /// The threads decoding ahead (0: none).
  int workers() const { return pool_ != nullptr ? pool_->threads() : 0; }
  /// How many days at most are read and decoded ahead of the one handed out.
  int window() const;

 private:
  // Ends the tasks of the days read ahead: those begun are waited for.
  void dropAhead();

  const Drive& drive_;
  std::vector<std::string> codes_;
  DayReaderOptions options_;
  std::size_t nextRead_ = 0;  // the next code whose file is to be read
  std::unique_ptr<TaskPool> ownPool_;
  TaskPool* pool_ = nullptr;            // decoding ahead; null: on the caller's thread
  std::deque<Task<DecodedDay>> ahead_;  // read, not yet handed out, in order
  bool jockeysRead_ = false;
  LhaArchiveData jockeys_;
};

}  // namespace tavi
