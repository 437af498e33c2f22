// The "输出" and "输入" commands on a real database file, with their dialogs
// answered through the program's own dialog, file-dialog and shell hooks,
// and the files checked or written by xlrd, xlwt and openpyxl.
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QUrl>
#include <gtest/gtest.h>

#include "ui/yes_no_form.h"
#include "exchange/customer_export.h"
#include "exchange/customer_import.h"
#include "exchange/workbook.h"
#include "platform/file_dialogs.h"
#include "platform/modal.h"
#include "platform/shell_open.h"
#include "platform/text.h"
#include "python_spreadsheets.h"
#include "store/records.h"
#include "support/database_sql.h"
#include "support/temp_folder.h"
#include "support/test_engine.h"

namespace {

// Stored customer fields use the narrow encoding that the setup comment orders as GBK. Every UTF-8
// literal compared with a record field or written into one passes through here first.
std::string gb(const char* utf8) { return platform::utf8ToNarrow(utf8); }
// Gives UTF-8 literals as QString. They are used both for comparing whole dialog texts and for
// building the JSON cells handed to the Python writer.
QString ui(const char* utf8) { return QString::fromUtf8(utf8); }

// Every dialog the command shows: its text is recorded, and it is answered
// yes (or OK) unless its text contains one of `refuse`.
class Dialogs {
 public:
  // Records the text of every dialog in the order it was shown. Tests compare the whole list, so
  // an extra, missing or reordered message fails them.
  QStringList seen;
  // Holds substrings that make a dialog be answered no. With the list empty, every dialog is
  // answered yes. For example, {"取代"} refuses "档案存在, 取代它吗?" and accepts every other question.
  QStringList refuse;
  // Records each file dialog request, so a test can check its kind, filters and default suffix. It
  // also shows whether the command asked for a file at all.
  QList<platform::FileDialogRequest> fileRequests;
  QString chosenFile;  // what the file dialog answers; empty = cancel
  // Records each URL the command asks the shell to open. The hook reports success without opening
  // anything.
  QList<QUrl> opened;

 private:
  // Routes each modal dialog to answer(), so the command under test sees a reply at once instead
  // of waiting for a user.
  platform::ModalHookScope modal_{[this](QDialog& dialog) { answer(dialog); }};
  // Returns chosenFile as it stands when the dialog is asked for. A test must therefore set it
  // before running the command.
  platform::FileDialogHookScope files_{[this](const platform::FileDialogRequest& request) {
    fileRequests << request;
    return chosenFile;
  }};
  // Returning true tells the command the open succeeded, so a test can check the URL without
  // anything being launched here.
  platform::ShellOpenHookScope shell_{[this](const QUrl& url) {
    opened << url;
    return true;
  }};

