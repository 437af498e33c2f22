/*
 * Carries out the envelope command. printEnvelopes branches on the selection: one customer opens
 * the envelope window and stores the layout chosen when it closes; several customers ask a
 * question and then either print one envelope each through an unshown form in a single print run,
 * or print address labels. Each customer read through showCustomer is committed straight away, so
 * no read stays open while a window is shown.
 */
#include "envelopes/envelope_commands.h"

#include "envelopes/label_printing.h"

#include <QComboBox>

#include "envelopes/envelope_form.h"
#include "platform/modal.h"
#include "store/vortl_database.h"
#include "ui/standard_dialogs.h"
#include "ui/yes_no_cancel_form.h"

namespace {

// Shows the customer `oid` in the window and gives its remembered layout;
// false when the customer no longer exists.
bool showCustomer(vortlDatabase& database, db_oid oid, TEnvelopeForm& form,
                  dbReference<EnvelopeSetup>* remembered = nullptr) {
  vortlCursor<Customer> cursor(&database);
  const Customer* customer = cursor.at(dbReference<Customer>(oid));
  if (customer) {
    form.showCustomer(*customer);
    if (remembered) *remembered = customer->envelopeSetup;
  }
  // The commit runs whether or not the customer exists.
  database.commit();
  return customer != nullptr;
}

void envelopeForOne(vortlDatabase& database, db_oid oid, QWidget* owner) {
  TEnvelopeForm form(database, owner);
  dbReference<EnvelopeSetup> remembered;
  if (!showCustomer(database, oid, form, &remembered)) return;
  // Only a non-null remembered layout changes the selection; otherwise the form keeps the
  // selection it had after loading its layouts.
  if (remembered) form.category->setCurrentIndex(form.indexOfLayout(remembered));
  // Called directly, so the layout at the current index is loaded whether or not the index
  // changed.
  form.categoryChange();
  platform::showModal(form);

  // The layout chosen when the window closed is the customer's from now on.
  dbReference<EnvelopeSetup> chosen = form.layoutAt(form.category->currentIndex());
  // The customer is read again after the modal window closes, for update this time.
  vortlCursor<Customer> cursor(&database, dbCursorForUpdate);
  Customer* customer = cursor.at(dbReference<Customer>(oid));
  // A customer removed while the window was open is skipped; the read is committed and nothing is
  // stored.
  if (!customer) {
    database.commit();
    return;
  }
  customer->envelopeSetup = chosen;
  // Either failure rolls back the layout change and reports "资料储存失败.".
  if (!cursor.update() || !database.commit()) {
    database.rollback();
    showMessage(QStringLiteral("资料储存失败."), owner);
  }
}

// One envelope per customer with the first layout, in one print job.
void envelopesForEach(vortlDatabase& database, const std::vector<db_oid>& selected, QWidget* owner) {
  TEnvelopeForm form(database, owner);
  // When the print run cannot begin, nothing is printed and the form is never shown.
  if (!form.beginPrintRun()) return;
  for (db_oid oid : selected) {
    // showCustomer fills in the name, address and contact fields of the current layout, so each
    // printActionExecute prints one envelope for that customer; rows that are no longer customers
    // are skipped.
    if (showCustomer(database, oid, form)) form.printActionExecute();
  }
  // This closes the run opened by beginPrintRun, after the last customer.
  form.endPrintRun();
}

}  // namespace

void printEnvelopes(vortlDatabase& database, const std::vector<db_oid>& selected, QWidget* owner,
                    const std::vector<db_oid>& listed) {
  if (selected.empty()) {
    showMessage(QStringLiteral("请先选择资料."), owner);
    return;
  }
  if (selected.size() == 1) {
    envelopeForOne(database, selected.front(), owner);
    return;
  }
  TYesNoCancelForm question(owner);
  question.setMessage(QStringLiteral("请选择一张列印一个或多个:"));
  question.setYesCaption(QStringLiteral("一个"));
  question.setNoCaption(QStringLiteral("多个"));
  // Yes is the "一个" button and No is the "多个" button; any other result, such as cancelling or
  // closing, does nothing.
  switch (platform::showModal(question)) {
    case TYesNoCancelForm::Yes:
      envelopesForEach(database, selected, owner);
      break;
    case TYesNoCancelForm::No:
      printAddressLabels(database, selected, owner, listed);
      break;
    default:
      break;
  }
}

void printAddressLabels(vortlDatabase& database, const std::vector<db_oid>& selected, QWidget* owner,
                        const std::vector<db_oid>& listed) {
  // The labels are printed for `selected`, with `listed` passed on for the label window's "列印所有".
  printCustomerLabels(database, selected, listed, owner);
}
