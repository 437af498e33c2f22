// "输出" and "输入" pressed in the real main window: the selected rows go to
// a file, and the file comes back in as new customers with the filters'
// category and type, the list filled again.
#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/customer_list_form.h"
#include "ui/yes_no_form.h"
#include "platform/file_dialogs.h"
#include "platform/modal.h"
#include "platform/shell_open.h"
#include "platform/string_grid.h"
#include "platform/text.h"
#include "python_spreadsheets.h"
#include "store/vortl_database.h"
#include "support/temp_folder.h"

namespace {

std::string gb(const char* utf8) { return platform::utf8ToNarrow(utf8); }
QString ui(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

TEST(MainWindowExchange, ExportButtonThenImportButton) {
  TempFolder folder;
  WorkingDirectory here(folder.path());
  QStringList seen;
  platform::ModalHookScope answers([&seen](QDialog& dialog) {
    auto* form = qobject_cast<TYesNoForm*>(&dialog);
    if (!form) return dialog.reject();
    seen << form->message->text();
    // yes to everything but opening the exported file
    (form->message->text().contains(ui("开启")) ? form->noAction : form->yesAction)->trigger();
  });
  QString chosen;
  platform::FileDialogHookScope files([&chosen](const platform::FileDialogRequest&) { return chosen; });
  platform::ShellOpenHookScope shell([](const QUrl&) { return true; });

  {
    TCustomerListForm window;
    window.show();
    window.FormShow();
    ASSERT_EQ(window.state(), TCustomerListForm::State::Running);
    vortlDatabase& database = briskoDatabase();
    Category category;
    category.name = gb("客户");
    const dbReference<Category> categoryRef = database.insert(category);
    CustomerType type;
    type.name = gb("批发");
    const dbReference<CustomerType> typeRef = database.insert(type);
    for (int id = 1; id <= 4; ++id) {
      Customer customer;
      customer.id = id;
      customer.name = gb("公司") + std::to_string(id);
      customer.telephone = std::to_string(12345670 + id);
      database.insert(customer);
    }
    database.commit();
    window.fillCategoryChoice();
    window.fillTypeChoice();
    window.fillList();
    ASSERT_EQ(window.grid->rowCount(), 4);

    // three of the four rows selected
    window.grid->selectRows({0, 2, 3});
    chosen = QString::fromStdString(folder.file("selected.xls"));
    window.exportButton->click();
    ASSERT_EQ(seen.size(), 2) << seen.join(" | ").toStdString();
    EXPECT_EQ(seen[1], "3" + ui("资料已成功输出到") + chosen + ui(", 开启吗?"));
    const QJsonObject book = dumpWithPython(chosen.toStdString());
    EXPECT_EQ(book["sheets"].toArray()[0].toObject()["rows"].toArray().size(), 4);
    EXPECT_EQ(dumpedCell(book, 1, 1, 2).toString(), ui("公司1"));
    EXPECT_EQ(dumpedCell(book, 1, 1, 3).toString(), ui("公司3"));
    EXPECT_EQ(dumpedCell(book, 1, 6, 4).toString(), "12345674");

    // the same file back in, under the category and type of the filters
    seen.clear();
    window.category->setCurrentIndex(1);
    window.type->setCurrentIndex(1);
    window.importButton->click();
    EXPECT_EQ(seen, QStringList{"3" + ui("资料已成功由") + chosen + ui("输入.")});
    EXPECT_EQ(window.countPanel->text(), ui("资料数目: 3")) << "the list shows the filtered category";

    dbCursor<Customer> imported(dbCursorViewOnly);
    ASSERT_EQ(imported.select("id > 4 order by id"), 3);
    EXPECT_EQ(imported->id, 5);
    EXPECT_EQ(imported->name, gb("公司1"));
    EXPECT_EQ(imported->category, categoryRef);
    EXPECT_EQ(imported->type, typeRef);
    imported.last();
    EXPECT_EQ(imported->id, 7);
    EXPECT_EQ(imported->telephone, "12345674");
    database.commit();
    window.closing = true;  // nothing to ask or save on the way out
  }
  briskoDatabase().close();
}
