#include "mailing/mail_templates.h"

#include "store/vortl_database.h"

std::vector<std::string> mailTemplateNames(vortlDatabase& database) {
  std::vector<std::string> names;
  dbCursor<Mail> cursor(dbCursorViewOnly, &database);
  for (Mail* mail = cursor.select() > 0 ? cursor.get() : nullptr; mail; mail = cursor.next()) {
    names.push_back(mail->name);
  }
  return names;
}

bool readMailTemplate(vortlDatabase& database, int position, Mail& mail) {
  dbCursor<Mail> cursor(dbCursorViewOnly, &database);
  if (position < 0 || cursor.select() <= position || !cursor.gotoPosition(position)) return false;
  mail = *cursor.get();
  return true;
}

bool insertMailTemplate(vortlDatabase& database, const Mail& mail) {
  return database.insert(mail).getOid() != 0;
}

bool removeMailTemplate(vortlDatabase& database, int position) {
  dbCursor<Mail> cursor(dbCursorForUpdate, &database);
  if (position < 0 || cursor.select() <= position || !cursor.gotoPosition(position)) return false;
  return cursor.remove();
}

bool updateMailTemplate(vortlDatabase& database, int position, const Mail& mail) {
  dbCursor<Mail> cursor(dbCursorForUpdate, &database);
  if (position < 0 || cursor.select() <= position || !cursor.gotoPosition(position)) return false;
  *cursor.get() = mail;
  return cursor.update();
}
