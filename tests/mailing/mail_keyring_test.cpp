// The mail password goes to the desktop keyring, not into MailSetup, when a
// keyring runs; without one the row keeps it as before; a password stored
// before moves to the keyring the first time the window opens. The keyring
// is a real gnome-keyring-daemon on a private session bus started here.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QThread>

#include "mail_fixture.h"
#include "platform/keyring.h"
#include "support/database_sql.h"
#include "support/test_engine.h"

namespace {

// A dbus-daemon of its own (no services to start) and, on demand, a
// gnome-keyring-daemon on it whose files live in the test's folder. Both
// are stopped when the object goes; the test process talks to this bus
// only while it lives.
class PrivateKeyringSession {
 public:
  explicit PrivateKeyringSession(const QString& folder) : folder_(folder) {
    QDir().mkpath(folder_ + "/home");
    QDir().mkpath(folder_ + "/run");
    QFile::setPermissions(folder_ + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile config(folder_ + "/bus.conf");
    if (config.open(QIODevice::WriteOnly)) {
      config.write(QStringLiteral(
                       "<busconfig><type>session</type><listen>unix:path=%1/bus</listen>"
                       "<auth>EXTERNAL</auth><policy context=\"default\">"
                       "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                       "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>")
                       .arg(folder_)
                       .toUtf8());
      config.close();
    }
    address_ = "unix:path=" + folder_ + "/bus";
    bus_.start(QStringLiteral("timeout"),
               {"120", "dbus-daemon", "--config-file=" + config.fileName(), "--nofork",
                "--nopidfile"});
    for (int i = 0; i < 100 && !QFile::exists(folder_ + "/bus"); ++i) QThread::msleep(50);
    previousAddress_ = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8());
  }

  ~PrivateKeyringSession() {
    qputenv("DBUS_SESSION_BUS_ADDRESS", previousAddress_);
    for (QProcess* process : {&keyring_, &bus_}) {
      if (process->state() == QProcess::NotRunning) continue;
      process->terminate();
      if (!process->waitForFinished(5000)) process->kill();
      process->waitForFinished(2000);
    }
  }

  bool busRuns() const { return QFile::exists(folder_ + "/bus"); }

  // Starts the keyring unlocked with a fresh login collection; true once it
  // answers on the bus.
  bool startKeyring() {
    QProcessEnvironment environment;
    environment.insert("PATH", "/usr/bin:/bin");
    environment.insert("HOME", folder_ + "/home");
    environment.insert("XDG_DATA_HOME", folder_ + "/home/data");
    environment.insert("XDG_RUNTIME_DIR", folder_ + "/run");
    environment.insert("DBUS_SESSION_BUS_ADDRESS", address_);
    keyring_.setProcessEnvironment(environment);
    keyring_.setProcessChannelMode(QProcess::MergedChannels);
    keyring_.start(QStringLiteral("timeout"),
                   {"120", "gnome-keyring-daemon", "--foreground", "--components=secrets",
                    "--unlock"});
    if (!keyring_.waitForStarted(5000)) return false;
    keyring_.write("test-login-password");
    keyring_.closeWriteChannel();
    for (int i = 0; i < 50; ++i) {
      if (platform::findMailPassword("probe", "probe").status !=
          platform::KeyringStatus::Unavailable)
        return true;
      QTest::qWait(100);  // the bus's news of the new keyring comes through the event loop
    }
    keyring_.waitForReadyRead(100);
    ADD_FAILURE() << "gnome-keyring-daemon: " << keyring_.readAll().toStdString();
    return false;
  }

 private:
  QString folder_, address_;
  QByteArray previousAddress_;
  QProcess bus_, keyring_;
};

using MailKeyring = MailDatabase;

const QString kServer = QStringLiteral("127.0.0.1");
const QString kUser = QString::fromUtf8("小明");

void closeWithPassword(vortlDatabase& database, const QString& password) {
  TEmailForm form(database);
  form.smtpServer->setText(kServer);
  form.username->setText(kUser);
  form.password->setText(password);
  form.exitButtonClick();
}

QString shownPassword(vortlDatabase& database) {
  TEmailForm form(database);
  const QString shown = form.password->text();
  form.exitButtonClick();
  return shown;
}

TEST_F(MailKeyring, PasswordLivesInTheKeyringWhenOneRunsAndInTheRowOtherwise) {
  PrivateKeyringSession session(QString::fromStdString(folder.file("keyring")));
  ASSERT_TRUE(session.busRuns());

  // A bus but no keyring: the old behaviour, the row keeps the password.
  closeWithPassword(db(), QString::fromUtf8("旧密码"));
  EXPECT_EQ(setup().password, platform::fromUi(QString::fromUtf8("旧密码")));
  EXPECT_EQ(platform::findMailPassword(kServer, kUser).status,
            platform::KeyringStatus::Unavailable);
  EXPECT_EQ(shownPassword(db()), QString::fromUtf8("旧密码"));

  ASSERT_TRUE(session.startKeyring());

  // The first opening moves the stored password into the keyring.
  EXPECT_EQ(shownPassword(db()), QString::fromUtf8("旧密码"));
  EXPECT_EQ(setup().password, "");
  platform::KeyringLookup found = platform::findMailPassword(kServer, kUser);
  EXPECT_EQ(found.status, platform::KeyringStatus::Found);
  EXPECT_EQ(found.secret, QString::fromUtf8("旧密码"));

  // A password typed in the window goes to the keyring only.
  closeWithPassword(db(), QStringLiteral("n3w-Secret"));
  EXPECT_EQ(setup().password, "");
  found = platform::findMailPassword(kServer, kUser);
  EXPECT_EQ(found.secret, QStringLiteral("n3w-Secret"));
  EXPECT_EQ(shownPassword(db()), QStringLiteral("n3w-Secret"));

  // The new password is nowhere in the database file's bytes (the old one
  // may linger in a freed page of the file until SQLite reuses it); on a
  // server, in the bytes of a SQLite copy of every stored row.
  QFile file(QString::fromStdString(
      sqliteCopyOf(testDatabase(folder.file("Brisko.vtl")), folder.file("copy.vtl"))));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_FALSE(bytes.contains("n3w-Secret"));
}

}  // namespace
