// The object store against hand-written SQL on the same database in the
// same run: 100,000 customers (GB18030 names and addresses, 20 categories,
// 5 types, a third with a 20 KB JPEG card, a third with events), four
// searches the customer list and the event search make. Each search reads
// the list's 13 columns of every selected row. Prints the median of each
// side, the ratio ours/raw, and as its last line the worst ratio.
//
//   bench_objstore              a SQLite file; the baseline is sqlite3 on a
//                               read-only connection of its own
//   bench_objstore --postgres   a database of a throwaway PostgreSQL server
//                               over its Unix socket; the baseline is libpq
//                               on a connection of its own: each statement
//                               prepared once, bytea parameters sent and
//                               every result read in binary form
#include <libpq-fe.h>
#include <sqlite3.h>

#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/jpeg.h"
#include "platform/text.h"
#include "store/database_setting.h"
#include "store/records.h"
#include "store/vortl_database.h"
#include "support/postgres_server.h"
#include "support/temp_folder.h"

namespace {

// The number of customers built, and the timed runs per side for each search; the median of 5 is
// the third after sorting.
constexpr int kCustomers = 100000;
constexpr int kRuns = 5;

// The list's 13 columns: the hidden row identifier, id, name, person,
// telephone, fax, email, category name, address (three lines), website,
// remark, type name, e-mail sent.
struct ListRow {
  // The hidden row identifier; same() compares it too, so both sides must return the same rows,
  // not just equal texts.
  db_oid oid;
  int id;
  // address is address1 with address2 and then address3 appended, each after one space and only
  // when non-empty.
  std::string name, person, telephone, fax, email, category, address, website, remark, type;
  bool emailSent;
};

// Converts a UTF-8 literal with utf8ToNarrow. split goes through QString and fromUi instead, and
// both feed the same record fields.
std::string gb(const char* utf8) { return platform::utf8ToNarrow(utf8); }

// Splits on spaces, drops empty pieces and converts each piece to the narrow encoding.
std::vector<std::string> split(const char* utf8) {
  std::vector<std::string> parts;
  QString all = QString::fromUtf8(utf8);
  for (const QString& part : all.split(' ', Qt::SkipEmptyParts)) parts.push_back(platform::fromUi(part));
  return parts;
}

// Fixed seed, so every run gets the same picture. The per-pixel noise keeps the JPEG from
// shrinking, and the width grows by 16 (height 5/8 of it) until the encoded bytes reach 20000.
std::string pictureBytes() {
  std::mt19937 random(7);
  for (int width = 160;; width += 16) {
    QImage image(width, width * 5 / 8, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        int noise = static_cast<int>(random() % 40);
        image.setPixel(x, y, qRgb((x * 3 + noise) % 256, (y * 4 + noise) % 256, (x + y + noise) % 256));
      }
    }
    std::string bytes;
    platform::encodeJpeg(image, bytes);
    if (bytes.size() >= 20000) return bytes;
  }
}

