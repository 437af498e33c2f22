// Messages of any length fit their box: every line of the shown text lies
// within the label's width, the box grows to show it all (or scrolls once
// the screen is full), and the buttons stay below the text.
#include "ui/message_fit.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <gtest/gtest.h>

#include "ui/standard_dialogs.h"
#include "ui/yes_no_cancel_form.h"
#include "ui/yes_no_form.h"
#include "ui/dialog_answers.h"

namespace {

// The widest line of the label's text as the label lays it out.
qreal widestLine(const QLabel& label, int width) {
  QTextLayout layout(label.text(), label.font());
  QTextOption option(Qt::AlignCenter);
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  qreal widest = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    widest = std::max(widest, line.naturalTextWidth());
  }
  layout.endLayout();
  return widest;
}

const QString kFingerprint = QStringLiteral(
    "3F:A2:9C:11:07:5B:E4:D8:2A:90:C3:6E:71:B5:0D:F9:48:2C:A7:13:EE:5F:86:9B:04:D1:7A:3C:B8:62:"
    "F0:95");

struct Case {
  const char* name;
  QString text;
};

std::vector<Case> longMessages() {
  return {
      {"short", QStringLiteral("资料库开启错误.")},
      {"untrusted certificate",
       QStringLiteral("无法连线.\n伺服器的证书无法验证 (SHA-256: ") + kFingerprint +
           QStringLiteral("). 如信任此伺服器, 请在伺服器设定中选 \"接受此伺服器证书\".")},
      {"long path", QStringLiteral("/home/user/") + QString(30, QLatin1Char('a')) +
                        QStringLiteral("/备份档案/") + QString(90, QLatin1Char('b')) +
                        QStringLiteral(".vbf已存在, 取代它吗?")},
      {"many lines", QString(400, QChar(0x5BA2))},
      {"taller than the screen", QString(30000, QChar(0x5BA2))},
  };
}

}  // namespace

TEST(MessageFit, EveryMessageFitsItsBoxAndTheButtonsStayBelowIt) {
  const int screenHeight = QGuiApplication::primaryScreen()->availableGeometry().height();
  for (const Case& c : longMessages()) {
    TYesNoForm form;
    form.setMessage(c.text);
    form.show();
    QScrollArea& area = *form.messageArea;
    const int shownWidth = area.viewport()->width();
    EXPECT_LE(widestLine(*form.message, shownWidth), shownWidth) << c.name;
    EXPECT_EQ(ui::withoutAddedBreaks(form.message->text()), c.text) << c.name;
    EXPECT_LE(form.height(), screenHeight) << c.name;
    EXPECT_GE(form.yesButton->y(), area.geometry().bottom()) << c.name;
    EXPECT_LE(form.yesButton->geometry().bottom(), form.height()) << c.name;
    const int needed = form.message->heightForWidth(shownWidth);
    if (needed <= area.height()) {
      EXPECT_EQ(area.verticalScrollBar()->maximum(), 0) << c.name;
    } else {
      // Only a text taller than the screen scrolls, and all of it can be reached.
      EXPECT_GT(form.height(), screenHeight / 2) << c.name;
      EXPECT_GE(area.verticalScrollBar()->maximum() + area.viewport()->height(), needed - 2)
          << c.name;
    }
    form.hide();
  }
}

TEST(MessageFit, ShortMessagesKeepTheBoxSizeAndYesNoCancelGrowsToo) {
  TYesNoForm plain;
  plain.setMessage(QStringLiteral("关闭系统?"));
  EXPECT_EQ(plain.size(), QSize(524, 162));
  EXPECT_EQ(plain.yesButton->y(), 96);

  TYesNoCancelForm three;
  three.setMessage(QStringLiteral("列印信封或标签?"));
  EXPECT_EQ(three.size(), QSize(524, 188));
  three.setMessage(QString(300, QChar(0x5BA2)));
  three.show();
  EXPECT_GT(three.height(), 188);
  EXPECT_LE(three.message->heightForWidth(three.messageArea->viewport()->width()),
            three.messageArea->height());
  EXPECT_GE(three.cancelButton->y(), three.messageArea->geometry().bottom());
}

// What a scripted run prints is the message as written, without the breaks
// added for the screen.
TEST(MessageFit, DescribedDialogShowsTheTextAsWritten) {
  TYesNoForm form;
  const QString text = QStringLiteral("/srv/") + QString(120, QLatin1Char('b')) +
                       QStringLiteral(".vbf已存在, 取代它吗?");
  form.setMessage(text);
  EXPECT_NE(form.message->text(), text);  // the long name got places to break
  EXPECT_EQ(describeDialog(form), QStringLiteral("信息: ") + text);
}
