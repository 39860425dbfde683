#include "tickets/tickets_check.h"

#include "tickets/tickets_file.h"

namespace tavi {

DayFileCheck checkTicketsFile(const Drive& drive, const std::string& hostPath) {
  return checkDayFile(
      drive, hostPath,
      [](const std::string& text, const std::string&, const std::vector<RaceField>* fields) {
        DayTickets day = parseTickets(text, fields);
        std::vector<std::string> races;
        for (const Ticket& t : day.tickets) races.push_back(t.combination.race);
        DayFileRows rows{day.tickets.size(), std::move(day.bad), {}};
        // A ticket of a race the day did not have is never settled.
        if (std::string note = racesNotInResultsNote(races, fields); !note.empty())
          rows.notes.push_back(note);
        return rows;
      });
}

}  // namespace tavi