// Seed 42 makes every build identical. Customers with i % 3 == 0 get the card picture and those
// with i % 3 == 1 get one to three events, so customer 4 has events and customer 6 has a picture.
void build(vortlDatabase& db) {
  auto surnames = split("王 李 张 刘 陈 杨 黄 赵 吴 周 徐 孙 马 朱 胡 郭 何 高 林 罗 郑 梁 谢 宋 唐");
  auto given = split("伟 芳 娜 敏 静 丽 强 磊 军 洋 勇 艳 杰 娟 涛 明 超 秀 霞 平 刚 桂 华 建 国");
  auto words = split("华盛 东方 长城 金龙 新世纪 宏达 永信 恒通 大通 富士 中联 环球 星光 百利 天成");
  auto kinds = split("贸易 科技 实业 电子 建材 食品 服装 物流 印刷 五金");
  auto cities = split("北京市 上海市 广州市 深圳市 杭州市 南京市 成都市 武汉市 西安市 天津市");
  auto districts = split("东城区 西城区 朝阳区 海淀区 南山区 福田区 天河区 越秀区 鼓楼区 江汉区");
  auto streets = split("人民路 解放路 中山路 建设路 和平路 新华路 长江路 黄河路 友谊路 光明路");
  std::mt19937 random(42);
  auto pick = [&](const std::vector<std::string>& list) { return list[random() % list.size()]; };

  std::vector<dbReference<Category>> categories;
  for (int i = 0; i < 20; ++i) {
    Category c;
    c.name = gb("类别") + std::to_string(i + 1);
    categories.push_back(db.insert(c));
  }
  std::vector<dbReference<CustomerType>> types;
  for (int i = 0; i < 5; ++i) {
    CustomerType t;
    t.name = gb("种类") + std::to_string(i + 1);
    types.push_back(db.insert(t));
  }
  std::string picture = pictureBytes();
  for (int i = 1; i <= kCustomers; ++i) {
    Customer c;
    c.id = i;
    // Only 150 word and kind combinations exist, so many customers share a name; the raw (b)
    // queries therefore order by name and then oid, giving same() one fixed order.
    c.name = pick(words) + pick(kinds) + gb("有限公司");
    c.person = pick(surnames) + pick(given) + (random() % 2 ? pick(given) : std::string());
    c.address1 = pick(cities) + pick(districts);
    c.address2 = pick(streets) + std::to_string(random() % 999 + 1) + gb("号");
    // Empty in about two cases of three, when random() % 3 is nonzero.
    c.address3 = random() % 3 ? std::string() : std::to_string(random() % 30 + 1) + gb("楼");
    c.telephone = "0" + std::to_string(10 + random() % 90) + "-" + std::to_string(60000000 + random() % 39999999);
    c.mobile = "13" + std::to_string(100000000 + random() % 899999999);
    c.fax = c.telephone;
    c.email = "info" + std::to_string(i) + "@example.cn";
    c.website = "www.example" + std::to_string(i) + ".cn";
    c.remark = random() % 4 ? std::string() : gb("老客户,每月结算");
    c.category = categories[random() % categories.size()];
    c.type = types[random() % types.size()];
    c.emailSent = random() % 2;
    // Month 0 to 12; the day is 0 when the month is 0, otherwise 1 to 28.
    c.birthMonth = static_cast<int1>(random() % 13);
    c.birthDay = static_cast<int1>(c.birthMonth ? random() % 28 + 1 : 0);
    if (i % 3 == 0) dbAssignBytes(c.card, picture);
    dbReference<Customer> ref = db.insert(c);
    if (i % 3 == 1) {
      int count = static_cast<int>(random() % 3) + 1;
      for (int k = 0; k < count; ++k) {
        Event e;
        e.customer = ref;
        // Years 2020 to 2024 and days 1 to 28; every month from 1 to 12 can occur, which search
        // (d) filters on.
        e.transDate = vortlTDateTime::fromParts(2020 + static_cast<int>(random() % 5),
                                                static_cast<int>(random() % 12) + 1,
                                                static_cast<int>(random() % 28) + 1);
        e.title = gb("回访");
        e.alertDate = dbDateTime(0);
        db.insert(e);
      }
    }
  }
  // One commit covers every insert of the build.
  if (!db.commit()) std::fprintf(stderr, "commit failed: %s\n", db.lastError().c_str());
}

// ---- ours: the cursors, the way the list fill uses them ----

std::vector<ListRow> ours(const dbQuery& query) {
  // All category and type names are read into maps keyed by oid first, so each customer row
  // resolves its two names by lookup.
  std::unordered_map<db_oid, std::string> categoryNames, typeNames;
  dbCursor<Category> categories;
  // select() returning nonzero leads to get() for the first record; next() then walks on until it
  // returns null.
  for (Category* c = categories.select() ? categories.get() : nullptr; c; c = categories.next()) {
    categoryNames[categories.currentOid()] = c->name;
  }
  dbCursor<CustomerType> types;
  for (CustomerType* t = types.select() ? types.get() : nullptr; t; t = types.next()) {
    typeNames[types.currentOid()] = t->name;
  }
  std::vector<ListRow> rows;
  dbCursor<Customer> cursor;
  // The list's fields only, as the list reads them.
  cursor.setFieldsRead({"id", "name", "person", "telephone", "fax", "email", "address1", "address2", "address3",
                        "website", "remark", "category", "type", "emailSent"});
  // Zero selected rows skips get() and leaves the list empty.
  int count = cursor.select(query);
  rows.reserve(static_cast<std::size_t>(count));
  for (Customer* c = count ? cursor.get() : nullptr; c; c = cursor.next()) {
    // The cursor's rows are not used again: their texts move into the list.
    ListRow row{cursor.currentOid(), c->id, std::move(c->name), std::move(c->person), std::move(c->telephone),
                std::move(c->fax), std::move(c->email), std::string(), std::move(c->address1),
                std::move(c->website), std::move(c->remark), std::string(), c->emailSent};
    if (!c->address2.empty()) row.address += " " + c->address2;
    if (!c->address3.empty()) row.address += " " + c->address3;
    // Only a set reference is looked up; an oid missing from the map yields an empty name, through
    // operator[].
    if (c->category) row.category = categoryNames[c->category.getOid()];
    if (c->type) row.type = typeNames[c->type.getOid()];
    rows.push_back(std::move(row));
  }
  // This commit runs inside the timed call, so every ours() measurement includes it.
  briskoDatabase().commit();
  return rows;
}

