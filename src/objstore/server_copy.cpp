// Copying a whole database from one engine to another, row identifiers and
// unknown columns included: the backup of a shared database as a file, the
// restore of a file into a server, and brisko-database copy.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "objstore/database.h"
#include "objstore/database_file.h"
#include "objstore/engine.h"
#include "objstore/row_codec.h"

using objstore_detail::quoteIdentifier;

namespace {

// Copies every registered table from source to target and keeps the message of the first failure
// in error. copyAll drives it, copyTable copies one table's rows, and copyBytes copies that
// table's byte arrays.
struct Copier {
  dbDatabase& source;
  dbDatabase& target;
  std::string error;

  // Appends the side's own last error when it has one, as in "cannot read orders: " followed by
  // the engine's message.
  bool fail(const std::string& what, dbDatabase& side) {
    error = what + (side.lastError().empty() ? std::string() : ": " + side.lastError());
    return false;
  }

  // The columns of `table` to copy: what the source stores, less the change
  // count; a column the target lacks (one no record class lists) is added.
  bool columnsOf(const dbTableDescriptor& table, std::vector<std::string>& columns,
                 std::vector<const dbColumn*>& known, std::vector<std::string>& inlineBytes) {
    std::vector<std::string> stored, present;
    if (!source.engine()->columnsOf(table.name(), stored) || !target.engine()->columnsOf(table.name(), present)) {
      error = "cannot read the columns of " + table.name();
      return false;
    }
    const std::set<std::string> have(present.begin(), present.end());
    // version names the change-count column, which is never copied; the target keeps its own
    // counts.
    const std::string version = source.engine()->rowVersionColumn();
    for (const std::string& name : stored) {
      // oid is always selected separately as the first column of each copy, so it is skipped here.
      if (name == "oid" || name == version) continue;
      const dbColumn* column = table.findColumn(name);
      // Byte-array columns the descriptor knows are not copied with the rows; copyBytes moves them
      // into the side table.
      if (column && column->kind == dbFieldKind::Bytes) {
        // A byte array still inside the source's rows goes to the side table.
        inlineBytes.push_back(name);
        continue;
      }
      if (!have.count(name)) {
        // Kept as bytes: the target does not know what it means either.
        const std::string type = target.engine()->columnDeclaration(dbFieldKind::Bytes);
        // Only the part of the declaration before its first space becomes the new column's type.
        const std::string declaration = type.substr(0, type.find(' '));
        if (!target.engine()->execute("ALTER TABLE " + quoteIdentifier(table.name()) + " ADD COLUMN " +
                                      quoteIdentifier(name) + " " + declaration)) {
          error = target.engine()->lastError();
          return false;
        }
      }
      columns.push_back(name);
      // known runs parallel to columns. It is null where no stored dbColumn describes the column,
      // and copyTable then copies that column as bytes.
      known.push_back(column && column->isStored() ? column : nullptr);
    }
    return true;
  }

