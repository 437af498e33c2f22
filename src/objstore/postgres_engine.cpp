// The PostgreSQL engine over libpq: a database several workstations share.
//
// Narrow texts are stored as bytea, so they keep their GB18030 bytes and
// compare and sort byte for byte as in SQLite. Whole numbers are bigint,
// reals double precision. The object store's functions (objstore_like, the
// structure methods) are created by each connection as session functions
// in pg_temp: every workstation gets the bodies of the program it runs,
// and two workstations never race to replace each other's.
//
// Values go to the server as text for numbers (the server converts to the
// parameter's type) and as raw bytes for bytea; results come back in
// binary form, so a picture crosses the socket once, unescaped, and one row
// at a time (libpq's single-row mode): a statement's rows are read as they
// arrive. Another command on the connection before the last row was read
// first reads the rest of them into the statement.
#include <arpa/inet.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits.h>

#include "objstore/engine.h"
#include "objstore/postgres_sql.h"

namespace {

// Type identifiers of pg_type (stable across server versions).
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700,
              kFloat8 = 701;

std::uint64_t bigEndian(const char* data, std::size_t size) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < size; ++i) value = (value << 8) | static_cast<unsigned char>(data[i]);
  return value;
}

// The object store writes ?N; libpq wants $N. Quoted texts and names are
// left alone.
std::string numberedParameters(const std::string& sql) {
  std::string out;
  out.reserve(sql.size());
  char quote = 0;
  for (std::size_t i = 0; i < sql.size(); ++i) {
    const char c = sql[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '?' && i + 1 < sql.size() && std::isdigit(static_cast<unsigned char>(sql[i + 1]))) {
      out += '$';
      continue;
    }
    out += c;
  }
  return out;
}

class PostgresEngine;

class PostgresStatement : public dbStatement {
 public:
  PostgresStatement(PostgresEngine& engine, std::string name, std::vector<Oid> parameterTypes);
  ~PostgresStatement() override;

  bool bindNull(int index) override {
    if (!valid(index)) return false;
    slot(index) = Value{};
    return true;
  }
  bool bindInteger(int index, std::int64_t value) override {
    if (!valid(index)) return false;
    slot(index) = Value{std::to_string(value), false, true};
    return true;
  }
  bool bindReal(int index, double value) override {
    if (!valid(index)) return false;
    char text[40];
    if (std::isnan(value)) {
      std::snprintf(text, sizeof text, "NaN");
    } else if (std::isinf(value)) {
      std::snprintf(text, sizeof text, value > 0 ? "Infinity" : "-Infinity");
    } else {
      std::snprintf(text, sizeof text, "%.17g", value);
    }
    slot(index) = Value{text, false, true};
    return true;
  }
  bool bindText(int index, std::string_view value) override {
    if (!valid(index)) return false;
    // bytea parameters take the bytes as they are; any other text parameter
    // (a lock name) is plain ASCII.
    slot(index) = Value{std::string(value), types_[static_cast<std::size_t>(index - 1)] == kBytea, true};
    return true;
  }
  bool bindBytes(int index, const void* data, std::size_t size) override {
    if (!valid(index)) return false;
    slot(index) = Value{std::string(static_cast<const char*>(data ? data : ""), size), true, true};
    return true;
  }

  Step step() override;
  void reset() override {
    finish();
    for (Value& value : values_) value = Value{};
  }

  bool columnIsNull(int column) override { return !current(column) || cells_[static_cast<std::size_t>(column)].length < 0; }
  std::int64_t columnInteger(int column) override {
    if (columnIsNull(column)) return 0;
    const Cell& cell = cells_[static_cast<std::size_t>(column)];
    switch (columnTypes_[static_cast<std::size_t>(column)]) {
      case kBool: return cell.data[0] != 0;
      case kInt2: return static_cast<std::int16_t>(bigEndian(cell.data, 2));
      case kInt4:
      case kOid: return static_cast<std::int32_t>(bigEndian(cell.data, 4));
      case kInt8: return static_cast<std::int64_t>(bigEndian(cell.data, 8));
      case kFloat4:
      case kFloat8: return static_cast<std::int64_t>(columnReal(column));
      default: return std::strtoll(std::string(cell.data, static_cast<std::size_t>(cell.length)).c_str(), nullptr, 10);
    }
  }
  double columnReal(int column) override {
    if (columnIsNull(column)) return 0;
    const Cell& cell = cells_[static_cast<std::size_t>(column)];
    switch (columnTypes_[static_cast<std::size_t>(column)]) {
      case kFloat8: {
        const std::uint64_t bits = bigEndian(cell.data, 8);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
      }
      case kFloat4: {
        const auto bits = static_cast<std::uint32_t>(bigEndian(cell.data, 4));
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
      }
      default: return static_cast<double>(columnInteger(column));
    }
  }
  std::string_view columnBytes(int column) override {
    if (columnIsNull(column)) return {};
    const Cell& cell = cells_[static_cast<std::size_t>(column)];
    return std::string_view(cell.data, static_cast<std::size_t>(cell.length));
  }
  std::int64_t changes() override { return changes_; }

