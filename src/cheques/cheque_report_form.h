// "支票报表": the cheque register. Lists the recorded cheques of a period,
// filtered by layout, number, payee and description; shows the count and
// the total of the selected rows; changes or deletes records; prints the
// list through the print preview and exports it to .csv, .xls or .xlsx.
// Every change and delete commits at once, and only over the record as the
// window showed it: a record another workstation changed meanwhile is
// refused with "资料已被其他用户更改, 请重新读取." and shown as stored now.
// On a shared database the list follows other workstations' changes
// within about a second (cheque_report_follow.cpp).
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "cheques/register_rows.h"

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTimer;
class QToolButton;
class dbChangeWatch;

namespace platform {
class StringGrid;
}

// Creates the register, shows it modally and frees it.
void openChequeRegister(QWidget* owner);

class TChequeReportForm : public QDialog {
  Q_OBJECT
 public:
  explicit TChequeReportForm(QWidget* owner = nullptr);
  ~TChequeReportForm() override;

  // ---- controls ----
  QDateEdit* fromDate;    // "开票日期由:"
  QDateEdit* toDate;      // "至"
  QComboBox* category;    // "设定:": "所有", then every layout
  QLineEdit* chequeNo;    // "编号:"
  QLineEdit* customerName;  // "受款人:"
  QLineEdit* description;   // "摘要:"
  QLabel* count;          // "己选择总数量: n"
  QLabel* amount;         // "己选择总金额: n"
  platform::StringGrid* grid;

  // ---- commands ----
  QAction* queryAction;      // "查询" F7
  QAction* updateAction;     // "更改 F8"
  QAction* deleteAction;     // "删除 F9"
  QAction* exportAction;     // "输出 F10"
  QAction* printAction;      // "列印 F11"
  QAction* exitAction;       // "退出 F12"
  QAction* helpAction;       // "说明 F1"
  QAction* selectAllAction;  // Ctrl+A
  // Every second on a shared database: followOtherWorkstations. Null on a
  // file.
  QTimer* followTimer = nullptr;

  // ---- handlers ----
  void queryActionExecute();
  void categoryChange();
  void filterReturnPressed();
  void updateActionExecute();
  void deleteActionExecute();
  void exportActionExecute();
  void printActionExecute();
  void exitActionExecute();
  void helpActionExecute();
  void selectAllActionExecute();
  // A right press on a data row selects that row alone.
  void gridMouseDown(int row, int column, Qt::MouseButton button);
  void gridDblClick(int row, int column);
  // The count and total of the selected rows, from their stored amounts.
  void showTotals();
  // After a change committed elsewhere to the cheques or the layouts: the
  // list of the last query again, keeping the selected records and the
  // scroll position. Nothing before the first query, and nothing while a
  // window of the register's (the change dialog, a question) is open.
  void followOtherWorkstations();

  // The stored amount of each row of the grid.
  const std::vector<double>& rowAmounts() const { return amounts_; }

 private:
  void buildControls();
  void fillSetupList();
  // Runs the query of the filters into the grid and selects the rows at
  // `selected` that exist (no message when nothing is found).
  void fillRows(const std::vector<int>& selected);
  // The row `row` as its record is stored now (refilled when it is gone).
  void showStoredRow(int row);
  // fillRows keeping the selected records (by identifier) and the scroll
  // position.
  void refillKeepingSelection();
  void startFollowing();
  RegisterFilter currentFilter() const;
  void enableRowCommands(bool enabled);
  void rewriteRow(int row, const Cheque& cheque, db_oid id);
  // The amount column as wide as its widest amount, at least its own width.
  void fitAmountColumn();

  std::vector<dbReference<ChequeSetup>> setups_;  // list position - 1
  std::vector<db_oid> ids_;                       // per grid row
  std::vector<double> amounts_;                   // per grid row
  std::vector<std::int64_t> versions_;            // per grid row, as read
  bool queried_ = false;
  std::unique_ptr<dbChangeWatch> changes_;
};