  // Only TYesNoForm is handled; any other dialog fails the assertion. The reply is computed from
  // the message text and then given by triggering the yes or no action, just as a click would.
  void answer(QDialog& dialog) {
    auto* form = qobject_cast<TYesNoForm*>(&dialog);
    ASSERT_NE(form, nullptr) << "only the standard dialogs are expected";
    const QString text = form->message->text();
    seen << text;
    bool yes = true;
    // The reply stays yes only while no refused part occurs in the text. One match is enough to
    // turn the answer into no.
    for (const QString& part : refuse) yes = yes && !text.contains(part);
    (yes ? form->yesAction : form->noAction)->trigger();
  }
};

// Each test gets a fresh database file in its own temporary folder. The setup adds two categories,
// two customer types and customers 7 and 3, all committed before the test body runs.
class CustomerExchange : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is declared before the database, so as a member it is built first and destroyed
    // last. The database file therefore never outlives its folder.
    ASSERT_TRUE(database.open("Brisko", testDatabase(folder.file("Brisko.vtl"))));
    // Inserted out of name order: the filters list them by name, and in
    // GBK order 甲 comes before 乙, so position 2 is 乙类.
    for (const char* name : {"乙类", "甲类"}) {
      Category category;
      category.name = gb(name);
      categories.push_back(database.insert(category));
    }
    for (const char* name : {"零售", "批发"}) {
      CustomerType type;
      type.name = gb(name);
      types.push_back(database.insert(type));
    }
    // The ids are deliberately 7 and 3. An import numbers new customers after the highest id, so
    // it starts at 8, not at count + 1 = 3. This customer's e-mail is the one the import rows
    // repeat.
    existing.push_back(addCustomer(7, "旧客户", "dup@example.com"));
    existing.push_back(addCustomer(3, "Old Three", ""));
    // A failed commit stops the test here, before any command runs on a half-built database.
    ASSERT_TRUE(database.commit());
  }

  // Sets only id, name and e-mail; every other field keeps its default. The insert is not
  // committed, so callers commit once after adding all their customers.
  dbReference<Customer> addCustomer(int4 id, const char* name, const char* email) {
    Customer customer;
    customer.id = id;
    customer.name = gb(name);
    customer.email = email;
    return database.insert(customer);
  }

  // Returns the customers with ids from firstId upward, in id order. This lets a test see exactly
  // the rows an import added after the setup's customers.
  std::vector<Customer> customersFrom(int4 firstId) {
    std::vector<Customer> found;
    dbCursor<Customer> cursor(dbCursorViewOnly, &database);
    dbQuery query;
    // The comma form of dbQuery binds firstId as a parameter. With firstId 8, the query reads as
    // "id >= 8 order by id".
    query = "id >=", firstId, "order by id";
    // After a successful select the cursor already stands on the first record, hence the do-while.
    // next() returning false ends the loop. When nothing matches, select gives 0 and the loop is
    // skipped.
    if (cursor.select(query) > 0) {
      do found.push_back(*cursor.get());
      while (cursor.next());
    }
    database.commit();
    return found;
  }

  // A select with no query matches every customer, and its return value is the count. The setup
  // alone gives 2.
  int customerCount() {
    dbCursor<Customer> cursor(dbCursorViewOnly, &database);
    const int count = cursor.select();
    database.commit();
    return count;
  }

  // Resets the counter so each call reports only its own refresh calls. Positions count from 1 in
  // name order; 0 means nothing chosen, and a position past the list is refused like 0.
  void runImport(int categoryPosition, int typePosition) {
    refreshed = 0;
    importCustomers(database, categoryPosition, typePosition, nullptr, [this] { ++refreshed; });
  }

  TempFolder folder;
  dbDatabase database;
  // Index 0 holds 乙类, which is position 2 in name order; index 1 holds 甲类, which is position 1.
  std::vector<dbReference<Category>> categories;  // 乙类, 甲类
  // In name order 零售 is position 1 and 批发 position 2, so position 2 selects types[1].
  std::vector<dbReference<CustomerType>> types;   // 零售, 批发
  std::vector<dbReference<Customer>> existing;    // ids 7 and 3
  // Declared after the database, so its hooks are in place before any test body calls a command.
  Dialogs dialogs;
  // Counts the calls of the refresh callback. Only successful imports are expected to call it.
  int refreshed = 0;
};

// The rows of one import file: titles, then customers; the e-mail rule and
// a blank first column that ends the reading.
QJsonArray importRows() {
  // Builds one row in the export's eleven title columns: name, address one, a null second address,
  // an empty third address, contact person, telephone, mobile, an empty fax, remark, e-mail and
  // website.
  auto row = [](const char* name, QJsonValue telephone, const char* email) {
    return QJsonArray{ui(name), ui("地址 1"), QJsonValue(), "", ui("联络人"), telephone,
                      "98765432", "", ui("备注"), email, "www.example.com"};
  };
  // Expected reading: 甲 is imported, 乙 matches customer 7 once its spaces are trimmed, and 丙
  // repeats 甲's e-mail. 丁 and 戊 have no e-mail and are imported. The blank-first-column row stops
  // reading, so 己 is never seen. That gives five rows read, two duplicates and three inserted.
  return QJsonArray{
      QJsonArray{ui("公司名称"), ui("地址一")},
      row("甲公司", 12345678, "new@example.com"),
      row("乙公司", "2345 6789", " dup@example.com "),  // a customer has it already
      row("丙公司", "", "new@example.com"),             // the first row of this file has it
      row("丁公司", "", ""),                             // no e-mail: never a duplicate
      row("戊公司", "", ""),
      QJsonArray{QJsonValue(), "only a second column"},  // ends the import
      row("己公司", "", "late@example.com"),
  };
}

// Writes the same rows as CSV, each line ended by CRLF and the whole text in the narrow encoding.
// Null cells become empty fields, because toString() of a null value is empty.
std::string csvOf(const QJsonArray& rows) {
  std::string text;
  for (const QJsonValue& row : rows) {
    QStringList fields;
    for (const QJsonValue& cell : row.toArray()) {
      // JSON numbers are doubles, so they are written through toInteger. For example, 12345678
      // becomes "12345678" rather than a form with an exponent.
      QString field = cell.isDouble() ? QString::number(cell.toInteger()) : cell.toString();
      // Quotes a field the usual CSV way. For example, a"b,c becomes "a""b,c".
      if (field.contains(',') || field.contains('"'))
        field = '"' + field.replace("\"", "\"\"") + '"';
      fields << field;
    }
    text += platform::fromUi(fields.join(',')) + "\r\n";
  }
  return text;
}

}  // namespace

// Runs the same import once for each file name. The extension decides how the file is written and
// read, and "IN.XLSX" checks that an upper-case extension is recognised.
class CustomerImportFormats : public CustomerExchange,
                              public ::testing::WithParamInterface<const char*> {};

