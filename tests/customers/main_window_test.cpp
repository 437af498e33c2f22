// The customer commands and the login from the real main window.
#include <QComboBox>
#include <QFile>
#include <QLineEdit>

#include "access/login_form.h"
#include "access/password_hash.h"
#include "app/customer_list_form.h"
#include "customer_fixture.h"
#include "platform/string_grid.h"

namespace {

class MainWindow : public ::testing::Test {
 protected:
  // Closes the shared database if a test left it open, so the next test can open its own file in a
  // fresh folder.
  ~MainWindow() override {
    if (briskoDatabase().isOpen()) briskoDatabase().close();
  }
  // The window is shown first; FormShow then runs the start-up, including the login, as the
  // password test relies on.
  void start(TCustomerListForm& window) {
    window.show();
    window.FormShow();
  }
  // A database with its schema and, when given, a password, closed again.
  void prepare(const std::string& storedPassword) { prepareDatabaseToStart(storedPassword, "Old name"); }
  // Reads the database file's raw bytes, so a test can prove that nothing was written.
  QByteArray fileBytes() {
    QFile file(QString::fromStdString(folder.file("Brisko.vtl")));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
  }

  // folder is declared before cwd, so the working directory moves into the folder only after it
  // exists and is restored before the folder is removed.
  TempFolder folder;
  WorkingDirectory cwd{folder.path()};
};

TEST_F(MainWindow, InsertRefreshesTheCategoryFilterAndTheList) {
  prepare("");
  TCustomerListForm window;
  start(window);
  ASSERT_EQ(window.state(), TCustomerListForm::State::Running);
  DialogScript script;
  script.editorSteps.push_back([&](TCustomerForm& editor) {
    // With the one prepared customer already stored, the editor offers number 2.
    EXPECT_EQ(editor.cID->text(), "2");
    script.inputs = {"Alpha"};  // sorts before 新类别
    editor.addCategoryButton->click();
    editor.cName->setText("Added");
    editor.saveAction->trigger();
  });
  window.insertAction->trigger();
  EXPECT_EQ(script.editorShows, 1);
  // The filter holds 所有, Alpha and 新类别; Alpha is selected at index 1, and the list is refilled
  // with that filter.
  EXPECT_EQ(window.category->count(), 3);
  EXPECT_EQ(window.category->currentIndex(), 1);
  EXPECT_EQ(window.category->currentText(), "Alpha");
  // The list was filled with the filter as it now stands: the new customer.
  ASSERT_EQ(window.grid->rowCount(), 1);
  EXPECT_EQ(window.grid->cell(0, TCustomerListForm::nameColumn), "Added");
}

TEST_F(MainWindow, DoubleClickOnTheNumberUpdatesThatRowInPlace) {
  prepare("");
  TCustomerListForm window;
  start(window);
  // "Old" matches the single prepared customer, "Old name".
  window.name->setText("Old");
  window.filterReturnPressed();
  ASSERT_EQ(window.grid->rowCount(), 1);
  window.grid->setRowSelected(0, true);
  DialogScript script;
  script.editorSteps.push_back([](TCustomerForm& editor) {
    EXPECT_EQ(editor.cName->text(), "Old name");
    editor.cName->setText("New name");
    editor.category->setCurrentIndex(0);  // stored without one
    editor.type->setCurrentIndex(0);
    editor.saveAction->trigger();
  });
  window.gridDblClick(0, TCustomerListForm::nameColumn);  // the cheque's column: not the editor
  EXPECT_EQ(script.editorShows, 0);
  // Only the number column opens the editor.
  window.gridDblClick(0, TCustomerListForm::numberColumn);
  EXPECT_EQ(script.editorShows, 1);
  // No longer matching the filter, the row stays until the next fill.
  ASSERT_EQ(window.grid->rowCount(), 1);
  EXPECT_EQ(window.grid->cell(0, TCustomerListForm::nameColumn), "New name");
  EXPECT_EQ(window.grid->cell(0, TCustomerListForm::categoryColumn), narrow("新类别"));
  EXPECT_TRUE(script.messages.empty());
}

TEST_F(MainWindow, StartAsksForThePasswordAndGivingUpWritesNothing) {
  prepare(hashPassword("letmein", 1000));
  // The snapshot is taken before the window starts, so it can be compared after the window gives
  // up.
  QByteArray before = fileBytes();
  {
    DialogScript script;
    int shown = 0;
    // The first login is tried with a wrong password and the second gives up, so the test sees the
    // error message and a second prompt.
    platform::ModalHookScope login([&](QDialog& dialog) {
      if (auto* form = dynamic_cast<TLoginForm*>(&dialog)) {
        ++shown;
        form->password->setText("guess");
        (shown == 1 ? form->loginButton : form->leaveButton)->click();
      } else {
        script.hook()(dialog);
      }
    });
    TCustomerListForm window;
    start(window);
    // A wrong password brings the login back once.
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(script.messages, std::vector<QString>{"密碼錯誤."});
    EXPECT_NE(window.state(), TCustomerListForm::State::Running);
    // closing is set, so the window shuts without asking first.
    EXPECT_TRUE(window.closing);
    EXPECT_TRUE(script.questions.empty()) << "no 关闭系统? question";
  }
  // The database is closed before the file is read again, so the comparison sees what is on disk.
  if (briskoDatabase().isOpen()) briskoDatabase().close();
  EXPECT_EQ(fileBytes(), before);

  // A second start with the right password reaches Running and lists the prepared customer.
  platform::ModalHookScope login([](QDialog& dialog) {
    if (auto* form = dynamic_cast<TLoginForm*>(&dialog)) {
      form->password->setText("letmein");
      form->loginButton->click();
    }
  });
  TCustomerListForm window;
  start(window);
  EXPECT_EQ(window.state(), TCustomerListForm::State::Running);
  EXPECT_EQ(window.grid->rowCount(), 1);
}

}  // namespace