// ---- raw: hand-written SQL on a connection of its own ----

std::string text(sqlite3_stmt* s, int column) {
  // A NULL column gives a null pointer and so an empty string, the same as an empty text. The
  // length comes from sqlite3_column_bytes, so any zero bytes are kept.
  const unsigned char* t = sqlite3_column_text(s, column);
  return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(s, column)))
           : std::string();
}

// The LEFT JOINs keep customers without a category or type, whose names then read empty. Column 13
// is emailSent and column 14 the oid; bind may be null when the query has no parameter.
std::vector<ListRow> raw(sqlite3* db, const std::string& where, const std::string& order,
                         const std::function<void(sqlite3_stmt*)>& bind) {
  std::string sql =
      "SELECT c.id, c.name, c.person, c.telephone, c.fax, c.email, k.name, c.address1, c.address2, c.address3,"
      " c.website, c.remark, t.name, c.emailSent, c.oid FROM Customer c LEFT JOIN Category k ON k.oid = c.category"
      " LEFT JOIN CustomerType t ON t.oid = c.type " + where + " ORDER BY " + order;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "raw: %s\n", sqlite3_errmsg(db));
    return {};
  }
  if (bind) bind(s);
  std::vector<ListRow> rows;
  // Stops at the first result that is not a row, an error included, and returns what was read so
  // far.
  while (sqlite3_step(s) == SQLITE_ROW) {
    // The initializer follows the ListRow field order, so the category name (column 6) comes
    // before address1 (column 7), and website and remark (10, 11) come after it.
    ListRow row{sqlite3_column_int64(s, 14), sqlite3_column_int(s, 0), text(s, 1), text(s, 2), text(s, 3), text(s, 4), text(s, 5), text(s, 6),
                text(s, 7), text(s, 10), text(s, 11), text(s, 12), sqlite3_column_int(s, 13) != 0};
    std::string a2 = text(s, 8), a3 = text(s, 9);
    if (!a2.empty()) row.address += " " + a2;
    if (!a3.empty()) row.address += " " + a3;
    rows.push_back(std::move(row));
  }
  sqlite3_finalize(s);
  return rows;
}

// The same on PostgreSQL through libpq. Every column comes back in binary
// form: the whole numbers as 8-byte big-endian bigint, the texts as their
// bytea bytes. Each statement is prepared on first use under `name`.
struct PostgresParameter {
  std::string bytes;
  Oid type;    // 17 bytea (binary), 20 bigint (text)
  int format;  // 1 binary, 0 text
};

// Decodes 8 big-endian bytes; for example, 00 00 00 00 00 00 01 2C gives 300.
std::int64_t bigint(const PGresult* result, int row, int column) {
  const auto* data = reinterpret_cast<const unsigned char*>(PQgetvalue(result, row, column));
  std::uint64_t value = 0;
  for (int i = 0; i < 8; ++i) value = (value << 8) | data[i];
  return static_cast<std::int64_t>(value);
}

// The length comes from PQgetlength, so zero bytes inside a value are kept; a NULL value reads
// empty.
std::string bytes(const PGresult* result, int row, int column) {
  return std::string(PQgetvalue(result, row, column), static_cast<std::size_t>(PQgetlength(result, row, column)));
}