INSTANTIATE_TEST_SUITE_P(Files, CustomerImportFormats,
                         ::testing::Values("in.xlsx", "in.xls", "in.csv", "IN.XLSX"));

TEST_P(CustomerImportFormats, ImportTakesNextNumbersFiltersAndTheEmailRule) {
  {
    const char* name = GetParam();
    const std::string path = folder.file(name);
    // The comparison ignores case, so only names ending in .csv are written here. The spreadsheet
    // formats go through the Python helper.
    if (QString(name).endsWith(".csv", Qt::CaseInsensitive)) {
      QFile file(QString::fromStdString(path));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(QByteArray::fromStdString(csvOf(importRows())));
    } else {
      ASSERT_TRUE(writeWithPython(path, jsonBook("Sheet1", importRows())));
    }
    const int before = customerCount();
    // Only two customers exist, but the highest id is 7. New numbers therefore begin at 8.
    const int4 firstNew = 8;  // the highest number was 7
    dialogs.chosenFile = QString::fromStdString(path);
    // Position 2 in name order is 乙类 (categories[0]) and 批发 (types[1]).
    runImport(2, 2);

    ASSERT_EQ(dialogs.fileRequests.size(), 1);
    EXPECT_EQ(dialogs.fileRequests[0].kind, platform::FileDialogRequest::Open);
    // The filter string is checked only for its first entry and for containing the other two
    // patterns, not for its exact text.
    EXPECT_TRUE(dialogs.fileRequests[0].filters.startsWith("Excel File (*.xls)"));
    EXPECT_TRUE(dialogs.fileRequests[0].filters.contains("*.xlsx"));
    EXPECT_TRUE(dialogs.fileRequests[0].filters.contains("*.csv"));
    // The duplicate notice comes before the success message. The count 2 covers 乙公司 and 丙公司, and
    // the success count 5 is rows read, duplicates included, not the three inserted.
    EXPECT_EQ(dialogs.seen, (QStringList{ui("2个电邮相同."),
                                         "5" + ui("资料已成功由") + dialogs.chosenFile + ui("输入.")}));
    EXPECT_EQ(refreshed, 1);

    const std::vector<Customer> added = customersFrom(firstNew);
    // The skipped duplicates use no numbers, so 甲, 丁 and 戊 get the consecutive ids 8, 9 and 10.
    ASSERT_EQ(added.size(), 3u);
    const char* names[] = {"甲公司", "丁公司", "戊公司"};
    for (size_t i = 0; i < added.size(); ++i) {
      const Customer& customer = added[i];
      EXPECT_EQ(customer.id, firstNew + static_cast<int4>(i));
      EXPECT_EQ(customer.name, gb(names[i]));
      EXPECT_EQ(customer.address1, gb("地址 1"));
      // The null cell of the second address arrives as an empty string. The fields the file lacks
      // keep their defaults, which the following checks confirm.
      EXPECT_EQ(customer.address2, "");
      EXPECT_EQ(customer.person, gb("联络人"));
      EXPECT_EQ(customer.mobile, "98765432");
      EXPECT_EQ(customer.remark, gb("备注"));
      EXPECT_EQ(customer.website, "www.example.com");
      EXPECT_EQ(customer.category, categories[0]) << "position 2 in name order is 乙类";
      EXPECT_EQ(customer.type, types[1]);
      EXPECT_EQ(customer.birthMonth, 0);
      EXPECT_EQ(customer.birthDay, 0);
      EXPECT_EQ(customer.amount, 0);
      EXPECT_FALSE(customer.emailSent);
    }
    EXPECT_EQ(added[0].telephone, "12345678") << "a number cell reads as its digits";
    EXPECT_EQ(added[0].email, "new@example.com");
    // 丁公司 had no e-mail, so its empty address was stored and never counted as a duplicate.
    EXPECT_EQ(added[1].email, "");
    EXPECT_EQ(customerCount(), before + 3);
  }
}

// A first cell of only spaces counts as blank. Reading stops at the first data row, so the success
// message reports 0 and the third row is never read.
TEST_F(CustomerExchange, BlankFirstNameImportsNothing) {
  const std::string path = folder.file("blank.xlsx");
  ASSERT_TRUE(writeWithPython(
      path, jsonBook("Sheet1", QJsonArray{QJsonArray{"title"}, QJsonArray{"  ", "address"},
                                          QJsonArray{"never read"}})));
  dialogs.chosenFile = QString::fromStdString(path);
  runImport(1, 1);
  EXPECT_EQ(dialogs.seen, QStringList{"0" + ui("资料已成功由") + dialogs.chosenFile + ui("输入.")});
  // Only the two setup customers remain.
  EXPECT_EQ(customerCount(), 2);
}

