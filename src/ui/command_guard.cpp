/*
 * Runs a UI command inside a catch-all. An escaping exception is logged to standard error, the
 * database's open work is rolled back, and a message built by failureMessage is shown over the
 * owner.
 */
#include "ui/command_guard.h"

#include <cstdio>

#include "ui/standard_dialogs.h"
#include "platform/text.h"
#include "store/vortl_database.h"

namespace {
// Skipped when the database is not open, so a failure before connecting never calls rollback.
void rollBackOpenWork() {
  vortlDatabase& database = briskoDatabase();
  if (database.isOpen()) database.rollback();
}
}  // namespace

QString failureMessage(const std::exception& error) {
  const std::string what = error.what();
  // Our own messages are UTF-8; a message built from record text may hold
  // the program's narrow bytes.
  QString text = platform::isValidUtf8(what) ? QString::fromUtf8(what) : platform::toUi(what);
  if (text.isEmpty()) text = QStringLiteral("未知错误");
  return QStringLiteral("操作失败: ") + text;
}

bool runGuarded(QWidget* owner, const std::function<void()>& command) {
  try {
    command();
    return true;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "brisko: command failed: %s\n", error.what());
    rollBackOpenWork();
    showMessage(failureMessage(error), owner);
  } catch (...) {
    std::fprintf(stderr, "brisko: command failed\n");
    rollBackOpenWork();
    showMessage(QStringLiteral("操作失败."), owner);
  }
  return false;
}
