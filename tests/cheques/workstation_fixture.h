// Two workstations on one PostgreSQL database of the test server: the
// program's own database (briskoDatabase(), which its windows use) and
// `other`, a second connection that plays the workstation at the next desk.
// Messages and questions of the windows are recorded; questions are
// answered from `answers` (none left: yes).
#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QString>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/modal.h"
#include "platform/text.h"
#include "store/amount_format.h"
#include "store/database_setting.h"
#include "store/schema_upgrade.h"
#include "store/vortl_database.h"
#include "support/engines.h"
#include "support/temp_folder.h"
#include "ui/yes_no_form.h"

class TwoWorkstations : public ::testing::Test {
 protected:
  void SetUp() override {
    currentDecimals = -1;
    location = databaseLocation(Engine::PostgreSQL, "");
    ASSERT_FALSE(location.empty());
    setBriskoDatabaseLocation(location);
    ASSERT_EQ(openBriskoDatabase(), BriskoOpenStatus::Ok) << briskoDatabase().lastError();
    ASSERT_TRUE(upgradeSchema(briskoDatabase()));
    ASSERT_TRUE(briskoDatabase().commit());
    other.setWorkstation("owner@laptop");
    ASSERT_TRUE(other.open(kDatabaseName, location)) << other.lastError();
    ASSERT_EQ(other.getNumberOfAttachedProcesses(), 1);
  }

  void TearDown() override {
    other.close();
    briskoDatabase().rollback();
    briskoDatabase().close();
    setBriskoDatabaseLocation("");
  }

  // GB18030 bytes of a UTF-8 literal.
  static std::string narrow(const char* utf8) { return platform::utf8ToNarrow(utf8); }

  TempFolder folder;
  WorkingDirectory here{folder.path()};
  std::string location;
  vortlDatabase other;

  std::vector<QString> messages;
  std::vector<QString> questions;
  std::deque<bool> answers;
  // Any window that is not a message or a question.
  std::function<void(QDialog&)> onWindow;
  platform::ModalHookScope hooks{[this](QDialog& dialog) {
    if (auto* form = dynamic_cast<TYesNoForm*>(&dialog)) {
      const bool isMessage = form->noButton->isHidden();
      (isMessage ? messages : questions).push_back(form->message->text());
      bool yes = true;
      if (!isMessage && !answers.empty()) {
        yes = answers.front();
        answers.pop_front();
      }
      (yes ? form->yesButton : form->noButton)->click();
    } else if (onWindow) {
      onWindow(dialog);
    }
  }};
};
