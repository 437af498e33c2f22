// "事项": the editor of one event. It shows the customer in a read-only
// header and the event's status, date, reminder, title and text. The
// editor never touches the database: its opener fills it (setHeader,
// loadEvent), shows it, and after OK reads it back with storeEvent.
#pragma once

#include <QDialog>

#include "store/records.h"

class QAction;
class QCalendarWidget;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace platform {
class RadioGroup;
}

class TEventForm : public QDialog {
  Q_OBJECT
 public:
  explicit TEventForm(QWidget* owner = nullptr);

  // The customer's number, name and contact as the header shows them.
  void setHeader(const QString& number, const QString& name, const QString& person);
  // Shows a stored event: date, status, title, text and its reminder (the
  // check box is ticked and the picker shown when one is set).
  void loadEvent(const Event& event);
  // Writes the window into the record: the calendar's day (at 00:00), the
  // status, title, text, and the reminder's day (store/reminder_day.h), or
  // stamp 0 when "需要提示:" is clear. The owner is left alone.
  void storeEvent(Event& event) const;

  QLineEdit* id;
  QLineEdit* name;
  QLineEdit* person;
  platform::RadioGroup* status;  // "事项状况"
  QCalendarWidget* transDate;
  QCheckBox* alert;              // "需要提示:"
  QDateEdit* alertDate;
  QLineEdit* title;
  QPlainTextEdit* description;
  QWidget* buttonPanel;
  QPushButton* saveButton;
  QPushButton* printButton;
  QPushButton* exitButton;

  QAction* savelAction;  // "储存 F4"
  QAction* exitAction;   // "取消 Esc"
  QAction* printAction;  // "列印 F11"
  QAction* helpAction;   // F1

  void savelActionExecute();
  void exitActionExecute();
  void printActionExecute();
  void helpActionExecute();
  void alertClick();
};
