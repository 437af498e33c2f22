/*
 * Lists, reads, inserts, removes and overwrites Mail template rows, each write naming the row
 * version the caller read, so the database can refuse a write over a change made elsewhere. The
 * helper finish ends each remove or update: it commits a write that succeeded and rolls back
 * anything else. It also tells a version conflict apart from any other failure.
 */
#include "mailing/mail_templates.h"

#include "store/vortl_database.h"

namespace {

// Commits a write that went through; rolls back anything else.
RowWrite finish(vortlDatabase& database, bool written) {
  if (written && database.commit()) return RowWrite::Written;
  // A commit that fails counts as Failed, not ChangedElsewhere, because the database is asked
  // about a change elsewhere only when the write itself was refused.
  const bool elsewhere = !written && database.changedElsewhere();
  database.rollback();
  return elsewhere ? RowWrite::ChangedElsewhere : RowWrite::Failed;
}

}  // namespace

std::vector<ListedTemplate> listMailTemplates(vortlDatabase& database) {
  std::vector<ListedTemplate> listed;
  dbCursor<Mail> cursor(dbCursorViewOnly, &database);
  // The first row comes from select() and the rest from next() until it yields null, so an empty
  // table gives an empty list.
  for (Mail* mail = cursor.select() > 0 ? cursor.get() : nullptr; mail; mail = cursor.next()) {
    listed.push_back({cursor.currentOid(), cursor.currentVersion(), mail->name});
  }
  return listed;
}

bool readMailTemplate(vortlDatabase& database, db_oid row, Mail& mail, std::int64_t& version) {
  dbCursor<Mail> cursor(dbCursorViewOnly, &database);
  // Row 0 is never looked up and reads as no template.
  const Mail* stored = row ? cursor.at(dbReference<Mail>(row)) : nullptr;
  if (!stored) return false;
  mail = *stored;
  version = cursor.currentVersion();
  return true;
}

db_oid insertMailTemplate(vortlDatabase& database, const Mail& mail) {
  return database.insert(mail).getOid();
}

RowWrite removeMailTemplate(vortlDatabase& database, db_oid row, std::int64_t version) {
  dbCursor<Mail> cursor(dbCursorForUpdate, &database);
  // A row that is 0 or no longer found is reported as ChangedElsewhere, and the open transaction
  // is rolled back.
  if (!row || !cursor.at(dbReference<Mail>(row))) {
    database.rollback();
    return RowWrite::ChangedElsewhere;
  }
  // Naming the version read earlier lets the remove be refused when the row changed since then.
  cursor.setCurrentVersion(version);
  return finish(database, cursor.remove());
}

RowWrite updateMailTemplate(vortlDatabase& database, db_oid row, std::int64_t& version, const Mail& mail) {
  dbCursor<Mail> cursor(dbCursorForUpdate, &database);
  Mail* stored = row ? cursor.at(dbReference<Mail>(row)) : nullptr;
  if (!stored) {
    database.rollback();
    return RowWrite::ChangedElsewhere;
  }
  cursor.setCurrentVersion(version);
  *stored = mail;
  const RowWrite result = finish(database, cursor.update());
  // The caller's version moves only on Written, so after a refusal it still names the version the
  // window last read.
  if (result == RowWrite::Written) version = cursor.currentVersion();
  return result;
}