  // Reads the rest of a run still arriving into memory, so the connection
  // can take another command; the rows are then read from there.
  void buffer();

 private:
  struct Value {
    std::string bytes;
    bool binary = false;
    bool set = false;  // false: null
  };
  // One column of the current row; length -1: null.
  struct Cell {
    const char* data;
    int length;
  };
  // Where a run stands: not started; rows still arriving on the connection
  // (one at a time, single-row mode); every row received (some may wait in
  // `buffered_`); ended (Done or Error given).
  enum class Run { Idle, Streaming, Received, Ended };

  bool valid(int index) const { return index >= 1 && static_cast<std::size_t>(index) <= values_.size(); }
  Value& slot(int index) { return values_[static_cast<std::size_t>(index - 1)]; }
  bool current(int column) const {
    return haveRow_ && column >= 0 && static_cast<std::size_t>(column) < cells_.size();
  }
  Step start();
  // The next result of a streaming run: a row made current (Row), or the
  // end of the run (Done or Error).
  Step receive();
  // The run's end as read from `result` (its last result); cleared.
  Step end(PGresult* result);
  // The result columns' types (and a cell per column), from its first row.
  void learnColumns(const PGresult* row);
  void takeRow(PGresult* row);
  void takeBufferedRow();
  // Drops the current row, the rows not read and the rest of the run.
  void finish();

  PostgresEngine& engine_;
  std::string name_;
  std::vector<Oid> types_;  // of the parameters
  std::vector<Value> values_;
  std::vector<Oid> columnTypes_;  // of the result columns, once a row came
  Run run_ = Run::Idle;
  Step last_ = Step::Done;  // what an Ended run answers again
  PGresult* row_ = nullptr;  // the single-row result holding the current row
  bool haveRow_ = false;
  std::vector<Cell> cells_;
  // Rows buffered by buffer(): each column as its 4-byte length (-1 null)
  // and its bytes; `ending_` is the run's end that follows them, and
  // `endError_` its message.
  std::deque<std::string> buffered_;
  std::string bufferedRow_;
  Step ending_ = Step::Done;
  std::string endError_;
  std::int64_t changes_ = 0;
};

class PostgresEngine : public dbEngine {
 public:
  explicit PostgresEngine(PGconn* connection) : connection_(connection) {
    // Notices ("already exists, skipping") are not errors: keep them off
    // the standard error stream.
    PQsetNoticeProcessor(connection_, [](void*, const char*) {}, nullptr);
  }
  ~PostgresEngine() override { PQfinish(connection_); }

  const char* name() const override { return "postgresql"; }
  void* nativeHandle() override { return idleConnection(); }

  std::unique_ptr<dbStatement> prepare(const std::string& sql) override {
    PGconn* connection = idleConnection();
    dropUnused();
    const std::string name = "objstore_" + std::to_string(++statements_);
    PGresult* prepared = PQprepare(connection, name.c_str(), numberedParameters(sql).c_str(), 0, nullptr);
    const bool ok = check(prepared, PGRES_COMMAND_OK, "cannot prepare " + sql);
    PQclear(prepared);
    if (!ok) return nullptr;
    PGresult* description = PQdescribePrepared(connection, name.c_str());
    if (!check(description, PGRES_COMMAND_OK, "cannot describe " + sql)) {
      PQclear(description);
      unused_.push_back(name);
      return nullptr;
    }
    std::vector<Oid> types(static_cast<std::size_t>(PQnparams(description)));
    for (std::size_t i = 0; i < types.size(); ++i) types[i] = PQparamtype(description, static_cast<int>(i));
    PQclear(description);
    return std::make_unique<PostgresStatement>(*this, name, std::move(types));
  }

  bool execute(const std::string& sql) override {
    PGresult* result = PQexec(idleConnection(), sql.c_str());
    const bool ok = check(result, PGRES_COMMAND_OK, sql) ||
                    (result && PQresultStatus(result) == PGRES_TUPLES_OK);
    if (ok) error_.clear();
    PQclear(result);
    return ok;
  }

