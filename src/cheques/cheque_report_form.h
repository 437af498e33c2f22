// "支票报表": the cheque register. Lists the recorded cheques of a period,
// filtered by layout, number, payee and description; shows the count and
// the total of the selected rows; changes or deletes records; prints the
// list through the print preview and exports it to .csv, .xls or .xlsx.
// Every change and delete commits at once.
#pragma once

#include <QDialog>
#include <QString>
#include <vector>

#include "cheques/register_rows.h"

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QToolButton;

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

  // The stored amount of each row of the grid.
  const std::vector<double>& rowAmounts() const { return amounts_; }

 private:
  void buildControls();
  void fillSetupList();
  RegisterFilter currentFilter() const;
  void enableRowCommands(bool enabled);
  void rewriteRow(int row, const Cheque& cheque, db_oid id);
  // The amount column as wide as its widest amount, at least its own width.
  void fitAmountColumn();

  std::vector<dbReference<ChequeSetup>> setups_;  // list position - 1
  std::vector<db_oid> ids_;                       // per grid row
  std::vector<double> amounts_;                   // per grid row
};
