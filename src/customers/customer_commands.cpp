#include "customers/customer_commands.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <climits>

#include "customers/customer_rows.h"
#include "customers/recycle_bin.h"
#include "ui/standard_dialogs.h"
#include "customers/customer_form.h"
#include "customers/name_lists.h"
#include "platform/modal.h"
#include "platform/string_grid.h"
#include "platform/text.h"
#include "store/vortl_database.h"

namespace {

bool isBlank(const QString& text) { return text.trimmed().isEmpty(); }

bool numberExists(vortlDatabase& database, int4 number) {
  dbCursor<Customer> cursor(dbCursorViewOnly, &database);
  dbQuery query;
  query = "id=", static_cast<int>(number);
  return cursor.select(query) > 0;
}

bool fieldValueExists(vortlDatabase& database, const char* field, const std::string& value) {
  dbCursor<Customer> cursor(dbCursorViewOnly, &database);
  return cursor.select(std::string(field) + "=" + dbQuoted(value)) > 0;
}

// Rolls back what the checks read and tells the user; the command then
// shows the editor again.
void refuse(vortlDatabase& database, const char* message, QWidget* owner) {
  database.rollback();
  showMessage(QString::fromUtf8(message), owner);
}

// The e-mail checks shared by insert and update. True when they pass.
bool emailAccepted(vortlDatabase& database, const QString& typed, QWidget* owner) {
  if (!typed.contains(QLatin1Char('@'))) {
    refuse(database, "电邮错误.", owner);
    return false;
  }
  if (fieldValueExists(database, "email", platform::fromUi(typed))) {
    refuse(database, "电邮已存在", owner);
    return false;
  }
  return true;
}

template <class T>
std::string nameOf(vortlDatabase& database, const dbReference<T>& ref) {
  if (ref.isNull()) return {};
  dbCursor<T> cursor(dbCursorViewOnly, &database);
  const T* row = cursor.at(ref);
  return row ? row->name : std::string();
}

// The customer as one row of the list, in the formats of the list fill.
std::vector<std::string> listRow(vortlDatabase& database, db_oid oid, const Customer& customer) {
  return {std::to_string(oid),     std::to_string(customer.id),
          customer.name,           customer.person,
          customer.telephone,      listedAddress(customer),
          customer.fax,            customer.email,
          customer.website,        customer.remark,
          nameOf(database, customer.category), nameOf(database, customer.type),
          sentMark(customer.emailSent)};
}

void takeMarks(const TCustomerForm& editor, CustomerCommandResult& result) {
  result.categoryChanged = editor.categoryChanged;
  result.typeChanged = editor.typeChanged;
  result.labelChanged = editor.labelChanged;
  result.categoryPosition = editor.category->currentIndex();
  result.typePosition = editor.type->currentIndex();
}

// Puts the highest number plus one into the number box. The largest 32-bit
// number has no successor: the box is left empty and the user is told.
void proposeNumber(vortlDatabase& database, TCustomerForm& editor, QWidget* owner) {
  dbCursor<Customer> cursor(dbCursorViewOnly, &database);
  if (cursor.select("order by id desc") == 0) {
    editor.cID->setText(QStringLiteral("1"));
    return;
  }
  int4 highest = cursor.get()->id;
  if (highest == INT32_MAX) {
    editor.cID->clear();
    database.commit();
    showMessage(QStringLiteral("编号已到最大数值, 请自行输入编号."), owner);
    return;
  }
  editor.cID->setText(QString::number(highest + 1));
}

// What the editor showed of a stored customer: the values the checks compare
// with and the row's version, which the save must still find.
struct StoredCustomer {
  int4 number = 0;
  std::string email, name;
  std::int64_t version = 0;
};

// Loads the customer into the editor; false when it is gone.
bool loadStored(vortlDatabase& database, const dbReference<Customer>& ref, TCustomerForm& editor,
                StoredCustomer& stored) {
  dbCursor<Customer> cursor(dbCursorViewOnly, &database);
  const Customer* row = cursor.at(ref);
  if (!row) return false;
  editor.loadCustomer(*row);
  stored = StoredCustomer{row->id, row->email, row->name, cursor.currentVersion()};
  return true;
}

}  // namespace

CustomerCommandResult insertCustomer(vortlDatabase& database, int categoryFilterIndex,
                                     QWidget* owner) {
  CustomerCommandResult result;
  TCustomerForm editor(database, owner);
  if (categoryFilterIndex > 0) editor.category->setCurrentIndex(categoryFilterIndex - 1);
  proposeNumber(database, editor, owner);
  database.commit();

  while (platform::showModal(editor) == QDialog::Accepted) {
    int4 number = 0;
    Customer record;
    if (!editor.typedNumber(number) || !editor.storeCustomer(record)) {
      refuse(database, "编号或积分不是数值.", owner);
      continue;
    }
    if (numberExists(database, number)) {
      refuse(database, "编号已存在", owner);
      continue;
    }
    if (!isBlank(editor.cEmail->text()) && !emailAccepted(database, editor.cEmail->text(), owner))
      continue;
    if (!isBlank(editor.cName->text()) && fieldValueExists(database, "name", record.name)) {
      database.rollback();
      if (!askYesNo(QStringLiteral("公司名称已存在, 插入吗?"), owner)) continue;
    }
    if (!editor.storePicture(record)) {
      refuse(database, "图案无法储存.", owner);
      continue;
    }
    // The number is checked again under the lock, in the transaction that
    // stores it: two workstations saving at once never store one number.
    if (!database.lockName("Customer.id") || numberExists(database, number)) {
      refuse(database, "编号已存在", owner);
      continue;
    }
    // The commit ends the command: when it fails (disk full, I/O error)
    // nothing is stored, and the editor comes back with what was typed.
    if (database.insert(record).isNull() || !database.commit()) {
      refuse(database, "资料储存失败.", owner);
      continue;
    }
    break;
  }
  takeMarks(editor, result);
  database.commit();
  result.refill = true;
  return result;
}

