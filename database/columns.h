// The columns of a table as the import writes them: each column's name
// beside the member of the row that gives its value, in one table, so that
// the names of an INSERT and the values bound to it cannot fall out of step.
//
//   constexpr Column<HorseRow> kHorseColumns[] = {
//       column<&HorseRow::meetingCode>("meeting_code"),
//       column<&HorseRow::horseId>("horse_id"),
//   };
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "database/sqlite.h"

namespace tavi::db {

/// One column: its name, and the binding of its value of a row to a
/// parameter of a statement.
template <typename Row>
struct Column {
  std::string_view name;
  void (*bind)(Statement& statement, int parameter, const Row& row);
};

/// A row's value bound to a parameter. Texts are bound without a copy: the
/// row stays as it is until its statement has run. A missing value is NULL,
/// a flag 0 or 1.
inline void bindValue(Statement& s, int parameter, const std::string& text) {
  s.bindKept(parameter, text);
}
inline void bindValue(Statement& s, int parameter, const std::optional<std::string>& text) {
  s.bindKept(parameter, text);
}
inline void bindValue(Statement& s, int parameter, bool flag) { s.bind(parameter, flag ? 1 : 0); }
inline void bindValue(Statement& s, int parameter, int value) { s.bind(parameter, value); }
inline void bindValue(Statement& s, int parameter, long long value) {
  s.bind(parameter, static_cast<std::int64_t>(value));
}
inline void bindValue(Statement& s, int parameter, unsigned long value) {
  s.bind(parameter, static_cast<std::int64_t>(value));
}
inline void bindValue(Statement& s, int parameter, double value) { s.bind(parameter, value); }
template <typename T>
void bindValue(Statement& s, int parameter, const std::optional<T>& value) {
  if (value)
    bindValue(s, parameter, *value);
  else
    s.bindNull(parameter);
}

namespace detail {
template <typename Member>
struct RowOf;
template <typename Row, typename T>
struct RowOf<T Row::*> {
  using type = Row;
};
}  // namespace detail

/// The column `name` whose value is the row's data member `member`.
template <auto member>
constexpr auto column(std::string_view name) {
  using Row = typename detail::RowOf<decltype(member)>::type;
  return Column<Row>{name, [](Statement& s, int parameter, const Row& row) {
                       bindValue(s, parameter, row.*member);
                     }};
}

}  // namespace tavi::db
