// Shared by the layout-window tests (layouts and envelopes): a fresh
// upgraded database in a temporary folder, and a script that answers the
// modal dialogs in place of the user.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "layouts/calibration_form.h"
#include "layouts/font_form.h"
#include "platform/file_dialogs.h"
#include "platform/modal.h"
#include "platform/text.h"
#include "store/schema_upgrade.h"
#include "store/vortl_database.h"
#include "support/temp_folder.h"
#include "ui/input_form.h"
#include "ui/yes_no_cancel_form.h"
#include "ui/yes_no_form.h"

// Readable QStrings in test failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }

inline std::string narrow(const char* utf8) { return platform::fromUi(QString::fromUtf8(utf8)); }

// Answers dialogs in order of appearance: a message is recorded and closed;
// a question is recorded and answered from `answers` (none left: no); a
// text input takes the next of `inputs` (none left: cancel); the font
// dialog and the calibration window take the next of their steps (none
// left: cancel); the yes/no/cancel question takes `threeWay`; any other
// window takes the next of `windowSteps` (none left: rejected). Every file
// dialog is answered with the next of `files` (none left: cancel).
class DialogScript {
 public:
  std::deque<bool> answers;
  std::deque<QString> inputs;
  std::deque<std::function<void(layouts::TFontForm&)>> fontSteps;
  std::deque<std::function<void(layouts::TCalibrationForm&)>> calibrationSteps;
  std::deque<std::function<void(QDialog&)>> windowSteps;
  std::deque<QString> files;
  int threeWay = TYesNoCancelForm::Cancel;
  std::vector<QString> messages;   // showMessage texts
  std::vector<QString> questions;  // askYesNo texts and the yes/no/cancel text
  std::vector<QString> prompts;    // inputText prompts
  std::vector<platform::FileDialogRequest> fileRequests;

  DialogScript()
      : modal_([this](QDialog& dialog) { answer(dialog); }),
        fileDialogs_([this](const platform::FileDialogRequest& request) {
          fileRequests.push_back(request);
          if (files.empty()) return QString();
          QString file = files.front();
          files.pop_front();
          return file;
        }) {}

 private:
  template <class Form>
  static void takeStep(std::deque<std::function<void(Form&)>>& steps, Form& form) {
    if (steps.empty()) return form.reject();
    auto step = steps.front();
    steps.pop_front();
    step(form);
  }

  void answer(QDialog& dialog) {
    if (auto* font = dynamic_cast<layouts::TFontForm*>(&dialog)) {
      takeStep(fontSteps, *font);
    } else if (auto* calibration = dynamic_cast<layouts::TCalibrationForm*>(&dialog)) {
      takeStep(calibrationSteps, *calibration);
    } else if (auto* form = dynamic_cast<TYesNoForm*>(&dialog)) {
      bool isMessage = form->noButton->isHidden();
      (isMessage ? messages : questions).push_back(form->message->text());
      bool yes = isMessage;
      if (!isMessage && !answers.empty()) {
        yes = answers.front();
        answers.pop_front();
      }
      (yes ? form->yesButton : form->noButton)->click();
    } else if (auto* three = dynamic_cast<TYesNoCancelForm*>(&dialog)) {
      questions.push_back(three->message->text());
      three->done(threeWay);
    } else if (auto* input = dynamic_cast<TInputForm*>(&dialog)) {
      prompts.push_back(input->prompt->text());
      if (inputs.empty()) return input->cancelButton->click();
      input->edit->setText(inputs.front());
      inputs.pop_front();
      input->okButton->click();
    } else {
      takeStep(windowSteps, dialog);
    }
  }

  platform::ModalHookScope modal_;
  platform::FileDialogHookScope fileDialogs_;
};

class LayoutDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openBriskoDatabase(), BriskoOpenStatus::Ok);
    ASSERT_TRUE(upgradeSchema(db()));
    ASSERT_TRUE(db().commit());
  }
  void TearDown() override {
    db().rollback();
    db().close();
  }

  static vortlDatabase& db() { return briskoDatabase(); }

  // Every record of a table in storage order (pictures read).
  template <class T>
  std::vector<T> rows() {
    vortlCursor<T> cursor(&db());
    std::vector<T> all;
    if (cursor.select() > 0) {
      do {
        all.push_back(*cursor.get());
      } while (cursor.next());
    }
    db().commit();
    return all;
  }

  std::string path(const char* name) const { return folder.file(name); }

  TempFolder folder;
  WorkingDirectory cwd{folder.path()};
};