  bool begin() override { return execute("BEGIN"); }
  bool commit() override {
    if (PQtransactionStatus(idleConnection()) == PQTRANS_IDLE) return true;
    PGresult* result = PQexec(connection_, "COMMIT");
    bool ok = check(result, PGRES_COMMAND_OK, "COMMIT");
    // COMMIT of a transaction that failed before answers ROLLBACK.
    if (ok && std::strcmp(PQcmdStatus(result), "ROLLBACK") == 0) {
      error_ = "COMMIT: the transaction had failed and was rolled back";
      ok = false;
    }
    PQclear(result);
    if (!ok && PQtransactionStatus(connection_) != PQTRANS_IDLE) rollback();
    return ok;
  }
  bool rollback() override {
    if (PQtransactionStatus(idleConnection()) == PQTRANS_IDLE) return true;
    const std::string kept = error_;
    const bool ok = execute("ROLLBACK");
    if (ok) error_ = kept;
    return ok;
  }
  bool inTransaction() override {
    const PGTransactionStatusType status = PQtransactionStatus(connection_);
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
  }
  std::string lastError() const override { return error_; }

  bool columnsOf(const std::string& table, std::vector<std::string>& columns) override {
    columns.clear();
    const std::string quoted = "\"" + table + "\"";
    const char* values[] = {quoted.c_str()};
    PGresult* result = PQexecParams(idleConnection(),
                                    "SELECT attname FROM pg_attribute WHERE attrelid = to_regclass($1) "
                                    "AND attnum > 0 AND NOT attisdropped ORDER BY attnum",
                                    1, nullptr, values, nullptr, nullptr, 0);
    const bool ok = check(result, PGRES_TUPLES_OK, "cannot read the columns of " + table);
    if (ok) {
      for (int row = 0; row < PQntuples(result); ++row) columns.emplace_back(PQgetvalue(result, row, 0));
    }
    PQclear(result);
    return ok;
  }

  std::string columnDeclaration(dbFieldKind kind) override {
    switch (kind) {
      case dbFieldKind::Bool:
      case dbFieldKind::Int1:
      case dbFieldKind::Int2:
      case dbFieldKind::Int4:
      case dbFieldKind::Int8: return "bigint NOT NULL DEFAULT 0";
      case dbFieldKind::Reference: return "bigint";
      case dbFieldKind::Real8: return "double precision NOT NULL DEFAULT 0";
      case dbFieldKind::String:
      case dbFieldKind::Bytes: return "bytea NOT NULL DEFAULT ''::bytea";
      case dbFieldKind::Members: break;
    }
    return "";
  }
  // A sequence never gives a number twice, even after a rollback.
  std::string rowIdDeclaration() override { return "oid bigserial PRIMARY KEY"; }
  std::string parameter(int index, ValueKind kind) override {
    const std::string name = "?" + std::to_string(index);
    switch (kind) {
      case ValueKind::Integer: return "CAST(" + name + " AS bigint)";
      case ValueKind::Real: return "CAST(" + name + " AS double precision)";
      case ValueKind::Text: return "CAST(" + name + " AS bytea)";
      case ValueKind::Null: break;
    }
    return name;
  }
  std::string byteLength(const std::string& expression) override { return "coalesce(length(" + expression + "), 0)"; }
  std::string functionName(const std::string& name) override { return "pg_temp.\"" + name + "\""; }
  std::string orderSuffix(bool descending) override { return descending ? " DESC NULLS LAST" : " NULLS FIRST"; }
  // One array parameter: the statement's text is the same for any count.
  std::size_t identifiersPerStatement() override { return 10000; }
  std::string identifierListCondition(const std::string& column, std::size_t) override {
    return column + " = ANY(CAST(?1 AS bigint[]))";
  }
  bool bindIdentifierList(dbStatement& statement, const std::int64_t* identifiers, std::size_t count) override {
    std::string array = "{";
    for (std::size_t i = 0; i < count; ++i) {
      if (i > 0) array += ',';
      array += std::to_string(identifiers[i]);
    }
    return statement.bindText(1, array + "}");
  }

