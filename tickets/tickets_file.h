// The user's own tickets (馬券) of a race day,
// \TAVI\TICKETS\<meeting code>.CSV: the one reader and the one writer of
// the file (docs/tickets.md has the format). UTF-8 text, the header line
// `race,bet,combination,stake`, then one row per ticket:
//
//   race,bet,combination,stake
//   01,win,07,1000
//   01,quinella,03-07,500
//   11,place,12,200
//
// The bets and combinations are those of the payouts file
// (payouts/payouts_file.h): every bet its reader knows but the odds, each
// combination written as the payouts file writes it. The stake is in yen, a
// multiple of 100. A line that begins with # is a comment. The reader never
// throws on the file's contents: every line it cannot use is named with its
// reason and counted, and only the good rows are kept.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/day_file_directory.h"
#include "common/drive.h"
#include "payouts/payouts_file.h"
#include "payouts/race_fields.h"

namespace tavi {

/// The header line of the file, without its line end.
extern const std::string_view kTicketsHeader;

struct Ticket {
  /// The race ("03"), the bet and the horses or brackets, as a payouts row
  /// has them (its yen and popularity unused).
  PayoutRow combination;
  long long stake = 0;  // yen, a multiple of 100
  int line = 0;         // 1-based line of the file; 0 for a ticket not read from one
};

struct DayTickets {
  std::string meetingCode;
  bool found = false;                   // a tickets file of the day was read
  std::string fileName;                 // its name as on the disk
  std::vector<std::string> duplicates;  // other files of the day, in another case: not read
  std::vector<Ticket> tickets;          // the good rows, in file order
  std::vector<BadLine> bad;             // in file order
};

/// Reads the text of a tickets file. With `fields` (the day's races from
/// its results), a ticket of a race the results have must name horses
/// (brackets) that are in it. A row is bad when it has not four fields, its
/// race is not a number of one or two digits, its bet is no bet of the
/// payouts file (or is `odds`), its combination is none of the bet's, or
/// its stake is not a whole number of yen, at least 100 and a multiple of
/// 100. The same ticket on two lines is two tickets. A first line that is
/// not the header is bad and read as a row; an empty file is one bad line.
DayTickets parseTickets(std::string_view text, const std::vector<RaceField>* fields);

/// The tickets of day `meetingCode` from \TAVI\TICKETS\ as `directory`
/// listed it, checked against the races of `results` when given. No file:
/// found is false.
DayTickets readDayTickets(const DayFileDirectory& directory, std::string_view meetingCode,
                          const DayResults* results);

/// The text of a tickets file of `tickets`, in the order given: the header,
/// then one line each, LF line ends.
std::string ticketsText(const std::vector<Ticket>& tickets);

/// Writes the tickets of day `meetingCode` to \TAVI\TICKETS\<code>.CSV,
/// making the directory when it is missing and replacing an earlier file in
/// one piece. Throws RunError as the file table does.
void writeDayTickets(const Drive& drive, std::string_view meetingCode,
                     const std::vector<Ticket>& tickets);

}  // namespace tavi
