#include "app/brisko_main.h"

#include <QApplication>
#include <QDialog>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "ui/chinese_language.h"
#include "ui/command_guard.h"
#include "app/customer_list_form.h"
#include "ui/dialog_answers.h"
#include "ui/standard_dialogs.h"
#include "platform/fonts.h"
#include "platform/modal.h"
#include "store/database_setting.h"
#include "store/vortl_database.h"

namespace {

// An exception thrown while an event is handled, by a window of any part of
// the program, rolls back and is shown; the event loop goes on.
class BriskoApplication : public QApplication {
 public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override {
    bool handled = false;
    runGuarded(activeWindow(), [&] { handled = QApplication::notify(receiver, event); });
    return handled;
  }
};

}  // namespace

int briskoMain(int argc, char** argv) {
  BriskoApplication application(argc, argv);
  if (!ui::installChineseLanguage())
    std::fprintf(stderr, "brisko: Qt's Chinese translation is missing (qt6-translations-l10n)\n");
  platform::installFontSubstitutions();
  application.setFont(platform::pixelFont(QStringLiteral("SimSun"), 16));

  // BRISKO_AUTO_ANSWER=yes|no answers every dialog without a person and
  // prints what it showed, for scripted runs such as the tests that start a
  // second copy of the program.
  if (const char* answer = std::getenv("BRISKO_AUTO_ANSWER"); answer && *answer)
    platform::setModalHook(autoAnswerHook(QString::fromUtf8(answer) == QLatin1String("yes")));

  // The database: --database CONNINFO, else database.conf in the data
  // folder, else the file Brisko.vtl there.
  std::string location = databaseOption(argc, argv);
  if (location.empty()) {
    std::string error;
    if (!readDatabaseSetting(".", location, error)) {
      std::fprintf(stderr, "brisko: %s\n", error.c_str());
      showMessage(QStringLiteral("资料库设定 database.conf 有误."));
      return 1;
    }
  }
  setBriskoDatabaseLocation(location);

  int result = 0;
  try {
    TCustomerListForm window;
    window.showMaximized();
    result = application.exec();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "brisko: %s\n", error.what());
    showMessage(failureMessage(error));
    result = 1;
  }
  vortlDatabase& database = briskoDatabase();
  if (database.isOpen()) database.close();
  return result;
}
