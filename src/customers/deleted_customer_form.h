// "已删除客户": the recycle bin. Customers removed by "删除" or merged into
// another wait here with their events, newest first, with the date they
// went; "还原 F10" gives the selected ones back (a merged one takes back
// what the merge gave the kept customer), "永久删除 F3" erases them after a
// question. Each command is committed at once. Entries older than the kept
// days ("保留天数") are erased at start-up.
#pragma once

#include <QDialog>
#include <vector>

#include "objstore/objstore.h"

class QAction;
class QLabel;
class QPushButton;
class QSpinBox;
class vortlDatabase;

namespace platform {
class StringGrid;
}

class TDeletedCustomerForm : public QDialog {
  Q_OBJECT
 public:
  enum Column {
    idColumn, dateColumn, numberColumn, nameColumn, personColumn, telephoneColumn,
    emailColumn, eventsColumn, reasonColumn, columnCount
  };

  TDeletedCustomerForm(vortlDatabase& database, QWidget* owner = nullptr);

  // True once a restore was committed: the main window's list must be
  // filled again.
  bool restored() const { return restored_; }

  platform::StringGrid* grid;
  QSpinBox* keepDays;  // "保留天数:"
  QLabel* countLabel;  // "资料数目: N"
  QPushButton* restoreButton;
  QPushButton* eraseButton;
  QPushButton* helpButton;
  QPushButton* exitButton;

  QAction* restoreAction;  // "还原 F10"
  QAction* eraseAction;    // "永久删除 F3"
  QAction* helpAction;     // "说明 F1"
  QAction* exitAction;     // "退出 F12" (Esc too)

  void fillGrid();
  void restoreActionExecute();
  void eraseActionExecute();
  void keepDaysChange();
  void helpActionExecute();
  void exitActionExecute();
  // However the window closes, the kept days shown are stored.
  void done(int result) override;

 private:
  std::vector<db_oid> selectedEntries() const;

  vortlDatabase& database_;
  bool restored_ = false;
};

// The main window's "已删除客户". True when customers came back.
bool showDeletedCustomers(vortlDatabase& database, QWidget* owner);