  bool copyTable(const dbTableDescriptor& table, long long& rows) {
    std::vector<std::string> columns, inlineBytes;
    std::vector<const dbColumn*> known;
    if (!columnsOf(table, columns, known, inlineBytes)) return false;
    // oid is parameter 1 and copy column i is parameter i+2: columns a and b give the list oid,
    // "a", "b" and the places ?1, ?2, ?3.
    std::string list = "oid", places = "?1";
    for (std::size_t i = 0; i < columns.size(); ++i) {
      list += ", " + quoteIdentifier(columns[i]);
      places += ", ?" + std::to_string(i + 2);
    }
    std::unique_ptr<dbStatement> read =
        source.engine()->prepare("SELECT " + list + " FROM " + quoteIdentifier(table.name()) + " ORDER BY oid");
    std::unique_ptr<dbStatement> write = target.engine()->prepare("INSERT INTO " + quoteIdentifier(table.name()) +
                                                                  " (" + list + ") VALUES (" + places + ")");
    if (!read) return fail("cannot read " + table.name(), source);
    if (!write) {
      error = "cannot write " + table.name() + ": " + target.engine()->lastError();
      return false;
    }
    rows = 0;
    dbStatement::Step step;
    while ((step = read->step()) == dbStatement::Step::Row) {
      write->bindInteger(1, read->columnInteger(0));
      for (std::size_t i = 0; i < columns.size(); ++i) {
        // Result column 0 is oid, so copy column i is read at i+1 and bound at i+2.
        const int in = static_cast<int>(i + 1), out = static_cast<int>(i + 2);
        // A NULL is copied as NULL whatever the kind, so a null reference stays null.
        if (read->columnIsNull(in)) {
          write->bindNull(out);
          continue;
        }
        const dbFieldKind kind = known[i] ? known[i]->kind : dbFieldKind::Bytes;
        switch (kind) {
          case dbFieldKind::Real8: write->bindReal(out, read->columnReal(in)); break;
          case dbFieldKind::String: write->bindText(out, read->columnBytes(in)); break;
          case dbFieldKind::Bytes: {
            const std::string_view bytes = read->columnBytes(in);
            write->bindBytes(out, bytes.data(), bytes.size());
            break;
          }
          // The remaining kinds, such as Bool, the integer kinds and Reference, are copied as
          // 64-bit integers.
          default: write->bindInteger(out, read->columnInteger(in)); break;
        }
      }
      if (write->step() != dbStatement::Step::Done) {
        error = "cannot write " + table.name() + ": " + target.engine()->lastError();
        return false;
      }
      // reset readies the same prepared INSERT for the next row.
      write->reset();
      ++rows;
    }
    // The loop also ends on an error step; only Done means every row was read.
    if (step != dbStatement::Step::Done) {
      error = "cannot read " + table.name() + ": " + source.engine()->lastError();
      return false;
    }
    // The next row identifier follows the highest copied one.
    if (rows > 0 && std::string(target.engine()->name()) == "postgresql" &&
        !target.engine()->execute("SELECT setval(pg_get_serial_sequence('" + quoteIdentifier(table.name()) +
                                  "', 'oid'), (SELECT max(oid) FROM " + quoteIdentifier(table.name()) + "))")) {
      error = target.engine()->lastError();
      return false;
    }
    // Byte arrays are copied only after all of the table's rows are in.
    return copyBytes(table, inlineBytes);
  }

  // The table's byte arrays: those still inline in the source, then the
  // source's side rows (which win, as they do when read).
  bool copyBytes(const dbTableDescriptor& table, const std::vector<std::string>& inlineBytes) {
    // A table with no stored byte-array column has no side table to copy.
    if (!objstore_detail::hasBytes(table)) return true;
    const std::string side = quoteIdentifier(objstore_detail::bytesTableName(table.name()));
    std::vector<std::string> sideColumns;
    if (!source.engine()->columnsOf(objstore_detail::bytesTableName(table.name()), sideColumns)) {
      return fail("cannot read " + side, source);
    }
    std::vector<std::string> reads;
    for (const std::string& column : inlineBytes) {
      const std::string name = quoteIdentifier(column);
      // Each inline read binds the column's name as parameter 1, which yields rows of (oid, field,
      // bytes) shaped like the side table. The byte-length test skips empty arrays, which the side
      // table never holds.
      reads.push_back("SELECT oid, " + source.engine()->parameter(1, dbEngine::ValueKind::Text) + ", " + name +
                      " FROM " + quoteIdentifier(table.name()) + " WHERE " + source.engine()->byteLength(name) +
                      " > 0 ORDER BY oid");
    }
    // When the source lists no columns for its side table, only the inline reads run.
    if (!sideColumns.empty()) reads.push_back("SELECT oid, field, bytes FROM " + side + " ORDER BY oid, field");
    // The upsert lets a side row replace an inline value read earlier for the same oid and field,
    // because side rows are read last.
    std::unique_ptr<dbStatement> write = target.engine()->prepare(
        "INSERT INTO " + side + " (oid, field, bytes) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (oid, field) DO UPDATE SET bytes = excluded.bytes");
    if (!write) {
      error = "cannot write " + side + ": " + target.engine()->lastError();
      return false;
    }
    for (std::size_t i = 0; i < reads.size(); ++i) {
      std::unique_ptr<dbStatement> read = source.engine()->prepare(reads[i]);
      if (!read) return fail("cannot read " + table.name(), source);
      // Only the first inlineBytes.size() reads are inline ones that need the field name bound;
      // the side-table read, if there is one, comes last.
      if (i < inlineBytes.size()) read->bindText(1, inlineBytes[i]);
      dbStatement::Step step;
      while ((step = read->step()) == dbStatement::Step::Row) {
        write->bindInteger(1, read->columnInteger(0));
        write->bindText(2, read->columnBytes(1));
        const std::string_view bytes = read->columnBytes(2);
        write->bindBytes(3, bytes.data(), bytes.size());
        if (write->step() != dbStatement::Step::Done) {
          error = "cannot write " + side + ": " + target.engine()->lastError();
          return false;
        }
        write->reset();
      }
      if (step != dbStatement::Step::Done) {
        error = "cannot read " + side + ": " + source.engine()->lastError();
        return false;
      }
    }
    return true;
  }

