// "事项寻找": the conditions of the main window's event search. "寻找 F10"
// checks them and closes with OK; the main window then lists the customers
// that have such events (askEventSearch).
#pragma once

#include <QDialog>
#include <optional>

#include "events/event_filter.h"
#include "objstore/query.h"

class QAction;
class QPushButton;

class TEventSearchForm : public QDialog, public EventFilterControls {
  Q_OBJECT
 public:
  // `today` is the day the pickers and "日和月:" start from.
  explicit TEventSearchForm(QWidget* owner = nullptr, const QDate& today = QDate::currentDate());

  // The checked filter, after an OK close.
  const std::optional<EventFilter>& filter() const { return filter_; }

  QWidget* buttonPanel;
  QPushButton* searchButton;
  QPushButton* exitButton;
  QPushButton* helpButton;
  QAction* savelAction;  // "寻找 F10"
  QAction* exitAction;   // "取消 Esc"
  QAction* helpAction;   // "说明 F1"

  void savelActionExecute();
  void exitActionExecute();
  void helpActionExecute();

 private:
  std::optional<EventFilter> filter_;
};

// Shows the search window; the condition over customers when it closes
// with OK, nothing when it was cancelled.
std::optional<dbQuery> askEventSearch(QWidget* owner, const QDate& today = QDate::currentDate());