  std::string rowVersionColumn() override { return "objstore_version"; }
  // One channel for the whole database; the payload names the tables.
  bool announce(const std::string& tables) override {
    return lockQuery("SELECT pg_notify('objstore_changes', $1)", tables, nullptr);
  }
  int notificationSocket() override { return PQsocket(connection_); }
  void takeAnnounced(std::vector<std::string>& tables) override {
    tables.clear();
    PQconsumeInput(connection_);
    const int self = PQbackendPID(connection_);
    while (PGnotify* notice = PQnotifies(connection_)) {
      if (notice->be_pid != self) {
        std::string list = notice->extra ? notice->extra : "";
        std::size_t begin = 0;
        while (begin <= list.size()) {
          const std::size_t end = std::min(list.find(',', begin), list.size());
          if (end > begin) tables.push_back(list.substr(begin, end - begin));
          begin = end + 1;
        }
      }
      PQfreemem(notice);
    }
  }

  bool defineMethods(const dbStructDescriptor& structure) override {
    std::string arguments;
    for (const auto& component : structure.components) {
      if (!arguments.empty()) arguments += ", ";
      arguments += component.kind == dbFieldKind::Real8 ? "double precision" : "bigint";
    }
    for (const auto& method : structure.methods) {
      if (method.postgres.empty()) {
        error_ = structure.typeName + "." + method.name + " has no PostgreSQL form";
        return false;
      }
      if (!execute("CREATE OR REPLACE FUNCTION pg_temp.\"" + method.sqlFunction + "\"(" + arguments +
                   ") RETURNS bigint LANGUAGE sql STABLE AS $objstore$ SELECT " + method.postgres +
                   " $objstore$")) {
        return false;
      }
    }
    return true;
  }

  bool lockName(const std::string& name) override { return lockQuery("SELECT pg_advisory_xact_lock(2, hashtext($1))", name, nullptr); }
  bool holdKey(const std::string& key, bool& held) override {
    return lockQuery("SELECT pg_try_advisory_lock(1, hashtext($1))", key, &held);
  }

  // For statements.
  PGconn* connection() { return connection_; }
  // The connection, free for a new command: the rows of a statement still
  // arriving are read into that statement first.
  PGconn* idleConnection() {
    if (streaming_) streaming_->buffer();
    return connection_;
  }
  // The statement whose rows are arriving now; null when none is.
  void streaming(PostgresStatement* statement) { streaming_ = statement; }
  void setError(const std::string& error) { error_ = error; }
  bool check(PGresult* result, ExecStatusType expected, const std::string& what) {
    if (result && PQresultStatus(result) == expected) return true;
    std::string message = result ? PQresultErrorMessage(result) : PQerrorMessage(connection_);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    error_ = what + ": " + message;
    return false;
  }
  void forget(const std::string& name) { unused_.push_back(name); }

 private:
  bool lockQuery(const char* sql, const std::string& key, bool* held) {
    const char* values[] = {key.c_str()};
    PGresult* result = PQexecParams(idleConnection(), sql, 1, nullptr, values, nullptr, nullptr, 0);
    const bool ok = check(result, PGRES_TUPLES_OK, "cannot lock " + key);
    if (ok && held) *held = std::strcmp(PQgetvalue(result, 0, 0), "t") == 0;
    PQclear(result);
    return ok;
  }
  // Statements given up are deallocated when the connection can take a
  // command again (not inside a failed transaction).
  void dropUnused() {
    if (unused_.empty() || PQtransactionStatus(connection_) == PQTRANS_INERROR) return;
    for (const std::string& name : unused_) {
      PGresult* result = PQexec(connection_, ("DEALLOCATE " + name).c_str());
      PQclear(result);
    }
    unused_.clear();
  }

  PGconn* connection_;
  PostgresStatement* streaming_ = nullptr;
  std::string error_;
  long statements_ = 0;
  std::vector<std::string> unused_;
};

PostgresStatement::PostgresStatement(PostgresEngine& engine, std::string name, std::vector<Oid> parameterTypes)
    : engine_(engine), name_(std::move(name)), types_(std::move(parameterTypes)), values_(types_.size()) {}

PostgresStatement::~PostgresStatement() {
  finish();
  engine_.forget(name_);
}

dbStatement::Step PostgresStatement::step() {
  if (haveRow_) {
    if (row_) PQclear(row_);
    row_ = nullptr;
    haveRow_ = false;
  }
  switch (run_) {
    case Run::Idle: return start();
    case Run::Streaming: return receive();
    case Run::Received:
      if (!buffered_.empty()) {
        takeBufferedRow();
        return Step::Row;
      }
      run_ = Run::Ended;
      last_ = ending_;
      if (last_ == Step::Error) engine_.setError(endError_);
      return last_;
    case Run::Ended: return last_;
  }
  return Step::Error;
}

