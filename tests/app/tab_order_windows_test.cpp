// Tab follows the screen in real windows: the main window's filter panel row
// by row, and every modal window opened here visits its controls in screen
// order when Tab is pressed.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include "main_window_fixture.h"
#include "platform/string_grid.h"
#include "platform/tab_order.h"
#include "mailing/email_form.h"
#include "ui/dialog_answers.h"

namespace {

// What Tab stops at: shown, enabled, and of a group of radio buttons only
// the checked one.
bool reachable(const QWidget* widget) {
  if (auto* radio = qobject_cast<const QRadioButton*>(widget);
      radio && radio->autoExclusive() && !radio->isChecked())
    return false;
  return widget->isVisible() && widget->isEnabled();
}

QList<QWidget*> reachableScreenOrder(QWidget& window) {
  QList<QWidget*> order;
  for (QWidget* widget : platform::screenTabOrder(window))
    if (reachable(widget)) order << widget;
  return order;
}

// Presses Tab through the window from its first control and lists where the
// focus went.
QList<QWidget*> tabThrough(QWidget& window, QWidget* first, int count) {
  QList<QWidget*> visited;
  QApplication::setActiveWindow(&window);
  first->setFocus();
  // A date picker takes Tab first to go from day to month to year.
  for (int presses = 0; visited.size() < count && presses < 4 * count; ++presses) {
    if (visited.isEmpty() || visited.last() != window.focusWidget()) visited << window.focusWidget();
    QTest::keyClick(window.focusWidget(), Qt::Key_Tab);
  }
  return visited;
}

QString describe(const QList<QWidget*>& widgets) {
  QStringList names;
  for (const QWidget* widget : widgets)
    names << QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(':') +
                 widget->objectName();
  return names.join(QLatin1Char(' '));
}

}  // namespace

class TabOrderWindowsTest : public MainWindowTest {};

TEST_F(TabOrderWindowsTest, MainWindowFiltersGoRowByRow) {
  TCustomerListForm window;
  start(window);
  const QList<QWidget*> order = reachableScreenOrder(window);
  const QList<QWidget*> filters = {window.name,   window.address, window.fax,    window.category,
                                   window.person, window.telephone, window.email, window.type,
                                   window.remark, window.number,  window.website, window.sortBy,
                                   window.reverseSort};
  qsizetype last = -1;
  for (QWidget* filter : filters) {
    const qsizetype at = order.indexOf(filter);
    EXPECT_GT(at, last) << describe(order).toStdString();
    last = at;
  }
  const QList<QWidget*> visited = tabThrough(window, window.name, order.size());
  QList<QWidget*> shownFilters;
  for (QWidget* widget : visited)
    if (filters.contains(widget)) shownFilters << widget;
  EXPECT_EQ(describe(shownFilters).toStdString(), describe(filters).toStdString());
}

// The backup window and the cheque window, each opened by its command, and
// the e-mail window: Tab visits exactly the screen order.
TEST_F(TabOrderWindowsTest, ModalWindowsVisitTheirControlsInScreenOrder) {
  TCustomerListForm window;
  start(window);
  addCustomer(1, "Tab Order Ltd");
  window.fillList();
  window.grid->selectRows({0});

  QStringList checked;
  platform::ModalHookScope hook([&](QDialog& dialog) {
    dialog.show();
    dialog.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    const QList<QWidget*> expected = reachableScreenOrder(dialog);
    if (expected.size() >= 3) {
      const QList<QWidget*> visited = tabThrough(dialog, expected.first(), expected.size());
      EXPECT_EQ(describe(visited).toStdString(), describe(expected).toStdString())
          << dialog.objectName().toStdString();
      checked << dialog.objectName();
    }
    dialog.reject();
  });
  window.backupAction->trigger();
  {
    TEmailForm email(briskoDatabase(), &window);
    platform::showModal(email);
  }
  window.chequeAction->trigger();
  EXPECT_TRUE(checked.contains(QStringLiteral("TBackupForm"))) << checked.join(' ').toStdString();
  EXPECT_TRUE(checked.contains(QStringLiteral("TEmailForm"))) << checked.join(' ').toStdString();
  EXPECT_TRUE(checked.contains(QStringLiteral("TChequeForm"))) << checked.join(' ').toStdString();
}