std::vector<ListRow> raw(PGconn* db, const char* name, const std::string& where, const std::string& order,
                         const std::vector<PostgresParameter>& parameters) {
  // Static for the process: a name is prepared only on its first call, and later calls run that
  // statement whatever `where` they pass, so each name must stay tied to one query on one
  // connection.
  static std::vector<std::string> prepared;
  if (std::find(prepared.begin(), prepared.end(), name) == prepared.end()) {
    std::string sql =
        "SELECT c.id, c.name, c.person, c.telephone, c.fax, c.email, k.name, c.address1, c.address2, c.address3,"
        " c.website, c.remark, t.name, c.\"emailSent\", c.oid FROM \"Customer\" c"
        " LEFT JOIN \"Category\" k ON k.oid = c.category LEFT JOIN \"CustomerType\" t ON t.oid = c.type " +
        where + " ORDER BY " + order;
    std::vector<Oid> types;
    // The parameter types go to PQprepare, so $1 takes the type given (bytea or bigint).
    for (const PostgresParameter& p : parameters) types.push_back(p.type);
    PGresult* result = PQprepare(db, name, sql.c_str(), static_cast<int>(types.size()), types.data());
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    PQclear(result);
    if (!ok) {
      std::fprintf(stderr, "raw: %s\n", PQerrorMessage(db));
      return {};
    }
    prepared.push_back(name);
  }
  // The pointers refer into the caller's parameter strings, which outlive the PQexecPrepared call.
  std::vector<const char*> values;
  std::vector<int> lengths, formats;
  for (const PostgresParameter& p : parameters) {
    values.push_back(p.bytes.c_str());
    lengths.push_back(static_cast<int>(p.bytes.size()));
    formats.push_back(p.format);
  }
  // The final 1 asks for every result column in binary form, which bigint() and bytes() decode.
  PGresult* result = PQexecPrepared(db, name, static_cast<int>(values.size()), values.data(), lengths.data(),
                                    formats.data(), 1);
  std::vector<ListRow> rows;
  // A failed query returns no rows, and same() then reports a disagreement unless ours is empty
  // too.
  if (PQresultStatus(result) != PGRES_TUPLES_OK) {
    std::fprintf(stderr, "raw: %s\n", PQerrorMessage(db));
    PQclear(result);
    return rows;
  }
  const int count = PQntuples(result);
  rows.reserve(static_cast<std::size_t>(count));
  for (int r = 0; r < count; ++r) {
    ListRow row{bigint(result, r, 14), static_cast<int>(bigint(result, r, 0)), bytes(result, r, 1), bytes(result, r, 2),
                bytes(result, r, 3), bytes(result, r, 4), bytes(result, r, 5), bytes(result, r, 6), bytes(result, r, 7),
                bytes(result, r, 10), bytes(result, r, 11), bytes(result, r, 12), bigint(result, r, 13) != 0};
    std::string a2 = bytes(result, r, 8), a3 = bytes(result, r, 9);
    if (!a2.empty()) row.address += " " + a2;
    if (!a3.empty()) row.address += " " + a3;
    rows.push_back(std::move(row));
  }
  PQclear(result);
  return rows;
}