dbStatement::Step PostgresStatement::start() {
  PGconn* connection = engine_.idleConnection();
  const std::size_t count = values_.size();
  std::vector<const char*> data(count);
  std::vector<int> lengths(count), formats(count);
  for (std::size_t i = 0; i < count; ++i) {
    data[i] = values_[i].set ? values_[i].bytes.data() : nullptr;
    lengths[i] = static_cast<int>(values_[i].bytes.size());
    formats[i] = values_[i].binary ? 1 : 0;
  }
  changes_ = 0;
  if (!PQsendQueryPrepared(connection, name_.c_str(), static_cast<int>(count), data.data(), lengths.data(),
                           formats.data(), 1)) {
    engine_.check(nullptr, PGRES_TUPLES_OK, "statement failed");
    run_ = Run::Ended;
    last_ = Step::Error;
    return last_;
  }
  // Rows are taken one at a time as they arrive: a large selection is never
  // held twice (once by libpq, once by the caller), and its first rows are
  // read while the server still sends the rest.
  PQsetSingleRowMode(connection);
  run_ = Run::Streaming;
  engine_.streaming(this);
  return receive();
}

dbStatement::Step PostgresStatement::receive() {
  PGresult* result = PQgetResult(engine_.connection());
  if (result && PQresultStatus(result) == PGRES_SINGLE_TUPLE) {
    takeRow(result);
    return Step::Row;
  }
  run_ = Run::Ended;
  last_ = end(result);
  return last_;
}

dbStatement::Step PostgresStatement::end(PGresult* result) {
  const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
  Step step = Step::Done;
  if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) {
    const char* tuples = PQcmdTuples(result);
    changes_ = tuples && *tuples ? std::strtoll(tuples, nullptr, 10) : 0;
  } else {
    engine_.check(result, PGRES_TUPLES_OK, "statement failed");
    step = Step::Error;
  }
  if (result) PQclear(result);
  // The run's last result is followed by a null one; the connection is
  // free after it.
  while (PGresult* rest = PQgetResult(engine_.connection())) PQclear(rest);
  engine_.streaming(nullptr);
  return step;
}

void PostgresStatement::learnColumns(const PGresult* row) {
  const auto columns = static_cast<std::size_t>(PQnfields(row));
  if (columnTypes_.size() == columns) return;
  columnTypes_.resize(columns);
  for (std::size_t i = 0; i < columns; ++i) columnTypes_[i] = PQftype(row, static_cast<int>(i));
  cells_.resize(columns);
}

void PostgresStatement::takeRow(PGresult* row) {
  row_ = row;
  learnColumns(row);
  const int columns = PQnfields(row);
  for (int i = 0; i < columns; ++i) {
    cells_[static_cast<std::size_t>(i)] =
        Cell{PQgetvalue(row, 0, i), PQgetisnull(row, 0, i) ? -1 : PQgetlength(row, 0, i)};
  }
  haveRow_ = true;
}

void PostgresStatement::takeBufferedRow() {
  bufferedRow_ = std::move(buffered_.front());
  buffered_.pop_front();
  const char* at = bufferedRow_.data();
  for (Cell& cell : cells_) {
    std::int32_t length;
    std::memcpy(&length, at, sizeof length);
    at += sizeof length;
    cell = Cell{at, length};
    if (length > 0) at += length;
  }
  haveRow_ = true;
}

void PostgresStatement::buffer() {
  if (run_ != Run::Streaming) return;
  PGresult* result;
  while ((result = PQgetResult(engine_.connection())) && PQresultStatus(result) == PGRES_SINGLE_TUPLE) {
    learnColumns(result);
    std::string row;
    for (int i = 0; i < PQnfields(result); ++i) {
      const std::int32_t length = PQgetisnull(result, 0, i) ? -1 : PQgetlength(result, 0, i);
      row.append(reinterpret_cast<const char*>(&length), sizeof length);
      if (length > 0) row.append(PQgetvalue(result, 0, i), static_cast<std::size_t>(length));
    }
    buffered_.push_back(std::move(row));
    PQclear(result);
  }
  // The error of a run that failed is told when its rows have been read.
  const std::string kept = engine_.lastError();
  ending_ = end(result);
  endError_ = engine_.lastError();
  engine_.setError(kept);
  run_ = Run::Received;
}

