// Two workstations on one PostgreSQL database of the test server
// (support/shared_database.h) for the cheque and layout windows: their
// messages and questions are recorded, questions answered from `answers`
// (none left: yes).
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
#include "support/shared_database.h"
#include "ui/yes_no_form.h"

class TwoWorkstations : public SharedDatabase {
 protected:
  void SetUp() override {
    currentDecimals = -1;
    SharedDatabase::SetUp();
  }

  // GB18030 bytes of a UTF-8 literal.
  static std::string narrow(const char* utf8) { return platform::utf8ToNarrow(utf8); }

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
