// The main window's start-up and exit sequences, and what they load and
// save: the filter choices, the list settings and the field captions.
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QMetaObject>
#include <QStatusTipEvent>

#include "access/password_commands.h"
#include "access/server_password.h"
#include "backup/backup_form.h"
#include "customers/recycle_bin.h"
#include "app/customer_list_form.h"
#include "events/alert_form.h"
#include "ui/standard_dialogs.h"
#include "platform/string_grid.h"
#include "platform/text.h"
#include "store/schema_upgrade.h"
#include "store/database_setting.h"
#include "store/vortl_database.h"

using platform::toUi;

void TCustomerListForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (startQueued_) return;
  startQueued_ = true;
  // Start-up runs once the window is on screen, from the event loop, so that
  // it may close the window.
  QMetaObject::invokeMethod(this, &TCustomerListForm::FormShow, Qt::QueuedConnection);
}

void TCustomerListForm::FormShow() {
  if (state_ != State::Created) return;
  state_ = State::Starting;
  closing = false;
  vortlDatabase& database = briskoDatabase();
  database.setConfirmDeleteColumns(true);

  // A server that wants a password the workstation does not have asks for
  // it here; giving up ends the start like a given-up login.
  bool passwordCancelled = false;
  switch (openBriskoDatabaseAskingPassword(this, passwordCancelled)) {
    case BriskoOpenStatus::Ok:
      break;
    case BriskoOpenStatus::OpenError:
      if (!passwordCancelled) showMessage(QString::fromStdString(briskoOpenErrorMessage()), this);
      closing = true;
      close();
      return;
    case BriskoOpenStatus::AlreadyOpen:
      // The other copy's file is left exactly as it was: nothing is written
      // and the exit sequence runs no backup.
      showMessage(QStringLiteral("资料库不能同时开启."), this);
      closing = true;
      close();
      return;
  }
  databaseOpened_ = true;

  // The upgrade is committed before the login waits for the user, so no
  // transaction stays open behind a window. One that fails (a step, or its
  // commit on a failing disk) is rolled back and ends the start like a
  // failed open: the file keeps what it held.
  if (!ensureSchemaVersionRecord(database) || !database.commit() || !upgradeSchema(database) ||
      !database.commit()) {
    database.rollback();
    showMessage(QStringLiteral("资料库开启错误."), this);
    closing = true;
    close();
    return;
  }

  if (!runLogin()) {
    // Given up (or the password could not be read): nothing more is written.
    database.rollback();
    closing = true;
    close();
    return;
  }
  // The daily backup runs once the login is passed: a start whose login
  // is given up writes nothing, neither the backup counter nor its row.
  runDailyBackup();
  // The recycle bin lets go of entries older than its kept days.
  if (emptyBinOlderThan(database, dbDateTime::current()) < 0 || !database.commit()) database.rollback();

  fillCategoryChoice();
  fillTypeChoice();
  sortBy->setCurrentIndex(0);
  loadListSettings();
  applyCustomerLabels();
  database.commit();
  showStartupReminders();
  fillList();
  state_ = State::Running;
  startFollowing();
}

// Start-up step 5: the daily automatic backup, in a backup window that is
// never shown.
void TCustomerListForm::runDailyBackup() {
  TBackupForm form(briskoDatabase(), this);
  form.dailyBackup(QDate::currentDate());
}

// Start-up step 7: asks for the password when one is set (filled in by the
// access part). False when the user gives up.
bool TCustomerListForm::runLogin() { return ::runLogin(briskoDatabase(), this); }

// Start-up step 11: today's birthdays and due events; shown only when
// there is at least one.
void TCustomerListForm::showStartupReminders() {
  showTodaysReminders(briskoDatabase(), today.isValid() ? today : QDate::currentDate(), this);
}

// Exit step 3: the automatic backup at exit.
void TCustomerListForm::runExitBackup() {
  TBackupForm form(briskoDatabase(), this);
  form.exitBackup();
}

bool TCustomerListForm::FormCloseQuery() {
  if (!databaseOpened_) return true;
  const bool wasRunning = state_ == State::Running;
  if (!closing) {
    if (!askYesNo(QStringLiteral("关闭系统?"), this)) return false;
    state_ = State::Closing;
    hide();
    setCommandsEnabled(false);
    saveListSettings();
  }
  // Only a start-up that reached the running state backs up at exit: a
  // refused copy or a given-up login must not write into the file.
  if (wasRunning) runExitBackup();
  return true;
}

void TCustomerListForm::closeEvent(QCloseEvent* event) {
  bool mayClose = true;
  if (!closeQueryDone_) {
    mayClose = FormCloseQuery();
    closeQueryDone_ = mayClose;
  }
  if (mayClose)
    event->accept();
  else
    event->ignore();
}

// Hints of the commands (their status tips) go to status panel 0.
bool TCustomerListForm::event(QEvent* event) {
  if (event->type() == QEvent::StatusTip) {
    const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
    if (!tip.isEmpty()) hintPanel->setText(tip);
    return true;
  }
  return QMainWindow::event(event);
}

