// Mutated real .xls files through the reader, from a fixed seed so that a
// failure can be replayed: each must be read or refused, without a crash,
// a hang or a read outside its bytes (run this under AddressSanitizer to
// see the last).
#include <QFile>
#include <gtest/gtest.h>
#include <random>

#include "biff5_fixture.h"
#include "exchange/xls_container.h"
#include "exchange/xls_reader.h"
#include "exchange/xls_writer_biff8.h"
#include "platform/text.h"
#include "support/temp_folder.h"

namespace {

std::string fixture(const std::string& name) { return std::string(BRISKO_TEST_DATA) + "/" + name; }

// A workbook as the program's own export writes it: texts long and short,
// numbers, dates, booleans, two sheets.
std::string programStream() {
  exchange::Workbook book = exchange::Workbook::empty();
  exchange::Sheet& sheet = book.sheets[0];
  std::string remark;
  while (remark.size() < 30000) remark += "致电客户, 询问价格 call back. ";
  for (int row = 1; row <= 300; ++row) {
    sheet.setCell(1, row, {exchange::Cell::Kind::Text, "客户" + std::to_string(row), 0});
    sheet.setCell(2, row, {exchange::Cell::Kind::Number, "", row * 1.25});
  }
  sheet.setCell(3, 5, {exchange::Cell::Kind::Text, remark, 0});
  sheet.setCell(4, 1, {exchange::Cell::Kind::Date, "", 45306});
  sheet.setCell(5, 1, {exchange::Cell::Kind::Boolean, "", 1});
  book.sheets.emplace_back("第二");
  book.sheets[1].setCell(1, 1, {exchange::Cell::Kind::Duration, "", 1.5});
  return exchange::biff8WorkbookStream(book);
}

// One to eight changes: bytes flipped or set to values that are lengths
// and counts at their edges, a cut, a slice doubled or taken out.
void mutate(std::string& bytes, std::mt19937& random) {
  auto below = [&](size_t limit) {
    return limit == 0 ? size_t(0) : std::uniform_int_distribution<size_t>(0, limit - 1)(random);
  };
  const int changes = 1 + static_cast<int>(below(8));
  for (int i = 0; i < changes && !bytes.empty(); ++i) {
    switch (below(6)) {
      case 0: bytes[below(bytes.size())] ^= static_cast<char>(1 << below(8)); break;
      case 1: {
        static const uint16_t edges[] = {0, 1, 2, 0x7F, 0x80, 0xFF, 0x2020, 0x7FFF, 0xFFFF, 8224};
        const size_t at = below(bytes.size() - 1);
        const uint16_t value = edges[below(std::size(edges))];
        bytes[at] = static_cast<char>(value & 0xFF);
        bytes[at + 1] = static_cast<char>(value >> 8);
        break;
      }
      case 2: bytes.resize(below(bytes.size())); break;
      case 3: {
        const size_t at = below(bytes.size());
        bytes.insert(at, bytes.substr(at, below(64)));
        break;
      }
      case 4: bytes.erase(below(bytes.size()), below(64)); break;
      default: bytes[below(bytes.size())] = static_cast<char>(below(256)); break;
    }
  }
}

}  // namespace

TEST(XlsFuzz, MutatedWorkbookStreamsAreReadOrRefused) {
  std::vector<std::string> seeds{programStream()};
  for (const char* name : {"libreoffice_cells.xls", "libreoffice_1904.xls",
                           "libreoffice_long_texts.xls", "libreoffice_customers.xls"}) {
    std::string stream;
    ASSERT_TRUE(exchange::readXlsContainer(fixture(name), stream)) << name;
    seeds.push_back(stream);
  }
  TempFolder folder;
  const std::string biff5 = folder.file("biff5.xls");
  ASSERT_TRUE(writeBiff5Fixture(biff5, platform::utf8ToNarrow("旧公司"), "x", 1));
  std::string stream;
  ASSERT_TRUE(exchange::readXlsContainer(biff5, stream));
  seeds.push_back(stream);
  for (const std::string& seed : seeds) {
    exchange::Workbook book;
    ASSERT_TRUE(exchange::readXlsStream(seed, book)) << "every seed reads whole";
  }

  std::mt19937 random(20261212);
  int read = 0;
  for (int round = 0; round < 6000; ++round) {
    std::string bytes = seeds[round % seeds.size()];
    mutate(bytes, random);
    exchange::Workbook book;
    if (exchange::readXlsStream(bytes, book)) ++read;
  }
  // Both outcomes happen: the mutations reach past the first record.
  EXPECT_GT(read, 0);
  EXPECT_LT(read, 6000);
}

// Whole files, compound-file structure included, through libgsf.
TEST(XlsFuzz, MutatedFilesAreReadOrRefused) {
  QFile source(QString::fromStdString(fixture("libreoffice_cells.xls")));
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  const std::string original = source.readAll().toStdString();
  TempFolder folder;
  const std::string path = folder.file("mutated.xls");
  std::mt19937 random(1212);
  for (int round = 0; round < 300; ++round) {
    std::string bytes = original;
    mutate(bytes, random);
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    file.close();
    exchange::Workbook book;
    exchange::readXls(path, book);
  }
}
