// Backs up a database of 100,000 customers with pictures (about 200 MB)
// through the backup window's "执行备份" path (online copy, archive at
// clFastest, read-back verification), and in the same run packs the same
// file with `gzip -1`. Prints throughputs and sizes; the last line is our
// throughput over gzip -1's (more is better).
//
// BRISKO_SCREENSHOT=<file.png> also shows the window during the first
// backup and grabs it once the progress bar passes 40%.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <sys/stat.h>

#include "archive_bench_support.h"
#include "backup/backup_form.h"
#include "platform/file_dialogs.h"
#include "platform/modal.h"
#include "store/vortl_database.h"
#include "support/temp_folder.h"
#include "ui/yes_no_form.h"

namespace {

using namespace bench;

// 100,000 customers, each with a picture of JPEG-like bytes (they do not
// compress) of about 1.7 KB.
bool fillDatabase(vortlDatabase& database) {
  std::mt19937 random(2026);
  std::string picture(1700, '\0');
  for (int id = 1; id <= 100000; ++id) {
    Customer customer;
    customer.id = id;
    customer.name = chinese(random, 4 + random() % 6, 600) + "\xD3\xD0\xCF\xDE\xB9\xAB\xCB\xBE";
    customer.person = chinese(random, 2 + random() % 2, 300);
    customer.address1 = chinese(random, 8, 300) + std::to_string(1 + random() % 999);
    customer.telephone = "020-" + std::to_string(10000000 + random() % 89999999);
    customer.email = "customer" + std::to_string(id) + "@example.com";
    customer.remark = random() % 2 ? std::string() : chinese(random, 10 + random() % 30, 1500);
    for (char& byte : picture) byte = static_cast<char>(random());
    customer.card.assign(reinterpret_cast<const signed char*>(picture.data()), picture.size());
    database.insert(customer);
    if (id % 10000 == 0 && !database.commit()) return false;
  }
  return database.commit();
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  TempFolder folder;
  WorkingDirectory here(folder.path());
  registerBriskoTables();
  vortlDatabase database;
  Clock::time_point filled = Clock::now();
  if (!database.open(kDatabaseName) || !fillDatabase(database)) {
    std::fprintf(stderr, "cannot build the database\n");
    return 1;
  }
  const std::string file = folder.file("Brisko.vtl");
  const int64_t size = fileSize(file);
  std::printf("database: %.1f MiB, 100000 customers with pictures, built in %.1f s\n",
              size / 1048576.0, secondsSince(filled));

  const std::string archive = folder.file("manual.vbf");
  platform::FileDialogHookScope chosen(
      [&](const platform::FileDialogRequest&) { return QString::fromStdString(archive); });
  QString message;
  platform::ModalHookScope answers([&](QDialog& dialog) {
    if (auto* form = qobject_cast<TYesNoForm*>(&dialog)) {
      message = form->message->text();
      form->yesAction->trigger();
    }
  });
  const char* screenshot = std::getenv("BRISKO_SCREENSHOT");
  const std::string gzip = "gzip -1 -c '" + file + "' > '" + folder.file("Brisko.vtl.gz") + "'";
  bool gzipRan = true;
  bool backedUp = true;
  Measure ours, packed;
  // Turns taken, so a load that comes and goes falls on both alike.
  for (int run = 0; run < 3; ++run) {
    keepFastest(ours, [&] {
      TBackupForm form(database);
      bool grabbed = false;
      if (screenshot && run == 0) {
        form.show();
        QObject::connect(form.progressBar, &QProgressBar::valueChanged, [&](int percent) {
          if (grabbed || percent < 40) return;
          grabbed = true;
          form.grab().save(QString::fromLocal8Bit(screenshot));
        });
      }
      form.backupButtonClick();
      backedUp = backedUp && message == QStringLiteral("备份完成.");
      return fileSize(archive);
    });
    keepFastest(packed, [&] {
      gzipRan = std::system(gzip.c_str()) == 0 && gzipRan;
      return fileSize(folder.file("Brisko.vtl.gz"));
    });
  }
  auto show = [size](const char* what, const Measure& m) {
    std::printf("%-46s %7.1f MB/s %11lld bytes (%.1f%% of the file)\n", what,
                size / m.seconds / 1e6, static_cast<long long>(m.bytes), 100.0 * m.bytes / size);
  };
  show("backup window (copy, archive, verification)", ours);
  show("gzip -1", packed);
  if (!backedUp || !gzipRan) {
    std::fprintf(stderr, "%s did not finish\n", backedUp ? "gzip" : "the backup");
    return 1;
  }
  std::printf("best ratio: %.2f\n", packed.seconds / ours.seconds);
  return 0;
}