// The row count that work returns is stored in count, so the timed result is used and printed.
double milliseconds(const std::function<std::size_t()>& work, std::size_t& count) {
  auto start = std::chrono::steady_clock::now();
  count = work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Takes the middle element after sorting; for an even count it takes the upper of the two middles.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Sizes must match, and rows must match field by field in the same position, so row order counts
// as much as content.
bool same(const std::vector<ListRow>& a, const std::vector<ListRow>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const ListRow &x = a[i], &y = b[i];
    if (x.oid != y.oid || x.id != y.id || x.name != y.name || x.person != y.person || x.telephone != y.telephone || x.fax != y.fax ||
        x.email != y.email || x.category != y.category || x.address != y.address || x.website != y.website ||
        x.remark != y.remark || x.type != y.type || x.emailSent != y.emailSent) {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Only the exact first argument --postgres selects the server.
  const bool postgres = argc > 1 && std::string(argv[1]) == "--postgres";
  TempFolder folder;
  // The SQLite database is created in this working folder, where the raw side later opens
  // Brisko.vtl.
  WorkingDirectory cwd(folder.path());
  std::string location;
  if (postgres) {
    PostgresServer* server = PostgresServer::shared();
    if (!server) {
      std::fprintf(stderr, "no PostgreSQL server: %s\n", PostgresServer::why().c_str());
      return 1;
    }
    location = server->freshDatabase();
    // The location is set before openBriskoDatabase so that the store opens the server database.
    setBriskoDatabaseLocation(location);
  }
  if (openBriskoDatabase() != BriskoOpenStatus::Ok) {
    std::fprintf(stderr, "cannot open the database\n");
    return 1;
  }
  vortlDatabase& db = briskoDatabase();
  auto buildStart = std::chrono::steady_clock::now();
  build(db);
  std::printf("%s: built %d customers in %.1f s\n", postgres ? "PostgreSQL" : "SQLite", kCustomers,
              std::chrono::duration<double>(std::chrono::steady_clock::now() - buildStart).count());

  // Only one of the two baseline handles is opened, according to the mode.
  sqlite3* rawDb = nullptr;
  PGconn* rawServer = nullptr;
  if (postgres) {
    // The server location doubles as the libpq connection string.
    rawServer = PQconnectdb(location.c_str());
    if (PQstatus(rawServer) != CONNECTION_OK) {
      std::fprintf(stderr, "raw: %s\n", PQerrorMessage(rawServer));
      return 1;
    }
  } else {
    // A separate read-only connection to the same file, opened after the build has committed.
    sqlite3_open_v2((folder.path() + "/Brisko.vtl").c_str(), &rawDb, SQLITE_OPEN_READONLY, nullptr);
  }

  // Parameters for searches (b), (c) and (d) in turn.
  const std::string word = gb("贸易");
  const std::string category = gb("类别7");
  const int month = 5;
  // PostgreSQL type oids for bytea and bigint, as noted on PostgresParameter.
  constexpr Oid kBytea = 17, kBigint = 20;
  struct Search {
    const char* label;
    std::function<std::vector<ListRow>()> ours, sqlite, postgres;
  };
  // Each search has our side and two baselines; the loop below uses only the one for the current
  // mode.
  std::vector<Search> searches = {
      {"(a) all rows order by id", [] { return ours(dbQuery("order by id")); },
       [&] { return raw(rawDb, "", "c.id", nullptr); },
       [&] { return raw(rawServer, "a", "", "c.id", {}); }},
      {"(b) name like '%x%' order by name",
       [&] { return ours(dbQuery("name like " + dbLikeQuoted(word) + " order by name")); },
       [&] {
         // Casting to BLOB makes instr compare bytes rather than characters.
         return raw(rawDb, "WHERE instr(CAST(c.name AS BLOB), ?1) > 0", "c.name, c.oid", [&](sqlite3_stmt* s) {
           sqlite3_bind_blob(s, 1, word.data(), static_cast<int>(word.size()), SQLITE_TRANSIENT);
         });
       },
       [&] { return raw(rawServer, "b", "WHERE position($1 IN c.name) > 0", "c.name, c.oid", {{word, kBytea, 1}}); }},
      {"(c) category!=null and category.name='x'",
       [&] { return ours(dbQuery("category!=null and category.name=" + dbQuoted(category))); },
       [&] {
         return raw(rawDb, "WHERE k.name = ?1", "c.oid", [&](sqlite3_stmt* s) {
           sqlite3_bind_text(s, 1, category.data(), static_cast<int>(category.size()), SQLITE_TRANSIENT);
         });
       },
       [&] { return raw(rawServer, "c", "WHERE k.name = $1", "c.oid", {{category, kBytea, 1}}); }},
      {"(d) exists i: (events[i].transDate.month=p)",
       [&] {
         dbQuery q;
         // Builds the query from the text pieces with the month passed between them.
         q = "exists i: (events[i].transDate.month=", month, ")";
         return ours(q);
       },
       [&] {
         // Days since 30 December 1899 to a Julian day number for strftime.
         return raw(rawDb,
                    "WHERE EXISTS (SELECT 1 FROM Event e WHERE e.customer = c.oid AND"
                    " CAST(strftime('%m', e.transDate_stamp + 2415018.5) AS INTEGER) = ?1)",
                    "c.oid", [&](sqlite3_stmt* s) { sqlite3_bind_int(s, 1, month); });
       },
       [&] {
         // Adds the truncated day count to 1899-12-30; for example, 43831 gives 2020-01-01, month
         // 1.
         return raw(rawServer, "d",
                    "WHERE EXISTS (SELECT 1 FROM \"Event\" e WHERE e.customer = c.oid AND"
                    " extract(month FROM date '1899-12-30' + trunc(e.\"transDate_stamp\")::integer) = $1)",
                    "c.oid", {{std::to_string(month), kBigint, 0}});
       }},
  };

  double worst = 0;
  for (const Search& search : searches) {
    const std::function<std::vector<ListRow>()>& theirs = postgres ? search.postgres : search.sqlite;
    std::vector<double> oursTimes, rawTimes;
    std::size_t oursCount = 0, rawCount = 0;
    // One untimed call of each side must agree before any timing; otherwise the program exits with
    // 1.
    if (!same(search.ours(), theirs())) {
      std::printf("%s: the two sides disagree\n", search.label);
      return 1;
    }
    // Our side and the baseline alternate within each run.
    for (int run = 0; run < kRuns; ++run) {
      oursTimes.push_back(milliseconds([&] { return search.ours().size(); }, oursCount));
      rawTimes.push_back(milliseconds([&] { return theirs().size(); }, rawCount));
    }
    // Above 1 means ours is slower; for example, 120 ms against 80 ms gives 1.50.
    double ratio = median(oursTimes) / median(rawTimes);
    // The largest ratio over the four searches is printed last.
    worst = std::max(worst, ratio);
    std::printf("%-45s rows %6zu  ours %8.1f ms  raw %8.1f ms  ratio %.2f\n", search.label, oursCount,
                median(oursTimes), median(rawTimes), ratio);
  }
  if (rawDb) sqlite3_close(rawDb);
  if (rawServer) PQfinish(rawServer);
  db.close();
  std::printf("worst ratio: %.2f\n", worst);
  return 0;
}