// None of the first three calls produces a reading message, which shows that category and type are
// checked before any file is opened.
TEST_F(CustomerExchange, ImportNeedsACategoryATypeAndAReadableFile) {
  dialogs.chosenFile = QString::fromStdString(folder.file("never.xls"));
  runImport(0, 1);
  runImport(1, 0);
  runImport(3, 1);  // a position past the categories
  EXPECT_EQ(dialogs.seen,
            (QStringList{ui("请先选择类别."), ui("请先选择种类."), ui("请先选择类别.")}));

  // A file that cannot be read says so and imports nothing.
  const std::string garbage = folder.file("garbage.xls");
  QFile file(QString::fromStdString(garbage));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Six thousand bytes of 'x' under an .xls name cannot be read as a workbook. The command reports
  // that no data was input and does not call the refresh callback.
  file.write(QByteArray(6000, 'x'));
  file.close();
  dialogs.seen.clear();
  dialogs.chosenFile = QString::fromStdString(garbage);
  runImport(1, 1);
  EXPECT_EQ(dialogs.seen, QStringList{ui("无法读取档案 ") + dialogs.chosenFile + ui(", 没有资料输入.")});
  EXPECT_EQ(refreshed, 0);

  // Cancelling the file dialog does nothing at all.
  dialogs.seen.clear();
  // The file hook returns an empty name, which the command takes as a cancelled dialog. It then
  // shows no message and adds nothing.
  dialogs.chosenFile.clear();
  runImport(1, 1);
  EXPECT_TRUE(dialogs.seen.isEmpty());
  EXPECT_EQ(customerCount(), 2);
}