void TCustomerListForm::fillCategoryChoice() {
  category->clear();
  category->addItem(QStringLiteral("所有"));
  dbCursor<Category> rows(dbCursorViewOnly);
  if (rows.select("order by name") > 0)
    for (Category* row = rows.first(); row; row = rows.next()) category->addItem(toUi(row->name));
  category->setCurrentIndex(0);
}

void TCustomerListForm::fillTypeChoice() {
  type->clear();
  type->addItem(QStringLiteral("所有"));
  dbCursor<CustomerType> rows(dbCursorViewOnly);
  if (rows.select("order by name") > 0)
    for (CustomerType* row = rows.first(); row; row = rows.next()) type->addItem(toUi(row->name));
  type->setCurrentIndex(0);
}

namespace {
// Columns 1 to 12 and the CustomerWidth field each width is kept in; the
// address column's width travels in `mobile`.
struct WidthField {
  int column;
  int (*read)(const CustomerWidth&);
  void (*write)(CustomerWidth&, int);
};
#define WIDTH_FIELD(column, field)                                          \
  WidthField {                                                               \
    column, [](const CustomerWidth& w) { return int(w.field); },            \
        [](CustomerWidth& w, int width) { w.field = decltype(w.field)(width); } \
  }
const WidthField widthFields[] = {
    WIDTH_FIELD(TCustomerListForm::numberColumn, id),
    WIDTH_FIELD(TCustomerListForm::nameColumn, name),
    WIDTH_FIELD(TCustomerListForm::personColumn, person),
    WIDTH_FIELD(TCustomerListForm::telephoneColumn, telephone),
    WIDTH_FIELD(TCustomerListForm::addressColumn, mobile),
    WIDTH_FIELD(TCustomerListForm::faxColumn, fax),
    WIDTH_FIELD(TCustomerListForm::emailColumn, email),
    WIDTH_FIELD(TCustomerListForm::websiteColumn, website),
    WIDTH_FIELD(TCustomerListForm::remarkColumn, remark),
    WIDTH_FIELD(TCustomerListForm::categoryColumn, category),
    WIDTH_FIELD(TCustomerListForm::typeColumn, type),
    WIDTH_FIELD(TCustomerListForm::sentColumn, emailSent),
};
#undef WIDTH_FIELD

void writeWidths(const platform::StringGrid& grid, CustomerWidth& settings) {
  for (const WidthField& field : widthFields) field.write(settings, grid.columnWidth(field.column));
  settings.action = 0;
}
}  // namespace

// Start-up step 9: the saved widths, sort choice and reverse box; a first
// start stores the current widths with the reverse order set.
void TCustomerListForm::loadListSettings() {
  dbCursor<CustomerWidth> rows(dbCursorViewOnly);
  if (rows.select() > 0) {
    const CustomerWidth& settings = *rows.get();
    for (const WidthField& field : widthFields) grid->setColumnWidth(field.column, field.read(settings));
    if (settings.sortBy >= 0 && settings.sortBy < sortBy->count()) sortBy->setCurrentIndex(settings.sortBy);
    reverseSort->setChecked(settings.reverseSort);
    return;
  }
  CustomerWidth settings;
  writeWidths(*grid, settings);
  settings.sortBy = 0;
  settings.reverseSort = true;
  briskoDatabase().insert(settings);
}

// Exit step 2.3: the widths, sort choice and reverse box into the saved row,
// when there is one. A commit that fails is told to the user.
void TCustomerListForm::saveListSettings() {
  bool saved = true;
  dbCursor<CustomerWidth> rows(dbCursorForUpdate);
  if (rows.select() > 0) {
    CustomerWidth& settings = *rows.get();
    writeWidths(*grid, settings);
    settings.sortBy = int2(sortBy->currentIndex());
    settings.reverseSort = reverseSort->isChecked();
    saved = rows.update();
  }
  if (saved && briskoDatabase().commit()) return;
  briskoDatabase().rollback();
  showMessage(QStringLiteral("资料储存失败."), this);
}

// Start-up step 10: the user's captions for the filter boxes and columns.
void TCustomerListForm::applyCustomerLabels() {
  dbCursor<CustomerLabel> rows(dbCursorViewOnly);
  if (rows.select() <= 0) return;
  const CustomerLabel& labels = *rows.get();
  const struct {
    QLabel* caption;
    int column;
    const std::string& text;
  } captions[] = {
      {nameLabel, nameColumn, labels.name},         {personLabel, personColumn, labels.person},
      {telephoneLabel, telephoneColumn, labels.telephone}, {faxLabel, faxColumn, labels.fax},
      {emailLabel, emailColumn, labels.email},      {websiteLabel, websiteColumn, labels.website},
      {remarkLabel, remarkColumn, labels.remark},   {categoryLabel, categoryColumn, labels.category},
      {typeLabel, typeColumn, labels.type},
  };
  for (const auto& entry : captions) {
    entry.caption->setText(toUi(entry.text));
    grid->setTitle(entry.column, toUi(entry.text));
  }
}
