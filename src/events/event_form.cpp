/*
 * Builds the editor of a single event and moves an Event record in and out of it. The opener calls
 * setHeader and loadEvent, shows the window, and after it is accepted reads it back with
 * storeEvent; 储存 and 取消 only accept or reject. alertClick keeps the reminder picker shown exactly
 * while 需要提示: is ticked. loadEvent calls it after setting the box, so the two agree.
 */
#include "events/event_form.h"

#include <QAction>
#include <algorithm>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "events/event_dates.h"
#include "events/event_status.h"
#include "events/form_pieces.h"
#include "platform/fonts.h"
#include "platform/radio_group.h"
#include "platform/text.h"
#include "store/reminder_day.h"
#include "store/vortl_database.h"
#include "ui/control_makers.h"
#include "ui/help.h"
#include "ui/window_placement.h"

using namespace events;

TEventForm::TEventForm(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("TEventForm"));
  setWindowTitle(QStringLiteral("事项"));
  setFixedSize(680, 560);
  setFont(platform::pixelFont(QStringLiteral("SimSun"), 15));

  ui::newLabel(this, QStringLiteral("编号:"), 10, 12, 44);
  id = ui::newShownEdit(this, QStringLiteral("id"), 56, 12, 80);
  ui::newLabel(this, QStringLiteral("公司名称:"), 150, 12, 76);
  name = ui::newShownEdit(this, QStringLiteral("name"), 228, 12, 250);
  ui::newLabel(this, QStringLiteral("联络人:"), 490, 12, 60);
  person = ui::newShownEdit(this, QStringLiteral("person"), 552, 12, 118);

  status = new platform::RadioGroup(QStringLiteral("事项状况"), this);
  status->setObjectName(QStringLiteral("status"));
  delete status->layout();
  new QHBoxLayout(status);
  // Unlike the filter, no 所有 item comes first, so the item index is the stored status itself,
  // which loadEvent and storeEvent read and write as is.
  for (const QString& text : eventStatusTexts()) status->addItem(text);
  status->setItemIndex(0);
  status->setGeometry(10, 46, 660, 56);

  transDate = new QCalendarWidget(this);
  transDate->setObjectName(QStringLiteral("transDate"));
  transDate->setGeometry(10, 112, 330, 220);
  transDate->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  // A new event starts on today; loadEvent keeps this day when the stored date is unset.
  transDate->setSelectedDate(QDate::currentDate());

  alert = new QCheckBox(QStringLiteral("需要提示:"), this);
  alert->setObjectName(QStringLiteral("alert"));
  alert->setGeometry(360, 116, 110, 24);
  alertDate = ui::newDatePicker(this, QStringLiteral("alertDate"), 474, 114, 140);
  alertDate->setDate(QDate::currentDate());
  // Hidden to match the unticked box.
  alertDate->hide();

  ui::newLabel(this, QStringLiteral("标题:"), 10, 346, 80);
  title = ui::newEdit(this, QStringLiteral("title"), 92, 346, 578);
  ui::newLabel(this, QStringLiteral("事项内容:"), 10, 378, 80);
  description = new QPlainTextEdit(this);
  description->setObjectName(QStringLiteral("description"));
  description->setGeometry(92, 378, 578, 124);
  // Tab moves on to the next control instead of typing a tab into the text.
  description->setTabChangesFocus(true);

  buttonPanel = ui::newButtonPanel(this, 512, 680);
  saveButton = ui::newPanelButton(buttonPanel, QStringLiteral("saveButton"), QStringLiteral("储存 F4"), 10, 8);
  printButton = ui::newPanelButton(buttonPanel, QStringLiteral("printButton"), QStringLiteral("列印 F11"), 456, 8);
  exitButton = ui::newPanelButton(buttonPanel, QStringLiteral("exitButton"), QStringLiteral("取消 Esc"), 570, 8);

  savelAction = newAction(this, QStringLiteral("savelAction"), QStringLiteral("储存 F4"), Qt::Key_F4, saveButton);
  exitAction = newAction(this, QStringLiteral("exitAction"), QStringLiteral("取消 Esc"), Qt::Key_Escape, exitButton);
  printAction = newAction(this, QStringLiteral("printAction"), QStringLiteral("列印 F11"), Qt::Key_F11, printButton);
  // No panel button is passed for help, so only F1 triggers it.
  helpAction = newAction(this, QStringLiteral("helpAction"), QStringLiteral("说明 F1"), Qt::Key_F1);
  connect(savelAction, &QAction::triggered, this, &TEventForm::savelActionExecute);
  connect(exitAction, &QAction::triggered, this, &TEventForm::exitActionExecute);
  connect(printAction, &QAction::triggered, this, &TEventForm::printActionExecute);
  connect(helpAction, &QAction::triggered, this, &TEventForm::helpActionExecute);
  // clicked comes only from the user, so code that sets the box must call alertClick itself.
  connect(alert, &QCheckBox::clicked, this, &TEventForm::alertClick);

  centreOnDesktop(*this);
}

void TEventForm::setHeader(const QString& number, const QString& customerName, const QString& contact) {
  id->setText(number);
  name->setText(customerName);
  person->setText(contact);
}

void TEventForm::loadEvent(const Event& event) {
  const QDate day = eventDay(event.transDate);
  if (day.isValid()) transDate->setSelectedDate(day);
  status->setItemIndex(event.status);
  title->setText(platform::toUi(event.title));
  description->setPlainText(platform::toUi(event.description));
  // Puts the cursor at the start so that a long text shows from its first line.
  description->moveCursor(QTextCursor::Start);
  // Stamp 0 means no reminder (and so does a stamp never set).
  const bool reminded = hasReminder(event.alertDate);
  alert->setChecked(reminded);
  // Without a reminder the picker keeps today's date, ready in case the box is ticked.
  if (reminded) alertDate->setDate(reminderDay(event.alertDate));
  alertClick();
}

void TEventForm::storeEvent(Event& event) const {
  // Whatever time of day the stamp had before, it is rewritten to the start of the chosen day.
  event.transDate = startOfEventDay(transDate->selectedDate());
  // An index below 0 is stored as status 0, and the index narrows to int1.
  event.status = static_cast<int1>(std::max(0, status->itemIndex()));
  event.title = platform::fromUi(title->text());
  event.description = platform::fromUi(description->toPlainText());
  // The picker's day counts only while the box is ticked; a cleared box stores stamp 0 even if a
  // day was picked.
  event.alertDate = alert->isChecked() ? reminderStamp(alertDate->date()) : dbDateTime(0);
}

void TEventForm::savelActionExecute() { accept(); }

void TEventForm::exitActionExecute() { reject(); }

void TEventForm::printActionExecute() { printWindowPicture(*this, *buttonPanel, 30, 10); }

void TEventForm::helpActionExecute() {
  ui::showHelp(briskoDatabase().rootPath(), QStringLiteral("event.htm"), this);
}

// Reads the box's current state, so the picker is right after a user click or a call from
// loadEvent.
void TEventForm::alertClick() { alertDate->setVisible(alert->isChecked()); }