// An insert that fails half-way (here a trigger of the database refuses
// one row) leaves none of the file's customers behind.
TEST_F(CustomerExchange, FailureHalfWayRollsTheWholeImportBack) {
  // A trigger refuses the customer named BOOM, in each engine's own words.
  ASSERT_TRUE(executeSql(testDatabase(folder.file("Brisko.vtl")),
                         testsOnPostgres()
                             ? "CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                               "IF NEW.name = 'BOOM'::bytea THEN RAISE EXCEPTION 'refused'; END IF; "
                               "RETURN NEW; END $$; "
                               "CREATE TRIGGER refuse BEFORE INSERT ON \"Customer\" "
                               "FOR EACH ROW EXECUTE FUNCTION refuse();"
                             : "CREATE TRIGGER refuse BEFORE INSERT ON Customer WHEN NEW.name = 'BOOM' "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
  // The rows first and second are inserted before the trigger refuses BOOM, and after is never
  // reached. A count of 2 afterwards shows the first two inserts were undone as well.
  const std::string path = folder.file("boom.csv");
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("title\r\nfirst\r\nsecond\r\nBOOM\r\nafter\r\n");
  file.close();
  dialogs.chosenFile = QString::fromStdString(path);
  runImport(1, 1);
  // Only the failure message appears: no success count and no duplicate notice.
  EXPECT_EQ(dialogs.seen, QStringList{ui("资料输入失败, 没有资料输入.")});
  EXPECT_EQ(customerCount(), 2);
  EXPECT_EQ(refreshed, 0);
}

TEST_F(CustomerExchange, ExportWritesTitlesAndTheSelectedCustomers) {
  // The second address is left empty, and the remark holds quotes and a comma. This checks that
  // both survive into the spreadsheet cells.
  Customer full;
  full.id = 12;
  full.name = gb("香港贸易有限公司");
  full.address1 = gb("九龙道 1 号");
  full.address3 = gb("三楼");
  full.person = gb("陈大文");
  full.telephone = "12345678";
  full.mobile = "91234567";
  full.fax = "23456789";
  full.remark = gb("说 \"好\", 再见");
  full.email = "chan@example.com";
  full.website = "www.example.com";
  const dbReference<Customer> fullRef = database.insert(full);
  ASSERT_TRUE(database.commit());

  // Each format runs in its own iteration with the recorded dialogs, requests and opened URLs
  // cleared first, so the checks see only that export.
  for (const char* name : {"out.xls", "out.xlsx"}) {
    SCOPED_TRACE(name);
    dialogs.seen.clear();
    dialogs.fileRequests.clear();
    dialogs.opened.clear();
    dialogs.chosenFile = QString::fromStdString(folder.file(name));
    // three selected rows, in list order
    exportCustomers(database, {fullRef.getOid(), existing[1].getOid(), existing[0].getOid()}, nullptr);

    // An export asks exactly once, for a Save dialog whose default suffix is xls.
    ASSERT_EQ(dialogs.fileRequests.size(), 1);
    EXPECT_EQ(dialogs.fileRequests[0].kind, platform::FileDialogRequest::Save);
    EXPECT_TRUE(dialogs.fileRequests[0].filters.startsWith("Excel File (*.xls)"));
    EXPECT_TRUE(dialogs.fileRequests[0].filters.contains("*.xlsx"));
    EXPECT_EQ(dialogs.fileRequests[0].defaultSuffix, "xls");
    // Two questions are both answered yes: whether to store the three rows, then whether to open
    // the finished file. Opening it produces the single recorded URL.
    EXPECT_EQ(dialogs.seen,
              (QStringList{ui("把3资料储存到") + dialogs.chosenFile + ui("吗?"),
                           "3" + ui("资料已成功输出到") + dialogs.chosenFile + ui(", 开启吗?")}));
    ASSERT_EQ(dialogs.opened.size(), 1);
    EXPECT_EQ(dialogs.opened[0].toLocalFile(), dialogs.chosenFile);

    // The file is read back by another program's reader. It holds 4 rows: the titles plus the
    // three customers.
    const QJsonObject book = dumpWithPython(folder.file(name));
    const QJsonArray rows = book["sheets"].toArray()[0].toObject()["rows"].toArray();
    EXPECT_EQ(rows.size(), 4);
    const char* titles[] = {"公司名称", "地址一", "地址二", "地址三", "联络人", "电话",
                            "手提",     "传真",   "备注",   "电邮",   "网址"};
    // Cells are addressed as sheet, column and row, each counted from 1.
    for (int column = 1; column <= 11; ++column)
      EXPECT_EQ(dumpedCell(book, 1, column, 1).toString(), ui(titles[column - 1]));
    // nullptr marks the second address. It was never set, so its cell is expected to be empty
    // (null) rather than hold an empty string.
    const char* expected[] = {"香港贸易有限公司", "九龙道 1 号", nullptr, "三楼",
                              "陈大文", "12345678", "91234567", "23456789",
                              "说 \"好\", 再见", "chan@example.com", "www.example.com"};
    for (int column = 1; column <= 11; ++column) {
      if (expected[column - 1])
        EXPECT_EQ(dumpedCell(book, 1, column, 2).toString(), ui(expected[column - 1])) << column;
      else
        EXPECT_TRUE(dumpedCell(book, 1, column, 2).isNull()) << column;
    }
    // Rows follow the order of the ids passed in (12, then 3, then 7), not id order.
    EXPECT_EQ(dumpedCell(book, 1, 1, 3).toString(), "Old Three");
    EXPECT_EQ(dumpedCell(book, 1, 1, 4).toString(), ui("旧客户"));
    EXPECT_EQ(dumpedCell(book, 1, 10, 4).toString(), "dup@example.com");
  }
}

TEST_F(CustomerExchange, ExportOverAnExistingFileAsksAndReplacesOnlyWhenComplete) {
  const std::string path = folder.file("old.xls");
  auto writeOld = [&] {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("the old file");
  };
  auto readFile = [&] {
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  };
  writeOld();
  dialogs.chosenFile = QString::fromStdString(path);
  // Exports customer 7 alone in every step below.
  const std::vector<db_oid> one{existing[0].getOid()};

  // "no" keeps the file and asks nothing more
  dialogs.refuse = QStringList{ui("取代")};
  exportCustomers(database, one, nullptr);
  EXPECT_EQ(dialogs.seen, QStringList{ui("档案存在, 取代它吗?")});
  EXPECT_EQ(readFile(), "the old file");

  // "yes" to replace but "no" to storing: still the old file
  dialogs.seen.clear();
  // Replace is answered yes and storing no, so there are two questions and the file is still
  // unchanged.
  dialogs.refuse = QStringList{ui("储存")};
  exportCustomers(database, one, nullptr);
  EXPECT_EQ(dialogs.seen.size(), 2);
  EXPECT_EQ(readFile(), "the old file");

  // the new file cannot be completed (its partial name is taken by a
  // folder): the old file stays and the failure is told
  const QString partial = QString::fromStdString(folder.file(".old.partial.xls"));
  // Puts a folder where the partial file would be written. There are three messages, replace,
  // store and then the failure in place of the success question, and the old file survives. The
  // folder is removed afterwards so the last step can write.
  ASSERT_TRUE(QDir().mkdir(partial));
  dialogs.seen.clear();
  dialogs.refuse.clear();
  exportCustomers(database, one, nullptr);
  ASSERT_EQ(dialogs.seen.size(), 3);
  EXPECT_EQ(dialogs.seen[2], ui("无法写入档案 ") + dialogs.chosenFile);
  EXPECT_EQ(readFile(), "the old file");
  ASSERT_TRUE(QDir().rmdir(partial));

  // yes, yes: replaced by a complete workbook; "no" to opening it
  dialogs.seen.clear();
  // Replace, store and the success question make three messages. Refusing to open leaves the URL
  // list empty, and the replaced file now holds customer 7's name in its first data row.
  dialogs.refuse = QStringList{ui("开启")};
  exportCustomers(database, one, nullptr);
  EXPECT_EQ(dialogs.seen.size(), 3);
  EXPECT_TRUE(dialogs.opened.isEmpty());
  EXPECT_EQ(dumpedCell(dumpWithPython(path), 1, 1, 2).toString(), ui("旧客户"));
}

TEST_F(CustomerExchange, ExportNeedsASelectionAndAWritableName) {
  // With an empty selection, the message comes before any file dialog is requested.
  exportCustomers(database, {}, nullptr);
  EXPECT_EQ(dialogs.seen, QStringList{ui("请先选择资料.")});
  EXPECT_TRUE(dialogs.fileRequests.isEmpty());

  dialogs.seen.clear();
  dialogs.chosenFile = QString::fromStdString(folder.file("list.txt"));
  exportCustomers(database, {existing[0].getOid()}, nullptr);
  // A name without one of the three listed endings is refused, and no file is created under it.
  EXPECT_EQ(dialogs.seen, QStringList{ui("档案名称必须以 .xls, .xlsx 或 .vcf 结尾.")});
  EXPECT_FALSE(QFile::exists(dialogs.chosenFile));

  dialogs.seen.clear();
  dialogs.chosenFile.clear();  // cancelled
  exportCustomers(database, {existing[0].getOid()}, nullptr);
  EXPECT_TRUE(dialogs.seen.isEmpty());
}

// A .xls sheet holds 65,536 rows, the titles and 65,535 customers: one more
// is refused before anything is asked, with the reason and the way out;
// 65,535 are written.
TEST_F(CustomerExchange, ExportOfMoreCustomersThanAXlsHoldsSaysWhy) {
  // Ids 100 to 65635 give 65536 customers. With the title row that would be 65537 rows, one more
  // than an .xls sheet holds.
  std::vector<db_oid> rowIds;
  for (int4 id = 100; rowIds.size() < 65536; ++id)
    rowIds.push_back(addCustomer(id, "客户", "").getOid());
  ASSERT_TRUE(database.commit());

  dialogs.chosenFile = QString::fromStdString(folder.file("many.xls"));
  exportCustomers(database, rowIds, nullptr);
  // The refusal is the only dialog, so nothing is asked and no file is written.
  ASSERT_EQ(dialogs.seen.size(), 1);
  EXPECT_TRUE(dialogs.seen[0].contains("65535")) << dialogs.seen[0].toStdString();
  EXPECT_TRUE(dialogs.seen[0].contains("65536"));
  EXPECT_TRUE(dialogs.seen[0].contains(".xlsx"));
  EXPECT_FALSE(QFile::exists(dialogs.chosenFile));

  dialogs.seen.clear();
  dialogs.refuse = QStringList{ui("开启")};
  // With one customer fewer, 65535 customers plus the titles fill all 65536 rows exactly.
  rowIds.pop_back();
  exportCustomers(database, rowIds, nullptr);
  // The store question comes first, so only the last message is the success report.
  EXPECT_EQ(dialogs.seen.last(), "65535" + ui("资料已成功输出到") + dialogs.chosenFile + ui(", 开启吗?"));
  exchange::Workbook book;
  ASSERT_TRUE(exchange::readWorkbookFile(dialogs.chosenFile.toStdString(), book));
  // The program's own reader finds the last customer in row 65536.
  EXPECT_EQ(exchange::cellText(book.sheets[0].cell(1, 65536)), "客户");
}

// A LibreOffice .xls whose names, persons, telephones and e-mails are
// formulas imports their results.
TEST_F(CustomerExchange, ImportStoresFormulaResults) {
  // The workbook's stored formula results are what get imported, as the checks on name, person,
  // telephone and e-mail show.
  dialogs.chosenFile = QString::fromUtf8(BRISKO_TEST_DATA "/libreoffice_customers.xls");
  runImport(1, 1);
  EXPECT_EQ(dialogs.seen, QStringList{"3" + ui("资料已成功由") + dialogs.chosenFile + ui("输入.")});
  const std::vector<Customer> added = customersFrom(8);
  ASSERT_EQ(added.size(), 3u);
  EXPECT_EQ(added[0].name, gb("宏图贸易有限公司"));
  EXPECT_EQ(added[0].telephone, "12345678");
  EXPECT_EQ(added[0].email, "hongtu@example.com");
  EXPECT_EQ(added[1].name, gb("华南实业"));
  EXPECT_EQ(added[1].person, gb("李小姐"));
  EXPECT_EQ(added[1].telephone, "2345 6789");
  EXPECT_EQ(added[1].email, "huanan@example.com");
  EXPECT_EQ(added[2].name, gb("普通公司"));
}

// The program's own .xls export of customers with long call logs imports
// back unchanged, field for field.
TEST_F(CustomerExchange, LongRemarksSurviveAnXlsRoundTrip) {
  // Remark lengths are counted in UI characters. 32767 is the most characters an Excel cell holds.
  std::vector<db_oid> rowIds;
  std::vector<std::string> remarks;
  for (int length : {13200, 20000, 32767}) {
    std::string remark;
    // Appends numbered call-log lines until the text reaches the wanted length. The next statement
    // then cuts it to exactly that length.
    for (int day = 1; platform::toUi(remark).size() < length; ++day)
      remark += gb("致电陈先生: 询问价格, 答应回覆; 另谈及保养合约 ") + std::to_string(day) + "\r\n";
    remark = platform::fromUi(platform::toUi(remark).left(length));
    remarks.push_back(remark);
    Customer customer;
    // Ids 13300, 20100 and 32867 keep the customers in the same order as the lengths.
    customer.id = 100 + length;
    customer.name = gb("长备注公司");
    customer.remark = remark;
    // The length is written into the e-mail so that each remark's length can be checked after
    // import.
    customer.email = "long" + std::to_string(length) + "@example.com";
    rowIds.push_back(database.insert(customer).getOid());
  }
  ASSERT_TRUE(database.commit());
  const QString path = QString::fromStdString(folder.file("long.xls"));
  // Writes the file directly, with no dialogs, and returns the number of customers written.
  ASSERT_EQ(writeCustomerFile(database, rowIds, path), 3);
  {
    // another program's reading of the same file
    const QJsonObject book = dumpWithPython(path.toStdString());
    // Column 9 is the remark, and row 2 is the first customer.
    EXPECT_EQ(dumpedCell(book, 1, 9, 2).toString(), platform::toUi(remarks[0]));
  }
  // A second, empty database receives the import, so the three rows cannot meet the original
  // customers or their e-mails.
  dbDatabase other;
  TempFolder otherFolder;
  ASSERT_TRUE(other.open("Brisko", testDatabase(otherFolder.file("Brisko.vtl"))));
  Category category;
  category.name = "c";
  const dbReference<Category> categoryRef = other.insert(category);
  CustomerType type;
  type.name = "t";
  const dbReference<CustomerType> typeRef = other.insert(type);
  ASSERT_TRUE(other.commit());
  // Imports with the category and type given directly, with no dialogs or positions, and reports
  // status and rows read.
  const ImportResult result = importCustomerFile(other, path, categoryRef, typeRef);
  ASSERT_EQ(result.status, ImportResult::Status::Imported);
  EXPECT_EQ(result.rowsRead, 3);
  dbCursor<Customer> cursor(dbCursorViewOnly, &other);
  ASSERT_EQ(cursor.select("order by id"), 3);
  // The new customers are numbered in file order, so id order pairs each with its remark. Note
  // that the cursor advances in the loop header.
  for (size_t i = 0; i < remarks.size(); ++i, cursor.next()) {
    EXPECT_EQ(cursor->name, gb("长备注公司"));
    EXPECT_EQ(cursor->remark, remarks[i]) << "remark " << i;
    EXPECT_EQ(cursor->email, "long" + std::to_string(platform::toUi(remarks[i]).size()) + "@example.com");
  }
  other.commit();
}

// A CSV with an inch sign in a name imports every row; one whose quoted
// field never closes is refused with its line and imports nothing.
TEST_F(CustomerExchange, CsvQuotesInNamesAndAQuoteNeverClosed) {
  // The quote after 12 is not at the start of the field, so it is read as an inch sign and all
  // three rows import.
  const std::string inches = folder.file("inches.csv");
  {
    QFile file(QString::fromStdString(inches));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(
        gb("公司名称,地址一\r\n12\" 管材厂,深圳\r\n乙公司,广州\r\n丙公司,佛山\r\n")));
  }
  dialogs.chosenFile = QString::fromStdString(inches);
  runImport(1, 1);
  EXPECT_EQ(dialogs.seen, QStringList{"3" + ui("资料已成功由") + dialogs.chosenFile + ui("输入.")});
  const std::vector<Customer> added = customersFrom(8);
  ASSERT_EQ(added.size(), 3u);
  EXPECT_EQ(added[0].name, gb("12\" 管材厂"));
  EXPECT_EQ(added[0].address1, gb("深圳"));
  EXPECT_EQ(added[2].name, gb("丙公司"));

  const std::string open = folder.file("open.csv");
  {
    QFile file(QString::fromStdString(open));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(
        gb("公司名称,地址一\r\n丁公司,深圳\r\n\"戊公司,广州\r\n己公司,佛山\r\n")));
  }
  dialogs.seen.clear();
  dialogs.chosenFile = QString::fromStdString(open);
  runImport(1, 1);
  ASSERT_EQ(dialogs.seen.size(), 1);
  EXPECT_TRUE(dialogs.seen[0].startsWith(ui("无法读取档案 ") + dialogs.chosenFile)) << dialogs.seen[0].toStdString();
  EXPECT_TRUE(dialogs.seen[0].contains(ui("第 3 行"))) << dialogs.seen[0].toStdString();
  EXPECT_TRUE(dialogs.seen[0].endsWith(ui("没有资料输入."))) << dialogs.seen[0].toStdString();
  // The count is the 2 setup customers plus the 3 from the first file; nothing comes from the
  // second.
  EXPECT_EQ(customerCount(), 5);
  EXPECT_EQ(refreshed, 0);
}

