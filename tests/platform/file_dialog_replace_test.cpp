// The save dialog asks before replacing a file only where the caller has no
// question of its own, and then in Chinese. The real dialog runs here (no
// hook); a timer plays the user: it types an existing name, presses save and
// notes every question box that comes up.
#include "platform/file_dialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace {

struct SaveRun {
  QString chosen;
  QStringList questions;  // texts of the question boxes shown
};

SaveRun saveOver(const QString& folder, platform::ReplaceQuestion replaceQuestion) {
  SaveRun run;
  bool typed = false;
  int ticks = 0;
  QTimer user;
  user.setInterval(50);
  QObject::connect(&user, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (++ticks > 200) {  // ten seconds: give up rather than hang the test
      if (modal) modal->close();
      return;
    }
    QMessageBox* box = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* shown = qobject_cast<QMessageBox*>(window); shown && shown->isVisible()) box = shown;
    if (box) {
      run.questions << box->text();
      box->button(QMessageBox::Yes)->click();
    } else if (auto* dialog = qobject_cast<QFileDialog*>(modal); dialog && !typed) {
      typed = true;
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (name) name->setText(QStringLiteral("manual.vbf"));
      // accept() asks its own question, if any, in a nested loop the timer
      // keeps running in.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    }
  });
  user.start();
  run.chosen = platform::saveFileName(nullptr, QStringLiteral("请输入备份档案"),
                                      QStringLiteral("备份档案 (*.vbf)"), folder,
                                      QStringLiteral("vbf"), replaceQuestion);
  return run;
}

}  // namespace

TEST(FileDialogReplace, AsksOnceInChineseOrLeavesTheQuestionToTheCaller) {
  TempFolder temp;
  const QString folder = QString::fromStdString(temp.path());
  QFile existing(folder + QStringLiteral("/manual.vbf"));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.close();

  const SaveRun byCaller = saveOver(folder, platform::ReplaceQuestion::ByCaller);
  EXPECT_EQ(byCaller.chosen, existing.fileName());
  EXPECT_TRUE(byCaller.questions.isEmpty()) << byCaller.questions.join('|').toStdString();

  const SaveRun byDialog = saveOver(folder, platform::ReplaceQuestion::ByDialog);
  EXPECT_EQ(byDialog.chosen, existing.fileName());
  ASSERT_EQ(byDialog.questions.size(), 1);
  EXPECT_TRUE(byDialog.questions[0].contains(QStringLiteral("manual.vbf")));
  EXPECT_FALSE(byDialog.questions[0].contains(QStringLiteral("Do you want")))
      << byDialog.questions[0].toStdString();
  EXPECT_TRUE(byDialog.questions[0].contains(QStringLiteral("已存在")))
      << byDialog.questions[0].toStdString();
}
