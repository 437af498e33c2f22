// Filling the main window's list from its filters, and the "清除" button.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "customers/customer_condition.h"
#include "app/customer_list_form.h"
#include "customers/customer_rows.h"
#include "ui/standard_dialogs.h"
#include "platform/string_grid.h"
#include "platform/text.h"
#include "store/vortl_database.h"

using platform::fromUi;

namespace {
CustomerFilters filtersOf(const TCustomerListForm& form) {
  CustomerFilters filters;
  filters.categoryIndex = form.category->currentIndex();
  filters.categoryName = fromUi(form.category->currentText());
  filters.typeIndex = form.type->currentIndex();
  filters.typeName = fromUi(form.type->currentText());
  filters.name = fromUi(form.name->text());
  filters.person = fromUi(form.person->text());
  filters.telephone = fromUi(form.telephone->text());
  filters.address = fromUi(form.address->text());
  filters.fax = fromUi(form.fax->text());
  filters.email = fromUi(form.email->text());
  filters.remark = fromUi(form.remark->text());
  filters.number = fromUi(form.number->text());
  filters.website = fromUi(form.website->text());
  filters.sortIndex = form.sortBy->currentIndex();
  filters.reverse = form.reverseSort->isChecked();
  return filters;
}
}  // namespace

void TCustomerListForm::fillList() {
  const CustomerCondition condition = buildCustomerCondition(filtersOf(*this));
  queryText = condition.text;

  // Several selected rows are all unselected; a single selected row keeps
  // its mark on the same row number.
  const std::vector<int> selected = grid->selectedRows();
  const int kept = selected.size() == 1 ? selected.front() : -1;

  platform::StringTable rows = selectCustomerRows(condition);
  countPanel->setText(QStringLiteral("资料数目: ") + QString::number(rows.rowCount()));
  grid->setTable(std::move(rows));
  if (kept >= 0) grid->setRowSelected(kept, true);
  briskoDatabase().commit();
}

void TCustomerListForm::clearButtonClick() {
  category->setCurrentIndex(0);
  for (QLineEdit* box : {name, person, telephone, address, fax, email, remark, number, website})
    box->clear();
  if (askYesNo(QStringLiteral("是否设定所有客户未寄出电邮?"), this)) {
    dbCursor<Customer> customers(dbCursorForUpdate);
    if (customers.select() > 0) {
      do {
        customers->emailSent = false;
        customers.update();
      } while (customers.next());
    }
  }
  fillList();
}

void TCustomerListForm::filterReturnPressed() { fillList(); }

void TCustomerListForm::categoryChange() { fillList(); }

void TCustomerListForm::typeChange() { fillList(); }

void TCustomerListForm::sortByChange() { fillList(); }

void TCustomerListForm::reverseSortClick() { fillList(); }

void TCustomerListForm::nameChange() {
  hintPanel->setText(QStringLiteral("输入寻找条件, 然後按[Enter]键寻找"));
}