// A gnumeric .xls with a remark cut in the middle of a character imports
// every customer, the cut character replaced, and says that one cell was
// damaged instead of a plain success.
TEST_F(CustomerExchange, DamagedCellsAreCountedInTheSummary) {
  // The summary still starts with the success text and adds the count of damaged cells. The cut
  // character becomes U+FFFD inside a remark of 4500 characters.
  dialogs.chosenFile = QString::fromUtf8(BRISKO_TEST_DATA "/gnumeric_cut_string.xls");
  runImport(1, 1);
  ASSERT_EQ(dialogs.seen.size(), 1);
  const QString summary = dialogs.seen[0];
  EXPECT_TRUE(summary.startsWith("3" + ui("资料已成功由") + dialogs.chosenFile + ui("输入.")))
      << summary.toStdString();
  EXPECT_TRUE(summary.contains(ui("1 个储存格的文字已损坏"))) << summary.toStdString();
  const std::vector<Customer> added = customersFrom(8);
  ASSERT_EQ(added.size(), 3u);
  EXPECT_EQ(added[0].name, gb("宏图贸易"));
  EXPECT_EQ(added[1].name, gb("华南实业"));
  const QString remark = platform::toUi(added[1].remark);
  EXPECT_EQ(remark.size(), 4500);
  EXPECT_EQ(remark.count(QChar(0xFFFD)), 1);
  EXPECT_EQ(remark.left(9), ui("致电陈先生询问价格"));
  EXPECT_EQ(added[2].remark, gb("短备注"));
}

