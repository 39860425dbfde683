/*
 * Wraps SQLite handles in objects that release them, and turns a failing call into a RunError
 * naming the file and the statement. A Connection opens the file, Statements prepared on it are
 * bound, stepped and reset for the next run, and a Transaction rolls back unless it was committed.
 * Statements and transactions keep a reference to their connection, so they must end before it
 * does.
 */
#include "database/sqlite.h"

#include "common/run_error.h"

namespace tavi::db {

namespace {

// The statement a failure names: its first line, cut to a readable length.
std::string statementOf(std::string_view sql) {
  constexpr std::size_t kShown = 60;
  while (!sql.empty() && (sql.front() == '\n' || sql.front() == ' ')) sql.remove_prefix(1);
  std::string_view line = sql.substr(0, sql.find('\n'));
  // Dots also mark a short first line with more below it: "\nCREATE TABLE days (\n..." is shown as
  // "CREATE TABLE days (...".
  if (line.size() <= kShown && line.size() == sql.size()) return std::string(line);
  return std::string(line.substr(0, kShown)) + "...";
}

// A failure names the file first, in the words of the early checks for a
// damaged one, and the statement it happened in last.
[[noreturn]] void throwFor(sqlite3* db, const std::string& path, std::string_view what) {
  const int code = db != nullptr ? sqlite3_errcode(db) : SQLITE_CANTOPEN;
  const std::string message = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
  // The low byte is the primary code. Extended codes are on, so corruption may arrive as 267, and
  // 267 & 0xff = 11, SQLITE_CORRUPT.
  const int number = (code & 0xff) == SQLITE_FULL ? kErrDiskFull : kErrDeviceIo;
  const std::string said =
      (code & 0xff) == SQLITE_CORRUPT ? "a damaged SQLite database (" + message + ")" : message;
  throw RunError(number, path + ": " + said + "; statement: " + statementOf(what));
}

}  // namespace

Connection::Connection(const std::string& path) : path_(path) {
  // One thread uses a connection: no counting of memory under a lock. Only
  // possible before the library's first use; later calls change nothing.
  static const bool configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
  (void)configured;
  const int rc =
      sqlite3_open_v2(path.c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open usually still yields a handle. Its message is copied before the close frees
    // it, and the close is needed here because the destructor does not run when a constructor
    // throws.
    std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw RunError(kErrDeviceIo, path + ": " + message);
  }
  sqlite3_extended_result_codes(db_, 1);
}

// SQLite refuses to close while a prepared statement remains, and the handle would then leak.
Connection::~Connection() { sqlite3_close(db_); }

// Takes several statements at once. Those before a failing one keep their effect unless a
// transaction surrounds them.
void Connection::exec(std::string_view sql) {
  std::string text(sql);
  if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) fail(text);
}

// The first column of the first row; no row and NULL both give 0.
std::int64_t Connection::integer(std::string_view sql) {
  Statement s(*this, sql);
  return s.step() ? s.integer(0) : 0;
}

void Connection::fail(std::string_view what) const { throwFor(db_, path_, what); }

Statement::Statement(Connection& connection, std::string_view sql)
    : connection_(connection), sql_(sql) {
  // Compiles only the first statement of the text; anything after it is ignored.
  if (sqlite3_prepare_v2(connection.handle(), sql_.data(), static_cast<int>(sql_.size()), &stmt_,
                         nullptr) != SQLITE_OK)
    connection_.fail(sql_);
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) connection_.fail(sql_);
  return *this;
}

Statement& Statement::bind(int index, double value) {
  if (sqlite3_bind_double(stmt_, index, value) != SQLITE_OK) connection_.fail(sql_);
  return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
  if (sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) !=
      SQLITE_OK)
    connection_.fail(sql_);
  return *this;
}

// SQLite keeps the pointer, not a copy: the text must stay alive and unchanged until the parameter
// is bound anew or cleared, even across runKeepingBindings().
Statement& Statement::bindKept(int index, std::string_view text) {
  if (sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8) !=
      SQLITE_OK)
    connection_.fail(sql_);
  return *this;
}

Statement& Statement::bindNull(int index) {
  if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) connection_.fail(sql_);
  return *this;
}

bool Statement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // Ends the failed run so that the statement holds no locks; the error code survives the reset
  // for fail(), which throws.
  sqlite3_reset(stmt_);
  connection_.fail(sql_);
}

void Statement::run() {
  while (step()) {
  }
  reset();
}

// For callers that bind every parameter again before the next run, as an old value would otherwise
// be reused silently.
void Statement::runKeepingBindings() {
  while (step()) {
  }
  sqlite3_reset(stmt_);
}

void Statement::reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

bool Statement::isNull(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

double Statement::real(int column) const { return sqlite3_column_double(stmt_, column); }

std::string Statement::text(int column) const {
  // Fetched before the byte count, since this call may convert the value to UTF-8 and change its
  // length.
  const unsigned char* p = sqlite3_column_text(stmt_, column);
  if (p == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(p),
                     static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

Transaction::Transaction(Connection& connection) : connection_(connection) {
  // Takes the write lock now, so a competing writer shows up here and not at the first write.
  connection_.exec("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
  // The result is ignored: a destructor should not throw, and SQLite may already have rolled back
  // after a serious error.
  if (open_) sqlite3_exec(connection_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit() {
  connection_.exec("COMMIT");
  // Reached only when COMMIT succeeded; if it throws, the destructor still rolls back.
  open_ = false;
}

}  // namespace tavi::db
