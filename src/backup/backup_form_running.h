// While a backup or restore of the backup window runs: the wait cursor, the
// progress bar shown, and the buttons disabled so that a second press
// cannot start a second operation.
#pragma once

#include <QProgressBar>
#include <QPushButton>

#include "backup/backup_form.h"
#include "platform/wait_cursor.h"

class TBackupForm::Running {
 public:
  Running(TBackupForm& form, Operation operation) : form_(form) {
    form_.running_ = true;
    form_.operation_ = operation;
    setButtonsEnabled(false);
    form_.progressBar->setValue(0);
    form_.progressBar->show();
  }
  ~Running() {
    form_.progressBar->hide();
    setButtonsEnabled(true);
    form_.operation_ = Operation::None;
    form_.running_ = false;
  }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

 private:
  void setButtonsEnabled(bool enabled) {
    for (QPushButton* button :
         {form_.backupButton, form_.restoreButton, form_.closeButton, form_.helpButton})
      button->setEnabled(enabled);
    form_.helpAction->setEnabled(enabled);
  }

  TBackupForm& form_;
  platform::WaitCursor cursor_;
};
