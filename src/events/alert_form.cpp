#include "events/alert_form.h"

#include <QAction>
#include <QHeaderView>
#include <QPushButton>

#include "events/form_pieces.h"
#include "platform/fonts.h"
#include "platform/modal.h"
#include "platform/string_grid.h"
#include "platform/text.h"
#include "store/vortl_database.h"
#include "ui/window_placement.h"

using namespace events;

namespace {

std::string twoDigits(int value) { return (value <= 9 ? "0" : "") + std::to_string(value); }

}  // namespace

TAlertForm::TAlertForm(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("TAlertForm"));
  setWindowTitle(QStringLiteral("提示報表"));
  setFixedSize(740, 460);
  setFont(platform::pixelFont(QStringLiteral("SimSun"), 15));

  grid = new platform::StringGrid(this);
  grid->setObjectName(QStringLiteral("grid"));
  grid->setGeometry(0, 0, 740, 404);
  grid->setFont(platform::pixelFont(QStringLiteral("Tahoma"), 11));
  grid->verticalHeader()->setDefaultSectionSize(21);
  setGridColumns(*grid, {{"類型", 60}, {"客戶编号", 100}, {"联络人", 240}, {"描述", 300}});
  grid->setNumericColumn(1, true);

  buttonPanel = newButtonPanel(this, 406, 740);
  printButton = newButton(buttonPanel, QStringLiteral("printButton"), QStringLiteral("列印 F11"), 10, 8);
  exitButton = newButton(buttonPanel, QStringLiteral("exitButton"), QStringLiteral("關閉 Esc"), 630, 8);
  printAction = newAction(this, QStringLiteral("printAction"), QStringLiteral("列印 F11"), Qt::Key_F11, printButton);
  exitAction = newAction(this, QStringLiteral("exitAction"), QStringLiteral("關閉 Esc"), Qt::Key_Escape, exitButton);
  connect(printAction, &QAction::triggered, this, &TAlertForm::printActionExecute);
  connect(exitAction, &QAction::triggered, this, &TAlertForm::exitActionExecute);
  centreOnDesktop(*this);
}

int TAlertForm::collectReminders(vortlDatabase& database, const QDate& today) {
  const int day = today.day();
  const int month = today.month();
  const int year = today.year();
  platform::StringTable rows(4);

  const std::string birthday = platform::fromUi(QStringLiteral("生日"));
  const std::string monthWord = platform::fromUi(QStringLiteral("月"));
  dbCursor<Customer> customers(dbCursorViewOnly, &database);
  dbQuery birthdays;
  birthdays = "birthMonth=", month, "and birthDay=", day;
  if (customers.select(birthdays) > 0) {
    for (Customer* customer = customers.first(); customer; customer = customers.next()) {
      const std::string text = std::to_string(customer->birthMonth) + monthWord +
                               std::to_string(customer->birthDay) + birthday;
      rows.appendRow({birthday, std::to_string(customer->id), customer->name, text});
    }
  }

  const std::string eventWord = platform::fromUi(QStringLiteral("事项"));
  dbCursor<Event> events(dbCursorViewOnly, &database);
  dbQuery due;
  due = "alertDate.year=", year, "and alertDate.month=", month, "and alertDate.day=", day;
  if (events.select(due) > 0) {
    dbCursor<Customer> owner(dbCursorViewOnly, &database);
    for (Event* event = events.first(); event; event = events.next()) {
      const Customer* customer = owner.at(event->customer);
      const std::string text =
          twoDigits(event->transDate.day()) + "/" + twoDigits(event->transDate.month()) + " " + event->title;
      rows.appendRow({eventWord, customer ? std::to_string(customer->id) : std::string(),
                      customer ? customer->name : std::string(), text});
    }
  }
  grid->setTable(std::move(rows));
  return grid->rowCount();
}

void TAlertForm::printActionExecute() { printWindowPicture(*this, *buttonPanel, 30, 50); }

void TAlertForm::exitActionExecute() { reject(); }

void showTodaysReminders(vortlDatabase& database, const QDate& today, QWidget* owner) {
  TAlertForm form(owner);
  const int count = form.collectReminders(database, today);
  database.commit();
  if (count > 0) platform::showModal(form);
}