  // Every table, read in one consistent state of the source.
  bool copyAll(std::vector<dbTableCount>& counts) {
    // counts grows one table at a time, so after a failure it lists only the tables finished
    // before it.
    counts.clear();
    // The source's snapshot begins here; the target's transaction is the
    // caller's, so that what it did before (a restore's deletes) and the
    // copy commit together.
    source.commit();
    if (!source.beginAccess() || !target.beginAccess()) return fail("cannot begin", source);
    // On PostgreSQL the source transaction is made repeatable-read and read-only, so every table
    // is read from the same snapshot.
    if (std::string(source.engine()->name()) == "postgresql" &&
        !source.engine()->execute("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY")) {
      error = source.engine()->lastError();
      return false;
    }
    // Tables are copied in dbRegisteredTables order; a failure stops the copy at that table.
    for (const dbTableDescriptor* table : dbRegisteredTables()) {
      long long rows = 0;
      if (!copyTable(*table, rows)) return false;
      counts.push_back({table->name(), rows});
    }
    return true;
  }
};

// Refuses a target in which any registered table already has rows, and names the first such table.
bool emptyDatabase(dbDatabase& database, std::string& error) {
  for (const dbTableDescriptor* table : dbRegisteredTables()) {
    dbStatement* count = database.prepare("SELECT count(*) FROM " + quoteIdentifier(table->name()));
    if (!count || count->step() != dbStatement::Step::Row) {
      error = database.lastError();
      return false;
    }
    const long long rows = count->columnInteger(0);
    // The statement is reset after its count is read, so it can be stepped again.
    count->reset();
    if (rows > 0) {
      error = "the target is not empty: " + table->name() + " has rows";
      return false;
    }
  }
  return true;
}

// True when stat succeeds on the path, that is, when something exists there.
bool exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

}  // namespace

namespace objstore_detail {

bool copyServerToFile(dbDatabase& database, const std::string& copyPath) {
  // The backup file is opened as an ordinary database and serves as the copy's target.
  dbDatabase copy;
  copy.setWorkstation("backup");
  if (!copy.open("Backup", copyPath)) return false;
  Copier copier{database, copy, {}};
  std::vector<dbTableCount> counts;
  // The copy commits only if every table was copied.
  const bool copied = copier.copyAll(counts) && copy.commit();
  // The server database is committed either way, which ends the read transaction copyAll began on
  // it.
  database.commit();
  if (!copied) std::fprintf(stderr, "objstore: %s\n", copier.error.c_str());
  copy.close();
  return copied;
}

}  // namespace objstore_detail

