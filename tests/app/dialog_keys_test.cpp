// Keys a desktop user presses, on the program's real questions: Enter on
// "删除…吗?" keeps the customers; Enter on "关闭系统?" closes.
#include <QAction>
#include <QApplication>
#include <QLabel>

#include "main_window_fixture.h"
#include "platform/string_grid.h"
#include "ui/dialog_answers.h"
#include "ui/yes_no_form.h"

class DialogKeysTest : public MainWindowTest {};

TEST_F(DialogKeysTest, EnterOnTheDeleteQuestionKeepsTheCustomers) {
  TCustomerListForm window;
  start(window);
  addCustomer(1, "Kept One");
  addCustomer(2, "Kept Two");
  window.fillList();
  window.grid->selectRows({0, 1});

  QStringList asked;
  platform::ModalHookScope enter(onShownDialog([&](QDialog& dialog) {
    asked << describeDialog(dialog);
    pressKey(dialog, Qt::Key_Return);
  }));
  window.deleteAction->trigger();
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].contains(QStringLiteral("删除"))) << asked[0].toStdString();
  window.fillList();
  EXPECT_EQ(column(window, 2).size(), 2u);

  // The same question, Tab to "是" first: now Enter deletes.
  window.grid->selectRows({0});
  platform::ModalHookScope tabThenEnter(onShownDialog([&](QDialog& dialog) {
    pressKey(dialog, Qt::Key_Backtab);
    pressKey(dialog, Qt::Key_Return);
  }));
  window.deleteAction->trigger();
  window.fillList();
  EXPECT_EQ(column(window, 2).size(), 1u);
}
