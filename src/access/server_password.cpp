/*
 * Opens the program's database once. While the open fails with a request for a password, it asks
 * for one in a single form reused for every try. A kept password that did not lead to a successful
 * open is cleared.
 */
#include "access/server_password.h"

#include <QLineEdit>

#include "access/server_password_form.h"
#include "platform/modal.h"
#include "store/database_setting.h"

namespace {
constexpr int kPasswordTries = 3;
}

BriskoOpenStatus openBriskoDatabaseAskingPassword(QWidget* owner, bool& cancelled) {
  cancelled = false;
  BriskoOpenStatus status = openBriskoDatabase();
  TServerPasswordForm form(owner);
  // The loop stops on success, on a failure that does not want a password, on cancel, or after
  // three tries.
  for (int tries = 0; tries < kPasswordTries && status == BriskoOpenStatus::OpenError &&
                      briskoOpenWantsPassword();
       ++tries) {
    if (tries > 0) form.showRefused();
    if (platform::showModal(form) != QDialog::Accepted) {
      cancelled = true;
      break;
    }
    // libpq sends the password's bytes as typed: UTF-8, as the server's
    // own tools take it.
    setBriskoDatabasePassword(form.password->text().toStdString());
    // Empties the box so the next showing starts blank.
    form.password->clear();
    status = openBriskoDatabase();
  }
  // A failed or cancelled open leaves no password set for later opens.
  if (status != BriskoOpenStatus::Ok) setBriskoDatabasePassword(std::string());
  return status;
}