bool dbCopyDatabase(const std::string& sourceLocation, const std::string& targetLocation,
                    std::vector<dbTableCount>& counts, std::string& error) {
  // Whether the target is a new file is settled before it is opened. A failed copy therefore
  // deletes the file and its "-journal" companion only when nothing existed at that path before.
  const bool newFile = !dbIsConnectionString(targetLocation) && !exists(targetLocation);
  dbDatabase source, target;
  source.setWorkstation("brisko-database copy source");
  target.setWorkstation("brisko-database copy target");
  if (!dbIsConnectionString(sourceLocation) && !exists(sourceLocation)) {
    error = "no such database: " + sourceLocation;
    return false;
  }
  bool copied = false;
  if (!source.open("Source", sourceLocation)) {
    error = "cannot open the source: " + source.lastError();
  } else if (!target.open("Target", targetLocation)) {
    error = "cannot open the target: " + target.lastError();
  } else if (source.getNumberOfAttachedProcesses() > 1 || target.getNumberOfAttachedProcesses() > 1) {
    error = "the database is open in another process";
  } else if (emptyDatabase(target, error)) {
    Copier copier{source, target, {}};
    copied = copier.copyAll(counts);
    if (!copied) error = copier.error;
    // Success also needs the target's commit; if nothing set error before, it falls back to the
    // target's last error.
    copied = copied && target.commit();
    if (!copied && error.empty()) error = target.lastError();
  }
  // A rollback drops whatever part of the copy reached the target.
  if (!copied && target.isOpen()) target.rollback();
  source.close();
  target.close();
  if (!copied && newFile) {
    ::unlink(targetLocation.c_str());
    ::unlink((targetLocation + "-journal").c_str());
  }
  return copied;
}

// Replaces every registered table of database with the contents of file inside one transaction.
// The steps are: record the change counts, delete, copy, raise the counts, announce, then commit.
// Any failure rolls back the whole transaction.
bool dbReplaceFromFile(dbDatabase& database, const std::string& file, std::string& error) {
  dbDatabase restored;
  restored.setWorkstation("restore");
  if (!restored.open("Restored", file)) {
    error = "cannot open " + file + ": " + restored.lastError();
    return false;
  }
  database.commit();
  bool done = database.beginAccess();
  // Restored rows keep their identifiers, so their change counts must be
  // past every count the tables held: a window that still shows a row read
  // before the restore then cannot write over its restored copy.
  const std::string version = database.engine()->rowVersionColumn();
  // highest holds each table's largest change count, read before the deletes remove the rows it
  // comes from.
  std::map<std::string, std::int64_t> highest;
  for (const dbTableDescriptor* table : dbRegisteredTables()) {
    if (!done || version.empty()) break;
    std::unique_ptr<dbStatement> read = database.engine()->prepare(
        "SELECT max(" + quoteIdentifier(version) + ") FROM " + quoteIdentifier(table->name()));
    done = read && read->step() == dbStatement::Step::Row;
    if (done) highest[table->name()] = read->columnInteger(0);
    if (!done) error = database.engine()->lastError();
  }
  // Each table and its side table are emptied within the restore's transaction, so after a failure
  // the rollback brings the old rows back.
  for (const dbTableDescriptor* table : dbRegisteredTables()) {
    if (!done) break;
    done = database.engine()->execute("DELETE FROM " + quoteIdentifier(table->name()));
    if (done && objstore_detail::hasBytes(*table)) {
      done = database.engine()->execute("DELETE FROM " +
                                        quoteIdentifier(objstore_detail::bytesTableName(table->name())));
    }
    if (!done) error = database.engine()->lastError();
  }
  std::vector<dbTableCount> counts;
  if (done) {
    Copier copier{restored, database, {}};
    // copyAll begins the restored file's snapshot; database stays in the transaction begun above.
    done = copier.copyAll(counts);
    if (!done) error = copier.error;
  }
  // Every row of a table is set to that table's old highest count plus one: a table whose counts
  // reached 41 has all its rows set to 42.
  for (const auto& [table, count] : highest) {
    if (!done) break;
    done = database.engine()->execute("UPDATE " + quoteIdentifier(table) + " SET " + quoteIdentifier(version) + " = " +
                                      std::to_string(count + 1));
    if (!done) error = database.engine()->lastError();
  }
  // The change is announced under "*" before commit; a failed announce fails the whole restore.
  if (done && !database.engine()->announce("*")) {
    done = false;
    error = database.engine()->lastError();
  }
  // Commit happens only when every step succeeded. Otherwise error falls back to the database's
  // last error and the rollback undoes the deletes and copied rows together.
  done = done && database.commit();
  if (!done) {
    if (error.empty()) error = database.lastError();
    database.rollback();
  }
  restored.close();
  return done;
}
