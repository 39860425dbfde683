// The records of the sample world as the data service delivers them: the
// bytes of a horse, race card, results and jockey record and of a horse's
// past-race block (layouts in jv_layout.h), and the archives of a race day
// and of the jockeys. A new kind of record is one function here and one
// member of DayFiles.
#pragma once

#include <string>
#include <vector>

#include "common/testing/lzh_writer.h"
#include "odds/odds_file.h"
#include "payouts/payouts_file.h"
#include "sample/model.h"
#include "sample/schedule.h"

namespace tavi::sample {

/// `value` in `width` digits with leading zeros.
std::string digits(long long value, int width);

/// One past-race block of a horse record for a run in `race` on `day`;
/// `otherHorse` is the winner's id (the second's for the winner). The
/// horse number and figure are left to the caller.
std::string pastBlock(const RaceDay& day, const Race& race, const Runner& runner,
                      const std::string& jockeyCode, const std::string& otherHorse);

/// One horse record of JRA#UMAJ.DAT, with the horse's past races.
std::string horseRecord(const Horse& horse);

/// One race card record of JRA#DEN1.DAT; runners index `horses` and `jockeys`.
std::string raceRecord(const RaceDay& day, const Race& race, const std::vector<Horse>& horses,
                       const std::vector<Jockey>& jockeys);

/// One results record of JRA#SEI1.DAT.
std::string resultRecord(const RaceDay& day, const Race& race, const std::vector<Horse>& horses,
                         const std::vector<Jockey>& jockeys);

/// One jockey record of JRA#KISI.DAT.
std::string jockeyRecord(const Jockey& jockey);

/// The files of one race day, each the day's records in card order.
struct DayFiles {
  std::string horses;              // JRA#UMAJ.DAT
  std::string races;               // JRA#DEN1.DAT
  std::string results;             // JRA#SEI1.DAT
  std::vector<PayoutRow> payouts;  // \TAVI\PAYOUT\<meeting code>.CSV
  std::vector<OddsRow> odds;       // \TAVI\ODDS\<meeting code>.CSV
  int raceCount = 0;
  int starts = 0;
};

/// Writes `directory`/<meeting code>.LZH of a race day, stamped 18:00 on
/// the day. Throws std::runtime_error when it cannot be written.
void writeDayArchive(const std::string& directory, const RaceDay& day, const DayFiles& files,
                     LzhMethod method);

/// Writes `directory`/KISI.LZH with every jockey, stamped 18:00 on `last`.
void writeJockeyArchive(const std::string& directory, const std::vector<Jockey>& jockeys,
                        const RaceDay& last, LzhMethod method);

}  // namespace tavi::sample
