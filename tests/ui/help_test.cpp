// The help action opens the user's own page when <root>/help/<page> exists,
// and the program's built-in page otherwise.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTextBrowser>

#include "platform/modal.h"
#include "platform/shell_open.h"
#include "support/temp_folder.h"
#include "ui/help.h"

namespace {

// Records what one showHelp call did: the files passed to the shell-open hook, and the text and
// number of the help dialogs shown.
struct HelpRun {
  QStringList opened;
  QString shownText;
  int shownCount = 0;
};

// Replaces the shell opener and the modal runner with recorders for this call, so no browser
// starts and no dialog blocks; each dialog is accepted at once.
HelpRun runHelp(const std::string& root, const QString& page) {
  HelpRun run;
  platform::ShellOpenHookScope shell([&](const QUrl& url) {
    run.opened << url.toLocalFile();
    return true;
  });
  platform::ModalHookScope modal([&](QDialog& dialog) {
    auto* form = qobject_cast<THelpForm*>(&dialog);
    // A dialog other than THelpForm fails the test; the ASSERT returns only from the lambda.
    ASSERT_NE(form, nullptr);
    run.shownText = form->browser->toPlainText();
    ++run.shownCount;
    dialog.accept();
  });
  ui::showHelp(root, page, nullptr);
  return run;
}

TEST(Help, BuiltInPageWhenTheHelpFolderIsAbsent) {
  TempFolder folder;
  HelpRun run = runHelp(folder.path(), QStringLiteral("index.htm"));
  EXPECT_TRUE(run.opened.isEmpty());
  EXPECT_EQ(run.shownCount, 1);
  EXPECT_TRUE(run.shownText.contains(QStringLiteral("主视窗"))) << run.shownText.toStdString();
}

TEST(Help, OpensTheUsersPageWhenItExists) {
  TempFolder folder;
  // The user's page goes under <root>/help, which is where showHelp looks first.
  QDir(QString::fromStdString(folder.path())).mkdir(QStringLiteral("help"));
  QFile page(QString::fromStdString(folder.file("help/insert.htm")));
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.write("<p>mine</p>");
  page.close();
  HelpRun run = runHelp(folder.path(), QStringLiteral("insert.htm"));
  ASSERT_EQ(run.opened.size(), 1);
  EXPECT_EQ(run.opened[0], page.fileName());
  // When the user's page is opened, no built-in dialog appears.
  EXPECT_EQ(run.shownCount, 0);
}

TEST(Help, UnknownPageShowsANotice) {
  TempFolder folder;
  HelpRun run = runHelp(folder.path(), QStringLiteral("no-such-page.htm"));
  EXPECT_EQ(run.shownCount, 1);
  // Only a non-empty notice is checked; its wording is not fixed by the test.
  EXPECT_FALSE(run.shownText.isEmpty());
}

}  // namespace
