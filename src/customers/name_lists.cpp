/*
 * Keeps the category and customer-type tables and the combo boxes that list them in step. Every
 * lookup opens a new cursor sorted by name, so a list index equals a row's position in that order,
 * and positions are how rows pass between widget and table. The add, rename and delete commands
 * ask the user, change the table, then either commit or roll back and report the failure, and
 * refill the list from the table.
 */
#include "customers/name_lists.h"

#include <QComboBox>
#include <QString>
#include <vector>

#include "ui/standard_dialogs.h"
#include "platform/text.h"
#include "store/vortl_database.h"

namespace {

// Every cursor here selects in this order, and list indexes depend on it.
const char* const nameOrder = "order by name";

// The texts that tell the two tables apart.
struct Texts {
  const char* prompt;
  const char* questionHead;
  const char* inUse;
  const char* customerField;  // Customer's reference to the table
};

const Texts& textsOf(NameTable table) {
  // The last field opens the Customer query that finds the customers using a row.
  static const Texts category{"请输入类别: ", "删除类别'", "还有客户使用这类别.", "category="};
  static const Texts type{"请输入种类: ", "删除种类'", "还有客户使用这种类.", "type="};
  return table == NameTable::Category ? category : type;
}

template <class T>
std::vector<std::string> namesInOrder(vortlDatabase& database) {
  vortlCursor<T> cursor(dbCursorViewOnly, &database);
  std::vector<std::string> names;
  if (cursor.select(nameOrder) > 0) {
    // The do-while is safe because a count above 0 means there is a current row.
    do names.push_back(cursor.get()->name);
    while (cursor.gotoNext());
  }
  return names;
}

std::vector<std::string> namesOf(NameTable table, vortlDatabase& database) {
  return table == NameTable::Category ? namesInOrder<Category>(database)
                                      : namesInOrder<CustomerType>(database);
}

template <class T>
db_oid rowAt(vortlDatabase& database, int position) {
  vortlCursor<T> cursor(dbCursorViewOnly, &database);
  // Negative positions and positions at or past the row count give 0; for example, position 3 of 3
  // rows.
  if (position < 0 || cursor.select(nameOrder) <= position) return 0;
  return cursor.atPosition(position) ? cursor.currentOid() : 0;
}

template <class T>
int positionOf(vortlDatabase& database, db_oid row) {
  vortlCursor<T> cursor(dbCursorViewOnly, &database);
  cursor.select(nameOrder);
  // -1 when the row is no longer in the table.
  return cursor.seek(dbReference<T>(row)) ? cursor.getPosition() : -1;
}

// Refills the list and selects the row `row` (nothing for 0).
void refill(QComboBox& list, NameTable table, vortlDatabase& database, db_oid row) {
  fillNameList(list, table, database);
  // With row 0, the selection stays at the -1 that fillNameList left.
  if (row) list.setCurrentIndex(positionOfName(table, database, row));
}

template <class T>
db_oid insertNamed(vortlDatabase& database, const std::string& name) {
  T record;
  record.name = name;
  // addName treats an oid of 0 as a failed insert.
  return database.insert(record).getOid();
}

template <class T>
bool renameAt(vortlDatabase& database, int position, const std::string& name, db_oid& row) {
  vortlCursor<T> cursor(dbCursorForUpdate, &database);
  cursor.select(nameOrder);
  // `position` comes from the list's index; this fails if the table no longer has a row there.
  if (!cursor.atPosition(position)) return false;
  cursor.get()->name = name;
  // The oid is handed back so the renamed row can be selected again after re-sorting by name has
  // moved it.
  row = cursor.currentOid();
  return cursor.update();
}

// Removes the row at `position` unless a customer uses it. Returns false
// with `inUse` set when it is used.
template <class T>
bool removeUnused(vortlDatabase& database, const char* customerField, int position,
                  bool& inUse) {
  vortlCursor<T> cursor(dbCursorForUpdate, &database);
  cursor.select(nameOrder);
  if (!cursor.atPosition(position)) return false;
  dbCursor<Customer> customers(dbCursorViewOnly, &database);
  dbQuery query;
  // Builds a query such as "category=" followed by the row's id, which matches the customers that
  // reference it.
  query = customerField, cursor.currentId();
  inUse = customers.select(query) > 0;
  // remove runs only when no customer matched.
  return !inUse && cursor.remove();
}

}  // namespace

