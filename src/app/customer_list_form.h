// The main window: the customer list with its command panel (two rows of
// buttons), filter panel (three rows), the 13-column list and a status bar
// of two panels. Every other window of the program is opened modally from
// one of its commands. The start-up sequence runs when the window is first
// shown; the exit sequence when it is asked to close.
#pragma once

#include <QDate>
#include <QMainWindow>
#include <string>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTimer;
class QToolButton;

namespace platform {
class StringGrid;
}

class TCustomerListForm : public QMainWindow {
  Q_OBJECT
 public:
  // The list's columns. Column 0 holds the row identifier of the customer,
  // kept out of sight by its width of one pixel.
  enum Column {
    idColumn, numberColumn, nameColumn, personColumn, telephoneColumn, addressColumn,
    faxColumn, emailColumn, websiteColumn, remarkColumn, categoryColumn, typeColumn,
    sentColumn, columnCount
  };
  enum class State { Created, Starting, Running, Closing };

  explicit TCustomerListForm(QWidget* parent = nullptr);
  ~TCustomerListForm() override;

  // ---- controls ----
  platform::StringGrid* grid;
  // Filter panel: row 1
  QLabel* nameLabel;
  QLineEdit* name;
  QLabel* addressLabel;
  QLineEdit* address;
  QLabel* faxLabel;
  QLineEdit* fax;
  QLabel* categoryLabel;
  QComboBox* category;
  QToolButton* eventSearchButton;  // "寻事"
  // row 2
  QLabel* personLabel;
  QLineEdit* person;
  QLabel* telephoneLabel;
  QLineEdit* telephone;
  QLabel* emailLabel;
  QLineEdit* email;
  QLabel* typeLabel;
  QComboBox* type;
  // row 3
  QLabel* remarkLabel;
  QLineEdit* remark;
  QLabel* numberLabel;
  QLineEdit* number;
  QLabel* websiteLabel;
  QLineEdit* website;
  QLabel* sortByLabel;
  QComboBox* sortBy;
  QCheckBox* reverseSort;
  QToolButton* clearButton;  // "清除"
  // Command panel buttons without an action of their own.
  QToolButton* exportButton;       // "输出"
  QToolButton* importButton;       // "输入"
  QToolButton* eventsButton;       // "事项"
  QToolButton* eventReportButton;  // "事报"
  QToolButton* chequeReportButton; // "支报"
  QToolButton* printButton;        // "列印"
  QToolButton* duplicatesButton;   // "重复": the duplicate customers
  QToolButton* deletedButton;      // "已删除": the deleted customers (recycle bin)
  // Status bar: hints, and the number of customers listed.
  QLabel* hintPanel;
  QLabel* countPanel;
  QMenu* popupMenu;
  // Runs the fill once typing in a filter box has paused.
  QTimer* filterTimer;
  static constexpr int kFilterPauseMilliseconds = 300;
  // Runs followOtherWorkstations every second on a shared database; null on
  // a file.
  QTimer* followTimer = nullptr;

  // ---- commands ----
  QAction* insertAction;    // "加入 F2"
  QAction* deleteAction;    // "删除 F3"
  QAction* updateAction;    // "更改 F4"
  QAction* cardAction;      // "咭片 F5"
  QAction* backupAction;    // "备份 F6"
  QAction* envelopeAction;  // "信封 F7"
  QAction* chequeAction;    // "支票 F8"
  QAction* receiptAction;   // "收据 F9"
  QAction* emailAction;     // "电邮 F10"
  QAction* passwordAction;  // "更改密碼" F11
  QAction* exitAction;      // "离开 F12"
  QAction* selectAllAction; // Ctrl+A
  QAction* helpAction;      // "说明 F1"

  // The condition of the last fill.
  std::string queryText;
  // The day whose reminders start-up shows; today when left invalid.
  QDate today;
  // Set when start-up failed or was abandoned: closing then asks nothing and
  // saves nothing.
  bool closing = false;
  State state() const { return state_; }

  // ---- life cycle (customer_list_startup.cpp) ----
  // The start-up sequence; runs once, queued by the first show.
  void FormShow();
  // The exit sequence; true when the window may close.
  bool FormCloseQuery();

  // ---- the list (customer_list_fill.cpp) ----
  void fillList();
  // Refills the list when another workstation committed a change to the
  // customers, their categories or types, keeping the selection and the
  // scroll position; never while a window of the program is open over the
  // list (customer_list_follow.cpp). Runs every second on a shared database.
  // A restore made on another workstation is told to the user, once, and
  // the program ends without writing anything.
  void followOtherWorkstations();
  void fillCategoryChoice();
  void fillTypeChoice();
  void applyCustomerLabels();
  void loadListSettings();
  void saveListSettings();

  // ---- handlers (customer_list_commands.cpp) ----
  void insertActionExecute();
  void deleteActionExecute();
  void updateActionExecute();
  void cardActionExecute();
  void backupActionExecute();
  void envelopeActionExecute();
  void chequeActionExecute();
  void receiptActionExecute();
  void emailActionExecute();
  void passwordActionExecute();
  void exitActionExecute();
  void selectAllActionExecute();
  void helpActionExecute();
  void exportButtonClick();
  void importButtonClick();
  void eventsButtonClick();
  void eventReportButtonClick();
  void chequeReportButtonClick();
  void printButtonClick();
  void duplicatesButtonClick();
  void deletedButtonClick();
  void eventSearchButtonClick();
  void clearButtonClick();
  void filterReturnPressed();
  // A filter box's text was changed by the user: the list follows after a
  // short pause in typing (Enter fills at once).
  void filterEdited();
  void categoryChange();
  void typeChange();
  void sortByChange();
  void reverseSortClick();
  void nameChange();
  void gridMouseDown(int row, int column, Qt::MouseButton button);
  void showColumnHint(int column);
  void gridDblClick(int row, int column);
  void gridContextMenu(const QPoint& position);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Steps of start-up and exit that later parts of the program fill in.
  void runDailyBackup();        // start-up step 5
  bool runLogin();              // start-up step 7; false when the user gives up
  void showStartupReminders();  // start-up step 11
  void runExitBackup();         // exit step 3

  void buildCommandPanel(QWidget* panel);
  void buildFilterPanel(QWidget* panel);
  void buildGrid();
  void buildStatusBar();
  void buildPopupMenu();
  void connectHandlers();
  void setCommandsEnabled(bool enabled);
  // Runs a handler; an exception escaping it rolls back and is shown.
  void run(void (TCustomerListForm::*handler)());
  void startFollowing();
  void endAfterRestoreElsewhere();

  State state_ = State::Created;
  bool startQueued_ = false;
  bool databaseOpened_ = false;
  bool closeQueryDone_ = false;
};
