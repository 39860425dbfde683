#include "tickets/tickets_check.h"

#include "tickets/tickets_file.h"

namespace tavi {

DayFileCheck checkTicketsFile(const Drive& drive, const std::string& hostPath) {
  return checkDayFile(
      drive, hostPath,
      [](const std::string& text, const std::string&, const std::vector<RaceField>* fields) {
        DayTickets day = parseTickets(text, fields);
        return DayFileRows{day.tickets.size(), std::move(day.bad), {}};
      });
}

}  // namespace tavi