CustomerCommandResult updateCustomer(vortlDatabase& database, const std::vector<db_oid>& selected,
                                     QWidget* owner) {
  CustomerCommandResult result;
  if (selected.empty()) {
    showMessage(QStringLiteral("请先选择资料."), owner);
    return result;
  }
  const dbReference<Customer> ref(selected.front());
  TCustomerForm editor(database, owner);
  StoredCustomer stored;
  if (!loadStored(database, ref, editor, stored)) {
    database.commit();
    return result;
  }
  database.commit();
  int4& storedNumber = stored.number;
  std::string& storedEmail = stored.email;
  std::string& storedName = stored.name;

  while (platform::showModal(editor) == QDialog::Accepted) {
    int4 number = 0;
    if (!editor.typedNumber(number)) {
      refuse(database, "编号或积分不是数值.", owner);
      continue;
    }
    if (number != storedNumber && numberExists(database, number)) {
      refuse(database, "编号已存在", owner);
      continue;
    }
    QString email = editor.cEmail->text();
    if (!isBlank(email) && platform::fromUi(email) != storedEmail &&
        !emailAccepted(database, email, owner))
      continue;
    std::string name = platform::fromUi(editor.cName->text());
    if (!isBlank(editor.cName->text()) && name != storedName &&
        fieldValueExists(database, "name", name)) {
      database.rollback();
      if (!askYesNo(QStringLiteral("公司名称已存在, 更改吗?"), owner)) continue;
    }

    // A new number is checked again under the lock, in the transaction
    // that stores it.
    if (number != storedNumber && (!database.lockName("Customer.id") || numberExists(database, number))) {
      refuse(database, "编号已存在", owner);
      continue;
    }
    dbCursor<Customer> cursor(dbCursorForUpdate, &database);
    Customer* row = cursor.at(ref);
    if (!row) {
      refuse(database, "此资料已被删除.", owner);
      break;
    }
    // The row as the editor showed it: a save over another workstation's
    // change is refused.
    cursor.setCurrentVersion(stored.version);
    if (!editor.storeCustomer(*row)) {
      refuse(database, "编号或积分不是数值.", owner);
      continue;
    }
    if (!editor.storePicture(*row)) {
      refuse(database, "图案无法储存.", owner);
      continue;
    }
    if (!cursor.update()) {
      if (database.changedElsewhere()) {
        // Nothing was written: the editor shows the row as it is now.
        refuse(database, "资料已被其他用户更改, 请重新读取.", owner);
        if (!loadStored(database, ref, editor, stored)) {
          database.commit();
          showMessage(QStringLiteral("此资料已被删除."), owner);
          break;
        }
        database.commit();
        continue;
      }
      refuse(database, "资料储存失败.", owner);
      continue;
    }
    result.row = listRow(database, ref.getOid(), *row);
    if (!database.commit()) {
      result.row.clear();
      refuse(database, "资料储存失败.", owner);
      continue;
    }
    break;
  }
  takeMarks(editor, result);
  database.commit();
  return result;
}

CustomerCommandResult deleteCustomers(vortlDatabase& database,
                                      const std::vector<db_oid>& selected, QWidget* owner) {
  CustomerCommandResult result;
  if (selected.empty()) return result;
  QString question = QStringLiteral("删除") + QString::number(selected.size()) +
                     QStringLiteral("个资料吗?");
  if (!askYesNo(question, owner, StartOn::No)) return result;
  // The customers go to the recycle bin with their events, all or none.
  if (!moveCustomersToBin(database, selected, dbDateTime::current()) || !database.commit())
    refuse(database, "资料删除失败.", owner);
  result.refill = true;
  return result;
}

namespace {

// The row identifier in column 0 of a list row; 0 when there is none.
db_oid rowCustomer(const platform::StringGrid& grid, int row) {
  try {
    return std::stoll(grid.cell(row, 0));
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

std::vector<db_oid> selectedCustomers(const platform::StringGrid& grid) {
  std::vector<db_oid> oids;
  for (int row : grid.selectedRows())
    if (db_oid oid = rowCustomer(grid, row); oid > 0) oids.push_back(oid);
  return oids;
}

std::vector<db_oid> listedCustomers(const platform::StringGrid& grid) {
  std::vector<db_oid> oids;
  for (int row = 0; row < grid.rowCount(); ++row)
    if (db_oid oid = rowCustomer(grid, row); oid > 0) oids.push_back(oid);
  return oids;
}

void refreshNameFilters(const CustomerCommandResult& result, QComboBox& categoryFilter,
                        QComboBox& typeFilter, vortlDatabase& database) {
  if (result.categoryChanged) {
    QSignalBlocker quiet(categoryFilter);
    fillNameFilter(categoryFilter, NameTable::Category, database, result.categoryPosition);
  }
  if (result.typeChanged) {
    QSignalBlocker quiet(typeFilter);
    fillNameFilter(typeFilter, NameTable::Type, database, result.typePosition);
  }
  database.commit();
}

void rewriteSelectedRow(platform::StringGrid& grid, const CustomerCommandResult& result) {
  std::vector<int> rows = grid.selectedRows();
  if (result.row.empty() || rows.empty()) return;
  for (int column = 1; column < static_cast<int>(result.row.size()); ++column)
    grid.setCell(rows.front(), column, result.row[column]);
}
