/*
 * Lets a test run itself again in a child process of the same executable, with the failing-sync
 * library preloaded and a marker variable set. The parent calls rerunUnderFailingDisk(), which
 * waits for the child and passes on its exit code. In the child, underFailingDisk() is true and
 * each FailingSync sets BRISKO_FAIL_SYNC for its lifetime, so syncs fail only inside that scope.
 */
#include "support/failing_disk.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdio>

namespace {
const char* const childMark = "BRISKO_UNDER_FAILING_DISK";
}

bool underFailingDisk() { return qEnvironmentVariableIsSet(childMark); }

int rerunUnderFailingDisk() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(BRISKO_FAILING_SYNC));
  environment.insert(QString::fromLatin1(childMark), QStringLiteral("1"));
  // Removed so the child starts with working syncs even when the parent is inside a FailingSync.
  environment.remove(QStringLiteral("BRISKO_FAIL_SYNC"));
  QProcess child;
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  // --gtest_filter=Suite.Name runs only the current test, and the marker makes it take the child
  // branch instead of starting another child.
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromUtf8(test->test_suite_name()),
                                                         QString::fromUtf8(test->name()))});
  // Waits two minutes at most; a hung child is killed, reaped and reported as -1.
  if (!child.waitForFinished(120000)) {
    child.kill();
    child.waitForFinished();
    return -1;
  }
  const QByteArray output = child.readAll();
  // The child's merged output is printed only when it failed, so passing runs stay quiet.
  if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
    std::fwrite(output.constData(), 1, static_cast<std::size_t>(output.size()), stdout);
  return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
}

FailingSync::FailingSync() { qputenv("BRISKO_FAIL_SYNC", "1"); }

FailingSync::~FailingSync() { qunsetenv("BRISKO_FAIL_SYNC"); }
