// The send log on disk: one line per recipient, kept under its size limit
// by moving full logs aside, three of them at most.
#include <QFile>
#include <gtest/gtest.h>
#include <string>

#include "mailing/mail_log.h"
#include "support/temp_folder.h"

namespace {

qint64 sizeOf(const std::string& path) { return QFile(QString::fromStdString(path)).size(); }

bool exists(const std::string& path) { return QFile::exists(QString::fromStdString(path)); }

QByteArray contents(const std::string& path) {
  QFile file(QString::fromStdString(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

TEST(MailLogFile, StaysUnderItsLimitKeepingThreeEarlierLogs) {
  TempFolder folder;
  const std::string path = folder.file("mail.log");
  const MailLog log(path);
  // About 200 bytes a line: enough lines to fill the log five times over.
  const std::string reason(180, 'x');
  const int lines = static_cast<int>(5 * MailLog::kLimitBytes / 200);
  for (int n = 0; n < lines; ++n) log.record("r" + std::to_string(n) + "@example.com", reason);

  for (const std::string& kept : {path, path + ".1", path + ".2", path + ".3"}) {
    ASSERT_TRUE(exists(kept)) << kept;
    EXPECT_LT(sizeOf(kept), MailLog::kLimitBytes) << kept;
  }
  EXPECT_FALSE(exists(path + ".4"));
  // The newest line is in the current log, the one before it starts it or
  // ends the first earlier log; every line is whole.
  const QByteArray current = contents(path);
  const std::string last = "r" + std::to_string(lines - 1) + "@example.com\t" + reason + "\n";
  EXPECT_TRUE(current.endsWith(QByteArray::fromStdString(last)));
  for (const std::string& kept : {path, path + ".1", path + ".2", path + ".3"}) {
    const QByteArray bytes = contents(kept);
    EXPECT_TRUE(bytes.endsWith('\n')) << kept;
    EXPECT_EQ(bytes.count('\n'), bytes.count("@example.com\t")) << kept;
  }
  // Earlier logs hold earlier lines.
  const QByteArray older = contents(path + ".1");
  const std::string before = "r" + std::to_string(lines - 1 - current.count('\n')) + "@example.com\t";
  EXPECT_TRUE(older.contains(QByteArray::fromStdString(before)));
}

TEST(MailLogFile, ALogLargerThanTheLimitFromBeforeIsMovedAsideFirst) {
  TempFolder folder;
  const std::string path = folder.file("mail.log");
  {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(static_cast<int>(3 * MailLog::kLimitBytes), 'a').append('\n'));
  }
  MailLog(path).record("li@example.com");
  EXPECT_EQ(sizeOf(path + ".1"), 3 * MailLog::kLimitBytes + 1);
  EXPECT_TRUE(contents(path).endsWith("\tli@example.com\t" + QByteArray("已传送") + "\n"));
  EXPECT_LT(sizeOf(path), 100);
}
