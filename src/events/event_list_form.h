// "事项表": the events of one customer, in the order they were added, with
// the customer's points. Insert, change and delete go through the event
// editor; each change is committed at once. The points are stored by the
// command that opened the window, after it closes (showCustomerEvents).
#pragma once

#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "store/records.h"

class QAction;
class QTimer;
class dbChangeWatch;
class TEventForm;
class QLineEdit;
class QPushButton;
class vortlDatabase;

namespace platform {
class StringGrid;
}

class TEventListForm : public QDialog {
  Q_OBJECT
 public:
  TEventListForm(vortlDatabase& database, QWidget* owner = nullptr);
  ~TEventListForm() override;

  // Shows the customer in the header and its events in the grid.
  void setCustomer(dbReference<Customer> customer, const Customer& record);
  dbReference<Customer> customer() const { return customer_; }

  // The points as typed; when `mark` still holds the text it was given, the
  // stored value itself, so that an untouched window never rounds it.
  // False when the text is not a number.
  bool typedPoints(double& points) const;

  // Row r of the grid (from 0) shows the event eventIds()[r].
  const std::vector<db_oid>& eventIds() const { return eventIds_; }

  QLineEdit* id;
  QLineEdit* name;
  QLineEdit* person;
  QLineEdit* mark;  // "积分:"
  platform::StringGrid* grid;
  QWidget* buttonPanel;
  QPushButton* insertButton;
  QPushButton* deleteButton;
  QPushButton* updateButton;
  QPushButton* helpButton;
  QPushButton* printButton;
  QPushButton* exitButton;

  QAction* insertAction;  // "加入 F2"
  QAction* deleteAction;  // "删除 F3"
  QAction* updateAction;  // "更改 F4"
  QAction* printAction;   // "列印 F11"
  QAction* helpAction;    // "说明 F1"
  QAction* exitAction;    // "退出 Esc"

  void fillGrid();
  void insertActionExecute();
  void deleteActionExecute();
  void updateActionExecute();
  void printActionExecute();
  void helpActionExecute();
  void exitActionExecute();
  void gridDblClick(int row, int column);

  // On a shared database the list follows the other workstations: every
  // second (followTimer) the events they changed are shown again, keeping
  // the selected event and the scroll position; never while another window
  // is open over this one (the change waits until it closes).
  void followOtherWorkstations();
  QTimer* followTimer = nullptr;  // null on a file

  // Closing by any way first checks the points: a text that is not a
  // number is reported and the window stays open.
  void done(int result) override;

 private:
  // The selected grid row (from 0), or -1.
  int selectedRow() const;
  // An editor with this window's customer header.
  void prepareEditor(TEventForm& editor) const;
  void startFollowing();
  // False when another workstation removed the customer.
  bool customerStored();

  vortlDatabase& database_;
  dbReference<Customer> customer_;
  std::vector<db_oid> eventIds_;
  std::vector<std::int64_t> eventVersions_;  // as the grid shows each event
  std::unique_ptr<dbChangeWatch> changes_;
  QString markShown_;
  double markStored_ = 0;
};

// The main window's "事项": the first selected customer's events. Without a
// selection it says "请先选择资料.". However the window closes, the points
// in it are stored into the customer and committed.
void showCustomerEvents(vortlDatabase& database, const std::vector<db_oid>& selected,
                        QWidget* owner);
