// "重复客户": the groups of customers that are probably one, each with the
// reasons it was formed. The user picks a group, the customer to keep and
// the ones to merge into it; "合并 F10" merges them in one transaction, and
// the merged customers wait in "已删除客户", from where restoring them
// undoes the merge.
#pragma once

#include <QDialog>
#include <vector>

#include "customers/duplicate_groups.h"

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class vortlDatabase;

namespace platform {
class StringGrid;
}

class TDuplicateForm : public QDialog {
  Q_OBJECT
 public:
  TDuplicateForm(vortlDatabase& database, QWidget* owner = nullptr);

  // The groups found by the last search, in the order of groupGrid.
  const std::vector<duplicates::Group>& groups() const { return groups_; }
  // True once a merge was committed: the main window's list must be filled again.
  bool merged() const { return merged_; }

  platform::StringGrid* groupGrid;   // "组", "客户数", "原因"
  QLabel* reasons;                   // the shown group's reasons in full
  platform::StringGrid* memberGrid;  // the selected group's customers; the selected ones are merged
  QComboBox* keep;                   // "保留客户:" the customer kept
  QLabel* countLabel;                // "重复组数: N"
  QPushButton* mergeButton;
  QPushButton* findButton;
  QPushButton* helpButton;
  QPushButton* exitButton;

  QAction* mergeAction;  // "合并 F10"
  QAction* findAction;   // "重找 F5"
  QAction* helpAction;   // "说明 F1"
  QAction* exitAction;   // "退出 F12" (Esc too)

  // Searches again and shows the first group.
  void findActionExecute();
  // Shows the group at `row` of groupGrid: its customers, all selected, and
  // the first of them as the one kept.
  void groupGridSelect(int row);
  void groupGridSelectionChange();
  void mergeActionExecute();
  void helpActionExecute();
  void exitActionExecute();

 private:
  int shownGroup_ = -1;
  vortlDatabase& database_;
  std::vector<duplicates::Group> groups_;
  bool merged_ = false;
};

// The main window's "重复客户". True when a merge changed the customers.
bool showDuplicateCustomers(vortlDatabase& database, QWidget* owner);
