/*
 * Turns the CSV text of a day's tickets into Ticket values and back. parseTickets hands each row
 * to readRow, which fills a Ticket or gives a reason, and then checks the horses if the races of
 * the day are given; a row is kept when both steps return an empty reason. readDayTickets puts the
 * same parser to work on a listed file, and writeDayTickets stores what ticketsText builds.
 */
#include "tickets/tickets_file.h"

#include <charconv>
#include <utility>

#include "common/csv.h"
#include "common/paths.h"
#include "common/text.h"

namespace tavi {

namespace {

// Serves as the expected header, the number of fields in a row and the header written;
// kTicketsHeader repeats it as one text and must agree.
const std::vector<std::string_view> kColumns = {"race", "bet", "combination", "stake"};
constexpr std::size_t kMaxStakeDigits = 9;
constexpr long long kUnit = 100;

// Pads a race number, so "1" and "01" in a file both become "01", the form the races are looked up
// by.
std::string twoDigits(int value) {
  return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

std::string readRow(const std::vector<std::string_view>& fields, Ticket* ticket) {
  // Must come first, as the code below reads fields[0] to fields[3] without asking again.
  if (fields.size() != kColumns.size())
    return std::to_string(fields.size()) + " fields, not the 4 of race,bet,combination,stake";
  PayoutRow& c = ticket->combination;
  // The length and the digits are tested before textValue runs; "0" and "00" pass those and fail
  // on the value.
  if (fields[0].empty() || fields[0].size() > 2 || !isDigits(fields[0]) || textValue(fields[0]) < 1)
    return "race \"" + std::string(fields[0]) + "\" is not a race number";
  c.race = twoDigits(static_cast<int>(textValue(fields[0])));
  std::optional<BetType> bet = betOfKey(fields[1]);
  // betOfKey knows the odds as well, so they have to be refused separately.
  if (!bet || *bet == BetType::kOdds) return "unknown bet \"" + std::string(fields[1]) + "\"";
  c.bet = *bet;
  if (std::string reason = readCombination(fields[2], c.bet, &c); !reason.empty()) return reason;
  const std::string_view stake = fields[3];
  // Stays 0 when the stake is not all digits or has more than nine, so the test below refuses
  // "-100" along with "150", where 150 % 100 leaves 50.
  long long yen = 0;
  // Read exactly: the reals of textValue hold no more than seven digits.
  if (isDigits(stake) && stake.size() <= kMaxStakeDigits)
    std::from_chars(stake.data(), stake.data() + stake.size(), yen);
  if (yen < kUnit || yen % kUnit != 0)
    return "stake \"" + std::string(stake) +
           "\" is not a whole number of yen, at least 100 and a multiple of 100";
  ticket->stake = yen;
  return "";
}

}  // namespace

const std::string_view kTicketsHeader = "race,bet,combination,stake";

DayTickets parseTickets(std::string_view text, const std::vector<RaceField>* fields) {
  DayTickets day;
  day.bad =
      readDayFileRows(text, kColumns, [&](const std::vector<std::string_view>& values, int line) {
        Ticket ticket;
        ticket.line = line;
        if (std::string reason = readRow(values, &ticket); !reason.empty()) return reason;
        // Null when no races are given or the results lack this race; the ticket is then kept
        // without a check of its horses.
        const RaceField* field = fields ? findRace(*fields, ticket.combination.race) : nullptr;
        if (field != nullptr) {
          if (std::string reason = notInRace(ticket.combination, *field); !reason.empty())
            return reason;
        }
        day.tickets.push_back(std::move(ticket));
        // An empty reason marks the row as good. It is spelled as std::string because all returns
        // of the lambda must have one type.
        return std::string();
      });
  return day;
}

DayTickets readDayTickets(const DayFileDirectory& directory, std::string_view meetingCode,
                          const DayResults* results) {
  return readListedDay<DayTickets>(directory, meetingCode, results, parseTickets);
}

std::string ticketsText(const std::vector<Ticket>& tickets) {
  std::string text;
  CsvWriter csv(text);
  csv.record({kColumns.begin(), kColumns.size()});
  for (const Ticket& t : tickets)
    csv.field(t.combination.race)
        .field(betKey(t.combination.bet))
        .field(combinationText(t.combination))
        .number(t.stake)
        .endRecord();
  return text;
}

void writeDayTickets(const Drive& drive, std::string_view meetingCode,
                     const std::vector<Ticket>& tickets) {
  writeDayFile(drive, kTicketsDirectory, ticketsPath(meetingCode), ticketsText(tickets));
}

}  // namespace tavi
