// Filling the main window's list from its filters, and the "清除" button.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <cstdlib>
#include <memory>

#include "customers/customer_condition.h"
#include "app/customer_list_form.h"
#include "customers/customer_rows.h"
#include "ui/standard_dialogs.h"
#include "platform/string_grid.h"
#include "platform/text.h"
#include "platform/wait_cursor.h"
#include "store/vortl_database.h"

using platform::fromUi;

namespace {
// Enough rows for a maximised list on a large screen.
constexpr int kFirstScreenRows = 80;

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
  filterTimer->stop();
  const CustomerCondition condition = buildCustomerCondition(filtersOf(*this));
  queryText = condition.text;

  // Several selected rows are all unselected. A single selected customer
  // stays selected wherever the new order puts it, found by its row
  // identifier (its row number may now hold another customer); when the
  // fill no longer lists it, nothing is selected.
  const std::vector<int> selected = grid->selectedRows();
  const std::string kept = selected.size() == 1 ? grid->cell(selected.front(), idColumn) : std::string();

  // The row identifiers are selected now, so the count is right at once;
  // the grid reads the customers themselves in pieces, the first screen
  // before this returns.
  auto rows = std::make_unique<CustomerRowSource>(condition);
  countPanel->setText(QStringLiteral("资料数目: ") + QString::number(rows->total()));
  const int keptRow = kept.empty() ? -1 : rows->position(std::strtoll(kept.c_str(), nullptr, 10));
  grid->setRowSource(std::move(rows), kFirstScreenRows);
  if (keptRow >= 0) grid->selectRowWhenRead(keptRow);
  briskoDatabase().commit();
}

void TCustomerListForm::clearButtonClick() {
  category->setCurrentIndex(0);
  for (QLineEdit* box : {name, person, telephone, address, fax, email, remark, number, website})
    box->clear();
  const bool clearSentMarks = askYesNo(QStringLiteral("是否设定所有客户未寄出电邮?"), this, StartOn::No);
  bool saved = true;
  {
    platform::WaitCursor busy;
    // One statement for every customer, committed before the fill.
    if (clearSentMarks) {
      vortlDatabase& database = briskoDatabase();
      saved = database.setFieldOfAll<Customer>("emailSent", 0) >= 0 && database.commit();
      if (!saved) database.rollback();
    }
    fillList();
  }
  if (!saved) showMessage(QStringLiteral("资料储存失败."), this);
}

void TCustomerListForm::filterReturnPressed() { fillList(); }

void TCustomerListForm::filterEdited() { filterTimer->start(kFilterPauseMilliseconds); }

void TCustomerListForm::categoryChange() { fillList(); }

void TCustomerListForm::typeChange() { fillList(); }

void TCustomerListForm::sortByChange() { fillList(); }

void TCustomerListForm::reverseSortClick() { fillList(); }

void TCustomerListForm::nameChange() {
  hintPanel->setText(QStringLiteral("输入寻找条件, 然後按[Enter]键寻找"));
}