void PostgresStatement::finish() {
  if (run_ == Run::Streaming) {
    const std::string kept = engine_.lastError();
    while (PGresult* rest = PQgetResult(engine_.connection())) PQclear(rest);
    engine_.streaming(nullptr);
    engine_.setError(kept);
  }
  if (row_) PQclear(row_);
  row_ = nullptr;
  haveRow_ = false;
  buffered_.clear();
  bufferedRow_.clear();
  run_ = Run::Idle;
}

// The session: functions, time zone, and nothing printed for notices.
bool setUpSession(PostgresEngine& engine, std::string& error) {
  std::string zone;
  if (const char* tz = std::getenv("TZ"); tz && *tz) {
    zone = tz[0] == ':' ? tz + 1 : tz;
  } else {
    char target[PATH_MAX];
    const ssize_t size = readlink("/etc/localtime", target, sizeof target - 1);
    if (size > 0) {
      target[size] = 0;
      const char* marker = std::strstr(target, "zoneinfo/");
      if (marker) zone = marker + std::strlen("zoneinfo/");
    }
  }
  bool ok = engine.execute("SET client_min_messages = warning");
  // A zone name the server does not know leaves the server's own.
  if (ok && !zone.empty() && zone.find('\'') == std::string::npos && !engine.execute("SET TimeZone = '" + zone + "'")) {
    ok = true;
  }
  ok = ok && engine.execute(objstore_detail::postgresSessionFunctions()) && engine.execute("LISTEN objstore_changes");
  if (!ok) error = engine.lastError();
  return ok;
}

}  // namespace

std::unique_ptr<dbEngine> dbConnectPostgres(const std::string& connection, std::string& error) {
  // Defaults first: what the connection string says wins over them.
  const char* keywords[] = {"connect_timeout", "application_name", "dbname", nullptr};
  const char* values[] = {"10", "brisko", connection.c_str(), nullptr};
  // libpq's own messages in English whatever the desktop's language, so
  // that the reason of a failure can be told apart.
  const char* current = setlocale(LC_MESSAGES, nullptr);
  const std::string kept = current ? current : "C";
  setlocale(LC_MESSAGES, "C");
  PGconn* raw = PQconnectdbParams(keywords, values, 1);
  setlocale(LC_MESSAGES, kept.c_str());
  if (raw && PQstatus(raw) != CONNECTION_OK && PQconnectionNeedsPassword(raw)) {
    PQfinish(raw);
    error = "no password supplied";
    return nullptr;
  }
  if (!raw || PQstatus(raw) != CONNECTION_OK) {
    error = raw ? PQerrorMessage(raw) : "out of memory";
    while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
    if (raw) PQfinish(raw);
    return nullptr;
  }
  if (PQserverVersion(raw) < objstore_detail::kPostgresMinimumVersion) {
    error = "server too old: version " + std::to_string(PQserverVersion(raw)) + " is older than " +
            std::to_string(objstore_detail::kPostgresMinimumVersion);
    PQfinish(raw);
    return nullptr;
  }
  auto engine = std::make_unique<PostgresEngine>(raw);
  if (!setUpSession(*engine, error)) return nullptr;
  return engine;
}

bool dbIsConnectionString(const std::string& location) {
  if (location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0) return true;
  const std::size_t equals = location.find('=');
  if (equals == std::string::npos) return false;
  std::size_t begin = location.find_first_not_of(" \t");
  std::size_t end = location.find_last_not_of(" \t", equals == 0 ? 0 : equals - 1);
  if (begin == std::string::npos || end == std::string::npos || end < begin || begin >= equals) return false;
  const std::string key = location.substr(begin, end - begin + 1);
  PQconninfoOption* options = PQconndefaults();
  bool known = false;
  for (PQconninfoOption* option = options; option && option->keyword; ++option) {
    known = known || key == option->keyword;
  }
  PQconninfoFree(options);
  return known;
}

dbConnectProblem dbClassifyConnectError(const std::string& error) {
  auto says = [&](const char* text) { return error.find(text) != std::string::npos; };
  if (error.empty()) return dbConnectProblem::None;
  if (says("server too old")) return dbConnectProblem::TooOld;
  if (says("password") || says("fe_sendauth")) return dbConnectProblem::Password;
  if (says("database \"") && says("does not exist")) return dbConnectProblem::NoDatabase;
  if (says("could not connect") || says("Connection refused") || says("No such file or directory") ||
      says("could not translate host name") || says("timeout expired") || says("Network is unreachable") ||
      says("No route to host") || says("server closed the connection")) {
    return dbConnectProblem::Unreachable;
  }
  return dbConnectProblem::Other;
}
