// Backs up a 64 MiB database file filled with customers at clFastest, and
// in the same run packs the same file with `gzip -1` and with one zlib
// deflate stream on one thread. Prints throughputs and sizes; the last line
// is our throughput over gzip -1's (more is better).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>
#include <zlib.h>

#include "archive_bench_support.h"
#include "backup/backup_file.h"
#include "support/temp_folder.h"

namespace {

// Filling stops at the first commit that leaves the file at or above 64 MiB (67,108,864 bytes), so
// the file can end up as much as one batch of rows larger.
constexpr int64_t targetSize = int64_t(64) << 20;

using namespace bench;

bool fillDatabase(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return false;
  const char* schema =
      "PRAGMA journal_mode=DELETE;"
      "CREATE TABLE Customer(oid INTEGER PRIMARY KEY AUTOINCREMENT, number INTEGER, name TEXT,"
      " person TEXT, address1 TEXT, address2 TEXT, address3 TEXT, telephone TEXT, mobile TEXT,"
      " fax TEXT, email TEXT, web TEXT, category INTEGER, type INTEGER, points REAL,"
      " remark TEXT, birthday INTEGER, picture BLOB);"
      "CREATE INDEX customer_number ON Customer(number);"
      "CREATE INDEX customer_name ON Customer(name);";
  // With journal_mode=DELETE each commit lands in the main file and no write-ahead log is left
  // beside it, so fileSize counts the rows written, and the backup and gzip each read one complete
  // file.
  if (sqlite3_exec(db, schema, nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO Customer(number, name, person, address1, address2, address3,"
                     " telephone, mobile, fax, email, web, category, type, points, remark,"
                     " birthday) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                     -1, &insert, nullptr);
  // A fixed seed draws every run's data from the same random stream.
  std::mt19937 random(2026);
  int number = 1;
  // The size is checked only between transactions, after COMMIT has written the batch to the file.
  while (fileSize(path) < targetSize) {
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    // Twenty thousand rows go in per transaction; number keeps counting across batches, so
    // customer numbers and e-mail addresses stay unique.
    for (int row = 0; row < 20000; ++row, ++number) {
      // Eleven texts in bind order: texts[0] to texts[9] fill parameters 2 to 11 (name through
      // web), and texts[10] is the remark at 15. address3 is filled for one customer in three, fax
      // for one in two, web for one in four and remark for one in two; the rest stay empty.
      std::vector<std::string> texts = {
          chinese(random, 4 + random() % 6, 600) + "有限公司",
          chinese(random, 2 + random() % 2, 300),
          chinese(random, 3, 80) + "市" + chinese(random, 3, 300) + "路" +
              std::to_string(1 + random() % 999) + "号",
          chinese(random, 2 + random() % 4, 300) + "大厦" + std::to_string(random() % 40) + "楼",
          random() % 3 ? std::string() : chinese(random, 4, 300),
          "0" + std::to_string(20 + random() % 80) + "-" + std::to_string(10000000 + random() % 89999999),
          "13" + std::to_string(100000000 + random() % 899999999),
          random() % 2 ? std::string() : "0" + std::to_string(20 + random() % 80) + "-" + std::to_string(10000000 + random() % 89999999),
          "customer" + std::to_string(number) + "@example" + std::to_string(random() % 50) + ".com",
          random() % 4 ? std::string() : "www.example" + std::to_string(number) + ".cn",
          random() % 2 ? std::string() : chinese(random, 10 + random() % 40, 1500),
      };
      sqlite3_bind_int(insert, 1, number);
      // SQLITE_TRANSIENT has SQLite copy the text, so the binding never points into texts, which
      // is rebuilt for every row.
      for (int i = 0; i < 10; ++i)
        sqlite3_bind_text(insert, 2 + i, texts[i].c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(insert, 12, 1 + random() % 12);
      sqlite3_bind_int(insert, 13, 1 + random() % 5);
      sqlite3_bind_double(insert, 14, (random() % 100000) / 100.0);
      // The picture column is never bound, so it stays NULL in every row.
      sqlite3_bind_text(insert, 15, texts[10].c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(insert, 16, 315532800 + int64_t(random() % 1200000000));
      sqlite3_step(insert);
      // Reset lets the one prepared statement run again; the next row rebinds all 16 parameters.
      sqlite3_reset(insert);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  sqlite3_finalize(insert);
  return sqlite3_close(db) == SQLITE_OK;
}

// One zlib stream of the whole file at level 1, on this thread.
int64_t deflateWhole(const std::string& data) {
  // Zero-initialised, so zalloc, zfree and opaque are null and zlib uses its default allocator.
  z_stream stream{};
  deflateInit(&stream, 1);
  // Output goes to one 1 MiB buffer that is overwritten on each pass; only the byte count is kept.
  std::vector<unsigned char> out(1 << 20);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  int64_t total = 0;
  int result;
  do {
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    // Z_FINISH is passed on every call: deflate returns Z_OK while more output remains and
    // Z_STREAM_END once the stream is complete, which ends the loop.
    result = deflate(&stream, Z_FINISH);
    // The bytes produced on this pass are the buffer size minus the space left unused.
    total += static_cast<int64_t>(out.size() - stream.avail_out);
  } while (result == Z_OK || result == Z_BUF_ERROR);
  deflateEnd(&stream);
  return total;
}

}  // namespace

int main() {
  TempFolder folder;
  std::string database = folder.file("Brisko.vtl");
  Clock::time_point filled = Clock::now();
  if (!fillDatabase(database)) {
    std::fprintf(stderr, "cannot build the database\n");
    return 1;
  }
  int64_t size = fileSize(database);
  std::printf("database: %.1f MiB of customers, built in %.1f s\n", size / 1048576.0,
              secondsSince(filled));
  // The file is read into memory once, outside the timed runs, so the zlib figure leaves out disk
  // reads, while the backup and gzip read the file themselves.
  std::ifstream in(database, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  // The three take turns, so a load that comes and goes on a shared machine
  // falls on each of them alike; the fastest run of each counts.
  std::string command = "gzip -1 -c '" + database + "' > '" + folder.file("Brisko.vtl.gz") + "'";
  // Turns false once any gzip run fails; the system call is on the left of &&, so gzip still runs
  // in every round.
  bool gzipRan = true;
  Measure ours, gzip, zlib;
  for (int run = 0; run < 3; ++run) {
    // A fresh TBackupFile is made for each run; the measured bytes are the size of the archive it
    // wrote.
    keepFastest(ours, [&] {
      TBackupFile archive;
      archive.setBackupTitle("Backup Vortl");
      archive.setCompressionLevel(clFastest);
      archive.Backup({database}, folder.file("Brisko0.vbf"));
      return fileSize(folder.file("Brisko0.vbf"));
    });
    keepFastest(gzip, [&] {
      gzipRan = std::system(command.c_str()) == 0 && gzipRan;
      return fileSize(folder.file("Brisko.vtl.gz"));
    });
    keepFastest(zlib, [&] { return deflateWhole(data); });
  }

  // MB/s counts decimal megabytes of the database size: 67,108,864 bytes in 0.5 s print as 134.2
  // MB/s.
  auto show = [size](const char* what, const Measure& m) {
    std::printf("%-34s %8.1f MB/s  %10lld bytes (%.1f%% of the file)\n", what,
                size / m.seconds / 1e6, static_cast<long long>(m.bytes), 100.0 * m.bytes / size);
  };
  std::printf("threads: %u\n", std::thread::hardware_concurrency());
  show("TBackupFile clFastest (ours)", ours);
  show("gzip -1", gzip);
  show("zlib deflate level 1, one thread", zlib);
  // A value below 1 means our archive is smaller than gzip -1's output.
  std::printf("archive size over gzip -1 size: %.3f\n", double(ours.bytes) / gzip.bytes);
  // The times are divided the other way round, so a value above 1 means ours is faster.
  std::printf("throughput over zlib one thread: %.2f\n", zlib.seconds / ours.seconds);
  // Without gzip, the last line falls back to the zlib ratio and the program still exits with 0.
  if (!gzipRan) {
    std::printf("gzip did not run; ratio against zlib one thread\n");
    std::printf("best ratio: %.2f\n", zlib.seconds / ours.seconds);
    return 0;
  }
  std::printf("best ratio: %.2f\n", gzip.seconds / ours.seconds);
  return 0;
}
