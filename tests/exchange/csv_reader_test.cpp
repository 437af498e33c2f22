// Comma-separated files as other programs write them: quotes that are not
// field quotes, a quoted field that never closes, and GB18030 text whose
// bytes are valid UTF-8 as well.
#include <QFile>
#include <gtest/gtest.h>

#include "exchange/csv_encoding.h"
#include "exchange/csv_reader.h"
#include "platform/text.h"
#include "support/temp_folder.h"

using exchange::Cell;
using exchange::Workbook;

namespace {

std::string writeFile(const TempFolder& folder, const char* name, const std::string& bytes) {
  const std::string path = folder.file(name);
  QFile file(QString::fromStdString(path));
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  return path;
}

// The rows of the first sheet, each cell's text, trailing empty cells left
// out.
std::vector<std::vector<std::string>> rowsOf(const exchange::Sheet& sheet) {
  std::vector<std::vector<std::string>> rows;
  for (int row = 1; row <= sheet.rowCount(); ++row) {
    std::vector<std::string> cells;
    for (const Cell& cell : sheet.row(row)) cells.push_back(exchange::cellText(cell));
    while (!cells.empty() && cells.back().empty()) cells.pop_back();
    rows.push_back(cells);
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

}  // namespace

// A quote opens a quoted field only as the field's first character;
// anywhere else it is the character itself, as LibreOffice and Python's
// csv module read it.
TEST(CsvQuotes, AQuoteInsideAFieldIsALiteral) {
  const struct {
    const char* text;
    std::vector<std::vector<std::string>> rows;
  } cases[] = {
      {"12\" 管材厂,深圳,0755\r\n乙公司,广州\r\n丙公司,佛山\r\n",
       {{"12\" 管材厂", "深圳", "0755"}, {"乙公司", "广州"}, {"丙公司", "佛山"}}},
      {"a\"b\"c,d", {{"a\"b\"c", "d"}}},
      {"x,5'11\"\ny", {{"x", "5'11\""}, {"y"}}},
      {" \"a,b\"", {{" \"a", "b\""}}},
      {"\"quoted\"tail\"more,next", {{"quotedtail\"more", "next"}}},
      {"\"a\"\"b\",\"\"", {{"a\"b"}}},
  };
  for (const auto& c : cases) {
    exchange::Sheet sheet;
    EXPECT_TRUE(exchange::parseCsv(c.text, sheet)) << c.text;
    EXPECT_EQ(rowsOf(sheet), c.rows) << c.text;
  }
}

// A quoted field that runs to the end of the file is refused with the line
// it began on, counting line breaks inside earlier quoted fields.
TEST(CsvQuotes, AnUnclosedQuotedFieldIsRefusedWithItsLine) {
  const struct {
    const char* text;
    int line;
  } cases[] = {
      {"\"never closed,a\nb\nc\n", 1},
      {"a,b\r\nc,\"two\r\nlines\"\r\nd,\"open\r\ne\r\n", 4},
      {"a\rb\r\"x", 3},
      {"\"", 1},
  };
  for (const auto& c : cases) {
    exchange::Sheet sheet;
    int line = 0;
    EXPECT_FALSE(exchange::parseCsv(c.text, sheet, &line)) << c.text;
    EXPECT_EQ(line, c.line) << c.text;
  }

  TempFolder folder;
  Workbook book = Workbook::empty();
  std::string refusal;
  EXPECT_FALSE(exchange::readCsv(writeFile(folder, "open.csv", platform::utf8ToNarrow(cases[1].text)),
                                 book, &refusal));
  EXPECT_NE(refusal.find("第 4 行"), std::string::npos) << refusal;
  EXPECT_EQ(book.sheets.size(), 1u) << "the book is left as it was";
}

// Every common Chinese character whose two GB18030 bytes are also a UTF-8
// character (a lead byte C2 to DF and a trail byte A1 to BF), in short
// fields as names are: read as GB18030 when saved so, and as UTF-8 when
// saved so, the decision taken on the whole file.
TEST(CsvEncoding, Gb18030ThatIsValidUtf8AndTheOtherWayRound) {
  std::vector<std::string> characters;
  for (int lead = 0xC2; lead <= 0xDF; ++lead)
    for (int trail = 0xA1; trail <= 0xBF; ++trail)
      characters.push_back(platform::narrowToUtf8(
          std::string{static_cast<char>(lead), static_cast<char>(trail)}));
  ASSERT_EQ(characters.size(), 930u);

  // one line per character, as a name of one, two or three of them
  std::vector<std::string> lines;
  for (size_t i = 0; i < characters.size(); ++i) {
    std::string name;
    for (size_t n = 0; n <= i % 3; ++n) name += characters[(i + n) % characters.size()];
    lines.push_back(name + "," + characters[i] + ",0755");
  }
  lines.push_back("平原医学,史小学,0755");

  TempFolder folder;
  for (const bool gb18030 : {true, false}) {
    // Each line alone is a file as well: a file of a single short line is
    // the hardest to decide.
    for (size_t i = 0; i < lines.size(); i += 37) {
      const std::string bytes = gb18030 ? platform::utf8ToNarrow(lines[i]) : lines[i];
      EXPECT_EQ(exchange::csvTextAsUtf8(bytes), lines[i]) << (gb18030 ? "GB18030 " : "UTF-8 ") << lines[i];
    }
    std::string all;
    for (const std::string& line : lines) all += line + "\r\n";
    const std::string bytes = gb18030 ? platform::utf8ToNarrow(all) : all;
    if (gb18030) ASSERT_TRUE(platform::isValidUtf8(bytes)) << "the case this test is about";
    Workbook book;
    ASSERT_TRUE(exchange::readCsv(writeFile(folder, gb18030 ? "gb.csv" : "utf8.csv", bytes), book));
    const exchange::Sheet& sheet = book.sheets.front();
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string line = exchange::cellText(sheet.cell(1, int(i) + 1)) + "," +
                               exchange::cellText(sheet.cell(2, int(i) + 1)) + "," +
                               exchange::cellText(sheet.cell(3, int(i) + 1));
      EXPECT_EQ(line, lines[i]) << (gb18030 ? "GB18030" : "UTF-8");
    }
  }
}

// Texts of other scripts saved as UTF-8 stay UTF-8 even where their bytes
// are valid GB18030; a byte-order mark decides alone.
TEST(CsvEncoding, Utf8OfOtherScriptsStaysUtf8) {
  for (const char* text :
       {"Café,Zürich,Müller", "Привет,Москва", "Αθήνα,Ελλάδα", "plain ascii,0755",
        "中文名称,深圳市南山区,你好", "Łódź,Kraków", "José Núñez,São Paulo"}) {
    EXPECT_EQ(exchange::csvTextAsUtf8(text), text);
    EXPECT_EQ(exchange::csvTextAsUtf8("\xEF\xBB\xBF" + std::string(text)), text);
  }
  // not valid UTF-8 at all: GB18030
  EXPECT_EQ(exchange::csvTextAsUtf8(platform::utf8ToNarrow("宏图贸易,李小姐")), "宏图贸易,李小姐");
}
