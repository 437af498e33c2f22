/*
 * Drives the modal dialogs opened by askYesNo, showMessage, inputText and platform::showModal from
 * a hook that runs once each dialog is shown. Each case declares a platform::ModalHookScope inside
 * the loop body, before the call that opens the dialog, so every case gets its own hook. The hook
 * reads the dialog's title and widgets, then performs a Step: a key press, a button click or a
 * close. After the call returns, the test compares its result, and any in/out text, with the case
 * table.
 */
#include "ui/standard_dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <vector>

#include "ui/input_form.h"
#include "ui/yes_no_cancel_form.h"
#include "ui/yes_no_form.h"
#include "support/dialog_driver.h"

namespace {
using Step = std::function<void(QDialog&)>;

// k is captured by value, so the Step stays valid after key returns and can sit in a case table.
Step key(Qt::Key k) {
  return [k](QDialog& d) { pressKey(d, k); };
}
Step click(const char* buttonName) {
  return [buttonName](QDialog& d) {
    // Buttons are found by object name. If none exists, ASSERT_NE fails the test and returns from
    // this lambda only, so the click is skipped.
    auto* button = d.findChild<QPushButton*>(QString::fromUtf8(buttonName));
    ASSERT_NE(button, nullptr) << buttonName;
    QTest::mouseClick(button, Qt::LeftButton);
  };
}
Step closeBox() {
  // Closes the dialog directly rather than answering it, as the window's close box does.
  return [](QDialog& d) { d.close(); };
}
}  // namespace

TEST(StandardDialogs, AskYesNoIsTrueOnlyForYes) {
  // Only F10 and the yes button are expected to give true; every other way out of the dialog
  // counts as no.
  struct Case { const char* how; Step step; bool expected; } cases[] = {
      {"F10", key(Qt::Key_F10), true},        {"yes button", click("yesButton"), true},
      {"F12", key(Qt::Key_F12), false},       {"no button", click("noButton"), false},
      {"Esc", key(Qt::Key_Escape), false},    {"close box", closeBox(), false},
  };
  for (const Case& c : cases) {
    QString caption, message;
    // The hook captures by reference, so it can fill caption and message. Both are read before the
    // step, while the dialog is still open.
    platform::ModalHookScope hook(onShownDialog([&](QDialog& d) {
      caption = d.windowTitle();
      message = d.findChild<QLabel*>(QStringLiteral("message"))->text();
      c.step(d);
    }));
    // The same text must come back as the label text, and the title must be the fixed caption.
    EXPECT_EQ(askYesNo(QStringLiteral("关闭系统?")), c.expected) << c.how;
    EXPECT_EQ(caption, QStringLiteral("信息"));
    EXPECT_EQ(message, QStringLiteral("关闭系统?"));
  }
}

TEST(StandardDialogs, MessageHasOneCentredOkButtonAndClosesOnAnyKey) {
  for (Step step : {click("yesButton"), key(Qt::Key_F10), key(Qt::Key_F12), closeBox(),
                    key(Qt::Key_Return), key(Qt::Key_Enter), key(Qt::Key_Space),
                    key(Qt::Key_Escape)}) {
    bool stillOpen = true;
    platform::ModalHookScope hook(onShownDialog([&](QDialog& d) {
      // Relies on showMessage showing a TYesNoForm whose no button is hidden, leaving yes as the
      // single OK button at x 200.
      auto& form = static_cast<TYesNoForm&>(d);
      EXPECT_FALSE(form.noButton->isVisible());
      EXPECT_EQ(form.yesButton->text(), QStringLiteral("确定"));
      EXPECT_EQ(form.yesButton->x(), 200);
      step(d);
      // Read inside the hook, right after the step, while the dialog object still exists; every
      // step in the list must close the box.
      stillOpen = d.isVisible();
    }));
    showMessage(QStringLiteral("资料库开启错误."));
    EXPECT_FALSE(stillOpen);
  }
}

// Enter and Space press the focused answer; a question whose yes deletes
// or replaces starts on no, so a hasty Enter keeps the data.
TEST(StandardDialogs, EnterAndSpacePressTheFocusedAnswer) {
  // focus picks the button that has focus when the dialog opens; keys are pressed in order. For
  // example, Backtab then Return moves from no to yes and answers true.
  struct Case { const char* how; StartOn focus; std::vector<Qt::Key> keys; bool expected; } cases[] = {
      {"Enter, plain question", StartOn::Yes, {Qt::Key_Return}, true},
      {"Space, plain question", StartOn::Yes, {Qt::Key_Space}, true},
      {"Enter on a delete question", StartOn::No, {Qt::Key_Return}, false},
      {"keypad Enter on a delete question", StartOn::No, {Qt::Key_Enter}, false},
      {"Space on a delete question", StartOn::No, {Qt::Key_Space}, false},
      {"Shift+Tab to yes, then Enter", StartOn::No, {Qt::Key_Backtab, Qt::Key_Return}, true},
      {"Tab to no, then Enter", StartOn::Yes, {Qt::Key_Tab, Qt::Key_Return}, false},
      {"Esc on a delete question", StartOn::No, {Qt::Key_Escape}, false},
      {"F10 still says yes", StartOn::No, {Qt::Key_F10}, true},
  };
  for (const Case& c : cases) {
    platform::ModalHookScope hook(onShownDialog([&](QDialog& d) {
      // Every key runs inside the hook, and the dialog must be hidden after the last one.
      for (Qt::Key k : c.keys) pressKey(d, k);
      EXPECT_FALSE(d.isVisible()) << c.how;
    }));
    // The third argument sets the starting focus; F10 answers yes whatever has focus.
    EXPECT_EQ(askYesNo(QStringLiteral("删除3个资料吗?"), nullptr, c.focus), c.expected) << c.how;
  }
}

