#include "access/password_commands.h"

#include <QLineEdit>

#include "access/login_form.h"
#include "access/password_form.h"
#include "access/password_hash.h"
#include "ui/standard_dialogs.h"
#include "platform/modal.h"
#include "platform/text.h"
#include "store/vortl_database.h"

namespace {

// The stored password, "" when none is set or there is no Config row.
// False when it cannot be read (a damaged file, an I/O error): that is never
// taken for "no password".
bool readStoredPassword(vortlDatabase& database, std::string& password) {
  dbCursor<Config> cursor(dbCursorViewOnly, &database);
  const int rows = cursor.select();
  if (cursor.selectFailed()) return false;
  password = rows > 0 ? cursor.get()->password : std::string();
  return true;
}

}  // namespace

// Neither commits nor rolls back: start-up decides what becomes of its
// transaction, and a login given up writes nothing.
bool runLogin(vortlDatabase& database, QWidget* owner) {
  std::string stored;
  if (!readStoredPassword(database, stored)) {
    showMessage(QStringLiteral("无法读取密码, 系统不能启动."), owner);
    return false;
  }
  if (stored.empty()) return true;
  TLoginForm form(owner);
  while (platform::showModal(form) == QDialog::Accepted) {
    if (passwordMatches(platform::fromUi(form.password->text()), stored)) return true;
    showMessage(QStringLiteral("密碼錯誤."), owner);
  }
  return false;
}

void changePassword(vortlDatabase& database, QWidget* owner) {
  TPasswordForm form(owner);
  {
    dbCursor<Config> cursor(dbCursorViewOnly, &database);
    bool found = cursor.select() > 0;
    if (found) form.setCurrentPassword(cursor.get()->password);
    database.commit();
    if (!found) return;
  }
  if (platform::showModal(form) != QDialog::Accepted) return;

  const std::string& typed = form.newPassword();
  std::string stored = typed.empty() ? std::string() : hashPassword(typed);
  dbCursor<Config> cursor(dbCursorForUpdate, &database);
  bool saved = cursor.select() > 0;
  if (saved) {
    cursor.get()->password = stored;
    saved = cursor.update();
  }
  if (!saved || !database.commit()) {
    database.rollback();
    showMessage(QStringLiteral("资料储存失败."), owner);
  }
}