int fillNameList(QComboBox& list, NameTable table, vortlDatabase& database) {
  list.clear();
  for (const std::string& name : namesOf(table, database)) list.addItem(platform::toUi(name));
  // No item is selected after filling.
  list.setCurrentIndex(-1);
  return list.count();
}

void fillNameFilter(QComboBox& filter, NameTable table, vortlDatabase& database, int position) {
  filter.clear();
  filter.addItem(QStringLiteral("所有"));
  for (const std::string& name : namesOf(table, database)) filter.addItem(platform::toUi(name));
  // Item 0 is "所有", so position p selects item p+1. A position past the end falls back to "所有":
  // with 2 names, position 5 gives 6, which is not below 3, so index 0; position -1 also gives
  // index 0.
  filter.setCurrentIndex(position + 1 < filter.count() ? position + 1 : 0);
}

db_oid nameAt(NameTable table, vortlDatabase& database, int position) {
  return table == NameTable::Category ? rowAt<Category>(database, position)
                                      : rowAt<CustomerType>(database, position);
}

int positionOfName(NameTable table, vortlDatabase& database, db_oid row) {
  return table == NameTable::Category ? positionOf<Category>(database, row)
                                      : positionOf<CustomerType>(database, row);
}

bool addName(QComboBox& list, NameTable table, vortlDatabase& database, QWidget* owner) {
  QString text;
  if (!inputText(QString::fromUtf8(textsOf(table).prompt), text, owner, false)) return false;
  std::string name = platform::fromUi(text);
  db_oid row = table == NameTable::Category ? insertNamed<Category>(database, name)
                                            : insertNamed<CustomerType>(database, name);
  // When the insert or the commit fails, the rollback undoes the insert.
  if (!row || !database.commit()) {
    database.rollback();
    showMessage(QStringLiteral("资料储存失败."), owner);
    return false;
  }
  // Reads the table again, so the new name appears in its sorted place and is selected.
  refill(list, table, database, row);
  database.commit();
  return true;
}

bool deleteName(QComboBox& list, NameTable table, vortlDatabase& database, QWidget* owner) {
  int position = list.currentIndex();
  // With nothing selected there is nothing to delete.
  if (position < 0) return false;
  const Texts& texts = textsOf(table);
  QString question = QString::fromUtf8(texts.questionHead) + list.currentText() +
                     QStringLiteral("'吗?");
  // The question starts on "No".
  if (!askYesNo(question, owner, StartOn::No)) return false;
  bool inUse = false;
  bool removed = table == NameTable::Category
                     ? removeUnused<Category>(database, texts.customerField, position, inUse)
                     : removeUnused<CustomerType>(database, texts.customerField, position, inUse);
  if (!removed || !database.commit()) {
    database.rollback();
    // `inUse` picks the message: a used row is refused with the table's own text, and any other
    // failure reports that storing failed.
    showMessage(inUse ? QString::fromUtf8(texts.inUse) : QStringLiteral("资料储存失败."), owner);
    return false;
  }
  // The list is refilled with no selection, since the deleted row is gone.
  fillNameList(list, table, database);
  database.commit();
  return true;
}

bool renameName(QComboBox& list, NameTable table, vortlDatabase& database, QWidget* owner) {
  int position = list.currentIndex();
  if (position < 0) return false;
  // The prompt starts with the current name.
  QString text = list.currentText();
  if (!inputText(QString::fromUtf8(textsOf(table).prompt), text, owner, false)) return false;
  std::string name = platform::fromUi(text);
  db_oid row = 0;
  bool renamed = table == NameTable::Category
                     ? renameAt<Category>(database, position, name, row)
                     : renameAt<CustomerType>(database, position, name, row);
  if (!renamed || !database.commit()) {
    database.rollback();
    showMessage(QStringLiteral("资料储存失败."), owner);
    return false;
  }
  refill(list, table, database, row);
  database.commit();
  return true;
}