TEST(StandardDialogs, InputTextFollowsTheBlankRules) {
  struct Case {
    const char* name;
    bool allowEmpty;
    const char* typed;
    Step first;       // the step under test
    bool closed;      // did it close the dialog?
    // When the step leaves the dialog open (blank input refused), the hook presses F12, so this is
    // false and text stays "start".
    bool result;      // inputText's result (after F12 when it did not close)
    const char* text; // the text afterwards
  } cases[] = {
      {"OK on blanks, empty not allowed", false, "   ", key(Qt::Key_F10), false, false, "start"},
      {"Enter on blanks", true, "  ", key(Qt::Key_Return), false, false, "start"},
      {"OK on empty, empty allowed", true, "", click("okButton"), true, true, ""},
      {"OK keeps blanks as typed", false, " ab ", key(Qt::Key_F10), true, true, " ab "},
      {"Enter on text", false, "name", key(Qt::Key_Enter), true, true, "name"},
      {"cancel keeps the text", false, "other", click("cancelButton"), true, false, "start"},
      {"F12 cancels", true, "other", key(Qt::Key_F12), true, false, "start"},
  };
  for (const Case& c : cases) {
    bool closed = false;
    platform::ModalHookScope hook(onShownDialog([&](QDialog& d) {
      auto& form = static_cast<TInputForm&>(d);
      EXPECT_EQ(form.windowTitle(), QStringLiteral("输入字串"));
      EXPECT_EQ(form.prompt->text(), QStringLiteral("新类别名称:"));
      // The edit gets focus first, so Return, Enter and F10 reach the form as they would after
      // typing.
      form.edit->setFocus();
      form.edit->setText(QString::fromUtf8(c.typed));
      c.first(d);
      closed = !d.isVisible();
      // Without this F12 a refused step would leave the modal call waiting, and the loop could not
      // go on.
      if (!closed) pressKey(d, Qt::Key_F12);
    }));
    QString text = QStringLiteral("start");
    // text is in and out. It starts as "start", is kept on cancel and replaced on accept. For
    // example, " ab " comes back with its blanks untrimmed.
    EXPECT_EQ(inputText(QStringLiteral("新类别名称:"), text, nullptr, c.allowEmpty), c.result) << c.name;
    EXPECT_EQ(closed, c.closed) << c.name;
    EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.name;
  }
}

TEST(StandardDialogs, YesNoCancelAnswersSixSevenAndTwo) {
  struct Case { const char* how; Step step; int expected; } cases[] = {
      {"F10", key(Qt::Key_F10), TYesNoCancelForm::Yes},
      {"F12", key(Qt::Key_F12), TYesNoCancelForm::No},
      {"cancel", click("cancelButton"), TYesNoCancelForm::Cancel},
      {"Esc", key(Qt::Key_Escape), TYesNoCancelForm::Cancel},
      {"close box", closeBox(), TYesNoCancelForm::Cancel},
  };
  for (const Case& c : cases) {
    // A fresh form for each case, so the yes caption set below is checked after every way of
    // closing.
    TYesNoCancelForm form;
    form.setMessage(QStringLiteral("列印信封或标签?"));
    form.setYesCaption(QStringLiteral("信封 F10"));
    // A Step already has the hook's signature, so it is passed straight to onShownDialog.
    platform::ModalHookScope hook(onShownDialog(c.step));
    EXPECT_EQ(platform::showModal(form), c.expected) << c.how;
    EXPECT_EQ(form.yesButton->text(), QStringLiteral("信封 F10"));
  }
  // The answer codes are checked as numbers too, not only by name.
  EXPECT_EQ(TYesNoCancelForm::Yes, 6);
  EXPECT_EQ(TYesNoCancelForm::No, 7);
  EXPECT_EQ(TYesNoCancelForm::Cancel, 2);
}

// A stored name longer than a line edit's default limit comes back whole
// when the user accepts it unchanged.
TEST(StandardDialogs, InputTextKeepsALongStoredTextWhole) {
  // 40,000 characters is more than QLineEdit's default maxLength of 32767.
  const QString stored(40000, QChar(0x5BA2));  // 客 × 40,000
  // This hook is passed as a plain lambda and accepts by triggering okAction, with no key or
  // click.
  platform::ModalHookScope hook([](QDialog& dialog) {
    auto& form = static_cast<TInputForm&>(dialog);
    form.okAction->trigger();
  });
  QString text = stored;
  EXPECT_TRUE(inputText(QStringLiteral("更改名称:"), text));
  EXPECT_EQ(text.size(), stored.size());
}
