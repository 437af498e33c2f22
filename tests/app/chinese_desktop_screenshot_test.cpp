// Pictures of what Qt itself draws, in Chinese, on a real X display with a
// window manager: the backup window's save dialog, the cheque window's date
// picker, an edit's right-click menu, and a message box before and after
// Enter is pressed on the display (xdotool). For a person to look at; runs
// only when BRISKO_SCREENSHOT_DIR names the folder to write, for example:
//   BRISKO_SCREENSHOT_DIR=/tmp/shots xvfb-run -a -s "-screen 0 1280x800x24" \
//     sh -c 'openbox & sleep 1; QT_QPA_PLATFORM=xcb build/tests/app/test_app \
//       --gtest_filter=ChineseDesktopScreenshots.*'
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTimer>
#include <cstdlib>
#include <functional>

#include "backup/backup_form.h"
#include "cheques/cheque_form.h"
#include "main_window_fixture.h"
#include "platform/string_grid.h"
#include "platform/fonts.h"
#include "ui/standard_dialogs.h"

namespace {

QString shotFolder() { return QString::fromLocal8Bit(std::getenv("BRISKO_SCREENSHOT_DIR")); }

// The whole display, window manager's frames included.
void shoot(const char* name) {
  QApplication::processEvents();
  QProcess::execute(QStringLiteral("import"),
                    {QStringLiteral("-window"), QStringLiteral("root"),
                     shotFolder() + QLatin1Char('/') + QString::fromLatin1(name)});
}

void later(int ms, std::function<void()> step) { QTimer::singleShot(ms, qApp, std::move(step)); }

template <typename T>
T* shownWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<T*>(widget); window && window->isVisible()) return window;
  return nullptr;
}

}  // namespace

class ChineseDesktopScreenshots : public MainWindowTest {};

TEST_F(ChineseDesktopScreenshots, QtsOwnDialogsAndAMessageClosedWithEnter) {
  if (!std::getenv("BRISKO_SCREENSHOT_DIR")) GTEST_SKIP() << "set BRISKO_SCREENSHOT_DIR";
  platform::installFontSubstitutions();
  qApp->setFont(platform::pixelFont(QStringLiteral("SimSun"), 16));
  // Stuck for two minutes means a step never came: end rather than hang.
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] { std::abort(); });
  watchdog.start(120000);

  TCustomerListForm window;
  start(window);
  addCustomer(1, "东方贸易有限公司");
  window.fillList();
  window.grid->selectRows({0});
  platform::ModalHookScope realDialogs{platform::ModalHook()};

  // The backup window's save dialog.
  bool sawSaveDialog = false;
  later(1500, [&] {
    TBackupForm* form = shownWindow<TBackupForm>();
    ASSERT_NE(form, nullptr);
    later(2000, [&] {
      QFileDialog* dialog = shownWindow<QFileDialog>();
      sawSaveDialog = dialog != nullptr;
      shoot("backup-save-dialog.png");
      if (dialog) dialog->reject();
    });
    form->backupButtonClick();
    form->reject();
  });
  window.backupAction->trigger();
  EXPECT_TRUE(sawSaveDialog);

  // The cheque window's date picker, then the payee edit's context menu.
  bool sawCalendar = false, sawMenu = false;
  later(1500, [&] {
    TChequeForm* form = shownWindow<TChequeForm>();
    ASSERT_NE(form, nullptr);
    QDateEdit* picker = form->transDate;
    // A click on the picker's arrow opens its calendar.
    QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 8, picker->height() / 2));
    later(1000, [&, form] {
      QWidget* calendar = QApplication::activePopupWidget();
      sawCalendar = calendar != nullptr;
      shoot("cheque-date-picker.png");
      if (calendar) calendar->close();
      form->name->setText(QString::fromUtf8("东方贸易有限公司"));
      form->name->selectAll();
      const QPoint at(40, form->name->height() / 2);
      QContextMenuEvent event(QContextMenuEvent::Mouse, at, form->name->mapToGlobal(at));
      QApplication::sendEvent(form->name, &event);  // the menu pops up and stays
      later(1000, [&, form] {
        QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        sawMenu = menu != nullptr;
        shoot("edit-context-menu.png");
        if (menu) menu->close();
        form->reject();
      });
    });
  });
  window.chequeAction->trigger();
  EXPECT_TRUE(sawCalendar);
  EXPECT_TRUE(sawMenu);

  // A message box closed by Enter pressed on the display.
  later(1500, [] {
    shoot("message-before-enter.png");
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
  });
  QElapsedTimer clock;
  clock.start();
  showMessage(QString::fromUtf8("备份完成. 按 Enter 关闭这个信息."), &window);
  EXPECT_LT(clock.elapsed(), 10000);
  shoot("message-after-enter.png");
  watchdog.stop();
}
