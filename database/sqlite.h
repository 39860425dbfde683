// A small C++ face of the SQLite library: a connection and its prepared
// statements, with every value bound as a parameter. Failures are thrown as
// RunError 57 (61 for a full disk) naming the statement and SQLite's message.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavi::db {

class Statement;

class Connection {
 public:
  /// Opens (creating when missing) the database file at the host path
  /// `path`; its failures name it. Errors: 57 when SQLite cannot open it.
  explicit Connection(const std::string& path);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  /// Runs SQL text without parameters (schema, pragmas, BEGIN and COMMIT).
  void exec(std::string_view sql);
  /// The integer the first column of the first row of `sql` holds; 0 for
  /// no row.
  std::int64_t integer(std::string_view sql);

  sqlite3* handle() const { return db_; }

  /// Throws the RunError of the last failure (57, or 61 for a full disk),
  /// naming the file and the statement `what`.
  [[noreturn]] void fail(std::string_view what) const;

 private:
  std::string path_;
  sqlite3* db_ = nullptr;
};

/// One prepared statement. Parameters are numbered from 1.
class Statement {
 public:
  Statement(Connection& connection, std::string_view sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& bind(int index, std::int64_t value);
  Statement& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
  Statement& bind(int index, double value);
  /// Text is bound with its length, so a NUL byte inside it is kept.
  Statement& bind(int index, std::string_view text);
  Statement& bind(int index, const char* text) { return bind(index, std::string_view(text)); }
  Statement& bind(int index, const std::string& text) {
    return bind(index, std::string_view(text));
  }
  Statement& bindNull(int index);
  template <typename T>
  Statement& bind(int index, const std::optional<T>& value) {
    return value ? bind(index, *value) : bindNull(index);
  }
  /// Text bound without a copy: REQUIRES that it stays as it is, where it
  /// is, until the statement has been run or reset.
  Statement& bindKept(int index, std::string_view text);
  Statement& bindKept(int index, const std::string& text) {
    return bindKept(index, std::string_view(text));
  }
  Statement& bindKept(int index, const std::optional<std::string>& text) {
    return text ? bindKept(index, *text) : bindNull(index);
  }

  /// Steps once: true while a row stands, false when done.
  bool step();
  /// Steps to the end and makes the statement ready for new parameters.
  void run();
  /// Steps to the end and rewinds, keeping the parameters, for a caller
  /// that binds every one of them again.
  void runKeepingBindings();
  /// Clears the parameters and rewinds.
  void reset();

  /// The columns of the statement's rows.
  int columns() const { return sqlite3_column_count(stmt_); }
  bool isNull(int column) const;
  std::int64_t integer(int column) const;
  double real(int column) const;
  /// The column's text with its full length (NUL bytes included).
  std::string text(int column) const;

 private:
  Connection& connection_;
  sqlite3_stmt* stmt_ = nullptr;
  std::string sql_;
};

/// A transaction that is rolled back unless committed.
class Transaction {
 public:
  explicit Transaction(Connection& connection);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit();

 private:
  Connection& connection_;
  bool open_ = true;
};

}  // namespace tavi::db