// Customers whose fields are formulas without results (openpyxl, xlwt)
// import with the computed values; a file with a formula the program
// cannot compute is refused, naming its cell, and nothing is imported.
TEST_F(CustomerExchange, FormulasWithoutResultsAreComputedOrRefused) {
  // The first file, with 2 customers before it, adds ids 8 to 10. The second file's first e-mail
  // repeats one from the first file, so it adds 2 customers from id 11. A "1个电邮相同." notice
  // precedes its success count of 3 rows read.
  for (const char* file : {"openpyxl_formulas.xlsx", "xlwt_formulas.xls"}) {
    dialogs.seen.clear();
    const int before = customerCount();
    // Which file is being read is told by the count before it: 2 means the setup customers only,
    // so this is the first file.
    const bool first = before == 2;
    dialogs.chosenFile = QString::fromUtf8(BRISKO_TEST_DATA "/") + file;
    runImport(1, 1);
    // the second file's first e-mail is the first file's
    QStringList expected{"3" + ui("资料已成功由") + dialogs.chosenFile + ui("输入.")};
    if (!first) expected.prepend(ui("1个电邮相同."));
    EXPECT_EQ(dialogs.seen, expected) << file;
    const std::vector<Customer> added = customersFrom(first ? 8 : 11);
    ASSERT_EQ(added.size(), first ? 3u : 2u) << file;
    if (first) {
      EXPECT_EQ(added[0].name, gb("宏图贸易有限公司"));
      EXPECT_EQ(added[0].person, gb("陈先生"));
      EXPECT_EQ(added[0].telephone, "12345678");
      EXPECT_EQ(added[0].remark, gb("欠款 15"));
      EXPECT_EQ(added[0].email, "hongtu@example.com");
    }
    EXPECT_EQ(added[first ? 1 : 0].name, gb("华南实业")) << file;
    EXPECT_EQ(added[first ? 1 : 0].telephone, "12345679") << file;
    EXPECT_EQ(added[first ? 2 : 1].address1, gb("华南分公司")) << file;
  }
  // Each file has one formula the program cannot compute. The refusal names row 3, column 10 (the
  // e-mail column) and ends with no data input, leaving the count unchanged.
  for (const char* file : {"openpyxl_formula_function.xlsx", "xlwt_formula_function.xls"}) {
    dialogs.seen.clear();
    const int before = customerCount();
    dialogs.chosenFile = QString::fromUtf8(BRISKO_TEST_DATA "/") + file;
    runImport(1, 1);
    ASSERT_EQ(dialogs.seen.size(), 1);
    EXPECT_TRUE(dialogs.seen[0].contains(ui("第 3 行第 10 栏的公式没有计算结果")))
        << dialogs.seen[0].toStdString();
    EXPECT_TRUE(dialogs.seen[0].endsWith(ui("没有资料输入."))) << dialogs.seen[0].toStdString();
    EXPECT_EQ(customerCount(), before);
  }
}
