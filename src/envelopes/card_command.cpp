/*
 * Shows the card picture of the first selected customer. It reads that customer's stored JPEG
 * bytes through a view-only cursor and commits, then decodes the bytes and opens TCardForm modally
 * with the picture. When there is no selection, no card or an unreadable card, it shows a message
 * and returns instead.
 */
#include "envelopes/card_command.h"

#include "envelopes/card_form.h"
#include "platform/jpeg.h"
#include "platform/modal.h"
#include "store/vortl_database.h"
#include "ui/standard_dialogs.h"

#include <QImage>
#include <string>

void showCustomerCard(vortlDatabase& database, const std::vector<db_oid>& selected, QWidget* owner) {
  if (selected.empty()) {
    showMessage(QStringLiteral("请先选择资料."), owner);
    return;
  }
  std::string jpeg;
  {
    dbCursor<Customer> cursor(dbCursorViewOnly, &database);
    // A selected row that is no longer a customer leaves jpeg empty, so it ends with the no-card
    // message.
    if (const Customer* customer = cursor.at(dbReference<Customer>(selected.front())))
      jpeg = dbBytesToString(customer->card);
  }
  // The commit runs whether or not the customer was found, and before any message box or window
  // opens.
  database.commit();
  if (jpeg.empty()) {
    showMessage(QStringLiteral("选择客户没有咭片."), owner);
    return;
  }
  QImage picture;
  if (!platform::decodeJpeg(jpeg, picture)) {
    showMessage(QStringLiteral("咭片图案无法读取."), owner);
    return;
  }
  TCardForm card(database.rootPath(), owner);
  card.setPicture(picture);
  platform::showModal(card);
}
