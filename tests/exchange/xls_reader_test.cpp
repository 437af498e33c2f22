// The .xls reader against files LibreOffice wrote (tests/exchange/data,
// made by make_libreoffice_fixtures.py with the CSV LibreOffice reads from
// each), against hand-built streams in the shapes other writers produce,
// and against damaged files.
#include "exchange/xls_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "biff_builder.h"
#include "exchange/biff_records.h"
#include "exchange/csv_reader.h"
#include "exchange/xls_container.h"
#include "python_spreadsheets.h"
#include "support/temp_folder.h"

using exchange::Cell;
using exchange::Sheet;
using exchange::Workbook;
namespace bb = biff_builder;

namespace {

std::string fixture(const std::string& name) { return std::string(BRISKO_TEST_DATA) + "/" + name; }

std::string readFileBytes(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return std::string();
  return file.readAll().toStdString();
}

int lastRow(const Sheet& sheet) {
  int last = 0;
  for (int row = 1; row <= sheet.rowCount(); ++row)
    for (const Cell& cell : sheet.row(row))
      if (cell.kind != Cell::Kind::Empty) last = row;
  return last;
}

int lastColumn(const Sheet& sheet) {
  int last = 0;
  for (int row = 1; row <= sheet.rowCount(); ++row) {
    const std::vector<Cell>& cells = sheet.row(row);
    for (size_t column = 0; column < cells.size(); ++column)
      if (cells[column].kind != Cell::Kind::Empty) last = std::max(last, int(column) + 1);
  }
  return last;
}

Workbook readStream(const std::string& stream, bool expectOk = true) {
  Workbook book;
  EXPECT_EQ(exchange::readXlsStream(stream, book), expectOk);
  return book;
}

std::string sheetText(const Workbook& book, int sheet, int column, int row) {
  return exchange::cellText(book.sheets.at(sheet).cell(column, row));
}

}  // namespace

// Every sheet of every LibreOffice file, and of a file the program wrote,
// cell for cell against the CSV LibreOffice made of the same file.
TEST(XlsReader, ReadsFilesAsLibreOfficeDoes) {
  const struct {
    const char* file;
    std::vector<const char*> sheets;
  } fixtures[] = {
      {"libreoffice_cells", {"单元格", "第二页", "客户资料（三）"}},
      {"libreoffice_1904", {"1904"}},
      {"libreoffice_long_texts", {"长文字"}},
      {"libreoffice_customers", {"Sheet1"}},
      {"program_export", {"客户", "其他"}},
  };
  for (const auto& fixtureFile : fixtures) {
    SCOPED_TRACE(fixtureFile.file);
    Workbook book;
    ASSERT_TRUE(exchange::readXls(fixture(std::string(fixtureFile.file) + ".xls"), book));
    ASSERT_EQ(book.sheets.size(), fixtureFile.sheets.size());
    for (size_t index = 0; index < book.sheets.size(); ++index) {
      const Sheet& sheet = book.sheets[index];
      EXPECT_EQ(sheet.name(), fixtureFile.sheets[index]);
      Sheet expected;
      const std::string csv =
          readFileBytes(fixture(std::string(fixtureFile.file) + "-" + fixtureFile.sheets[index] + ".csv"));
      ASSERT_FALSE(csv.empty());
      exchange::parseCsv(csv, expected);
      const int rows = std::max(lastRow(sheet), lastRow(expected));
      const int columns = std::max(lastColumn(sheet), lastColumn(expected));
      ASSERT_GT(rows, 0);
      for (int row = 1; row <= rows; ++row)
        for (int column = 1; column <= columns; ++column)
          EXPECT_EQ(exchange::cellText(sheet.cell(column, row)),
                    exchange::cellText(expected.cell(column, row)))
              << sheet.name() << " row " << row << " column " << column;
    }
  }
  // The long remarks whole, to the character.
  Workbook book;
  ASSERT_TRUE(exchange::readXls(fixture("libreoffice_long_texts.xls"), book));
  EXPECT_EQ(QString::fromStdString(sheetText(book, 0, 2, 1)).size(), 13200);
  EXPECT_EQ(QString::fromStdString(sheetText(book, 0, 2, 2)).size(), 20000);
}

// Writes the program's own fixture, program_export.xls, when
// BRISKO_WRITE_FIXTURES is set; make_libreoffice_fixtures.py then adds
// LibreOffice's CSV of it.
TEST(XlsReader, WritesTheProgramFixture) {
  if (qEnvironmentVariableIsEmpty("BRISKO_WRITE_FIXTURES")) GTEST_SKIP();
  Workbook book;
  book.sheets = {Sheet("客户"), Sheet("其他")};
  auto text = [](const std::string& utf8) { return Cell{Cell::Kind::Text, utf8, 0}; };
  const char* titles[] = {"公司名称", "地址一", "地址二", "地址三", "联络人", "电话",
                          "手提",     "传真",   "备注",   "电邮",   "网址"};
  for (int column = 1; column <= 11; ++column) book.sheets[0].setCell(column, 1, text(titles[column - 1]));
  std::string log;
  for (int day = 1; QString::fromStdString(log).size() < 13200; ++day)
    log += "2024年" + std::to_string(day % 12 + 1) + "月 致电陈先生: 询问价格及交货日期, 答应回覆。\n";
  log = QString::fromStdString(log).left(13200).toStdString();
  const std::vector<std::vector<std::string>> customers = {
      {"宏图贸易有限公司", "天河路 1 号", "", "", "陈大文", "12345678", "", "", log, "chan@example.com"},
      {"𨋢 升降机公司", "", "", "", "", "020-38881234", "", "", "_x000D_ 不是换行", ""},
      {"Latin Ltd", "1 Road", "", "", "Mr Lee", "", "", "", "short", "lee@example.com", "www.example.com"},
  };
  for (size_t row = 0; row < customers.size(); ++row)
    for (size_t column = 0; column < customers[row].size(); ++column)
      if (!customers[row][column].empty())
        book.sheets[0].setCell(int(column) + 1, int(row) + 2, text(customers[row][column]));
  Sheet& other = book.sheets[1];
  other.setCell(1, 1, {Cell::Kind::Number, "", 12345678});
  other.setCell(2, 1, {Cell::Kind::Number, "", -3.25});
  other.setCell(3, 1, {Cell::Kind::Number, "", 0.1});
  other.setCell(1, 2, {Cell::Kind::Date, "", 45306});
  other.setCell(2, 2, {Cell::Kind::DateTime, "", 45108.5});
  other.setCell(3, 2, {Cell::Kind::Time, "", 0.75});
  other.setCell(4, 2, {Cell::Kind::Duration, "", 1.5});
  ASSERT_TRUE(exchange::writeWorkbookFile(fixture("program_export.xls"), book));
}

// The kinds behind the texts: a formula's number stays a number, its text
// a text, a formula date a date; an empty text result is an empty cell.
TEST(XlsReader, FormulaResultsKeepTheirKinds) {
  Workbook book;
  ASSERT_TRUE(exchange::readXls(fixture("libreoffice_cells.xls"), book));
  const Sheet& sheet = book.sheets[0];
  auto rowOf = [&](const char* label) {
    for (int row = 1; row <= sheet.rowCount(); ++row)
      if (exchange::cellText(sheet.cell(1, row)) == label) return row;
    ADD_FAILURE() << label;
    return 0;
  };
  EXPECT_EQ(sheet.cell(2, rowOf("公式数字")).kind, Cell::Kind::Number);
  EXPECT_EQ(sheet.cell(2, rowOf("公式文字")).kind, Cell::Kind::Text);
  EXPECT_EQ(sheet.cell(2, rowOf("公式日期")).kind, Cell::Kind::Date);
  EXPECT_EQ(sheet.cell(2, rowOf("公式真")).kind, Cell::Kind::Boolean);
  EXPECT_EQ(sheet.cell(2, rowOf("公式空文字")).kind, Cell::Kind::Empty);
  EXPECT_EQ(sheet.cell(2, rowOf("空文字")).kind, Cell::Kind::Empty);
  EXPECT_EQ(sheet.cell(2, rowOf("经过时间")).kind, Cell::Kind::Duration);
}

// One string table whose every string is cut by a CONTINUE record at
// another place: each character count before the cut, in every pairing of
// 8-bit and 16-bit characters the text allows; then a string whose rich
// runs are cut between them (they go on without an option byte) and whose
// phonetic data follows. xlrd reads the same file as a check that the stream is what
// other writers produce.
TEST(XlsReader, StringsCutAcrossContinueRecordsAnywhere) {
  struct Piece {
    std::string text;
    int cut;  // characters before the CONTINUE record
    bool wideBefore, wideAfter;
  };
  std::vector<Piece> pieces;
  const std::string latin = "Hello, world!";
  const std::string chinese = "宏图贸易有限公司";
  const std::string mixed = "ABC宏图";
  for (int cut = 0; cut < bb::units(latin); ++cut)
    for (bool before : {false, true})
      for (bool after : {false, true}) pieces.push_back({latin, cut, before, after});
  for (int cut = 0; cut < bb::units(chinese); ++cut) pieces.push_back({chinese, cut, true, true});
  for (int cut = 0; cut <= 3; ++cut) pieces.push_back({mixed, cut, false, true});
  for (int cut = 0; cut < bb::units(mixed); ++cut) pieces.push_back({mixed, cut, true, true});

  // SST: each string's header and first part end one record; the next
  // record starts with the option byte of the rest.
  std::vector<std::string> records;
  const std::string rich = "粗体字";
  std::vector<std::string> texts;
  for (const Piece& piece : pieces) texts.push_back(piece.text);
  texts.push_back(rich);
  texts.push_back("after");
  std::string current = bb::u32(texts.size()) + bb::u32(texts.size());
  std::string cells;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const Piece& piece = pieces[i];
    const QString text = QString::fromStdString(piece.text);
    const std::string before = text.left(piece.cut).toStdString();
    const std::string after = text.mid(piece.cut).toStdString();
    current += bb::u16(bb::units(piece.text)) + std::string(1, piece.wideBefore ? 1 : 0) +
               bb::characters(before, piece.wideBefore);
    records.push_back(current);
    current = std::string(1, piece.wideAfter ? 1 : 0) + bb::characters(after, piece.wideAfter);
  }
  // two runs of four bytes, cut between them; five bytes of phonetic data
  current += bb::u16(3) + std::string(1, 0x0D) + bb::u16(2) + bb::u32(5) +
             bb::characters(rich, true) + std::string(4, '\x01');
  records.push_back(current);
  current = std::string(4, '\x01') + std::string(5, '\x02') + bb::text16("after", false);
  records.push_back(current);
  for (size_t i = 0; i < texts.size(); ++i)
    cells += bb::record(0x00FD, bb::cellHead(static_cast<int>(i), 0) + bb::u32(static_cast<uint32_t>(i)));
  std::string sst = bb::record(0x00FC, records[0]);
  for (size_t i = 1; i < records.size(); ++i) sst += bb::record(0x003C, records[i]);
  const std::string stream = bb::workbook(sst, {{"Cut", cells}});

  const Workbook book = readStream(stream);
  ASSERT_EQ(book.sheets.size(), 1u);
  for (size_t i = 0; i < texts.size(); ++i)
    EXPECT_EQ(sheetText(book, 0, 1, int(i) + 1), texts[i]) << "string " << i;

  TempFolder folder;
  const std::string path = folder.file("cut.xls");
  ASSERT_TRUE(exchange::writeXlsContainer(path, stream));
  const QJsonObject dumped = dumpWithPython(path);
  for (size_t i = 0; i < texts.size(); ++i)
    EXPECT_EQ(dumpedCell(dumped, 1, 1, int(i) + 1).toString().toStdString(), texts[i]) << i;
}

// Texts outside the string table: a label and a formula's text result
// that go on in CONTINUE records (a surrogate pair cut between them joined
// again), 8-bit labels, RK and MULRK numbers, booleans and errors.
TEST(XlsReader, CellRecordsOfOtherWriters) {
  const std::string astral = "𨋢";  // two UTF-16 units
  const std::string astralBytes = bb::characters(astral, true);
  const std::string cells =
      // a label whose pair is cut by a CONTINUE record
      bb::record(0x0204, bb::cellHead(0, 0) + bb::u16(3) + std::string(1, 1) +
                             bb::characters("A", true) + astralBytes.substr(0, 2)) +
      bb::record(0x003C, std::string(1, 1) + astralBytes.substr(2)) +
      // an 8-bit label and a rich-text label
      bb::record(0x0204, bb::cellHead(0, 1) + bb::text16("caf\xC3\xA9", false)) +
      bb::record(0x00D6, bb::cellHead(0, 2) + bb::text16("粗体") + bb::u16(1) + bb::u32(0)) +
      // formula with a text result in a STRING record that continues,
      // through a shared-formula record between them
      bb::record(0x0006, bb::cellHead(1, 0) + std::string(1, 0) + std::string(5, 0) +
                             bb::u16(0xFFFF) + bb::u16(0) + bb::u32(0) + bb::u16(0)) +
      bb::record(0x04BC, std::string(10, 0)) +
      bb::record(0x0207, bb::u16(6) + std::string(1, 0) + bb::characters("abc", false)) +
      bb::record(0x003C, std::string(1, 1) + bb::characters("宏图贸", true)) +
      // formula results: number, boolean, error, empty text
      bb::record(0x0006, bb::cellHead(1, 1) + bb::f64(2.5) + bb::u16(0) + bb::u32(0) + bb::u16(0)) +
      bb::record(0x0006, bb::cellHead(1, 2) + std::string(1, 1) + std::string(1, 0) +
                             std::string(1, 1) + std::string(3, 0) + bb::u16(0xFFFF) +
                             bb::u16(0) + bb::u32(0) + bb::u16(0)) +
      bb::record(0x0006, bb::cellHead(1, 3) + std::string(1, 2) + std::string(1, 0) +
                             std::string(1, 0x2A) + std::string(3, 0) + bb::u16(0xFFFF) +
                             bb::u16(0) + bb::u32(0) + bb::u16(0)) +
      bb::record(0x0006, bb::cellHead(1, 4) + std::string(1, 3) + std::string(5, 0) +
                             bb::u16(0xFFFF) + bb::u16(0) + bb::u32(0) + bb::u16(0)) +
      // RK: an integer, a hundredth, a double's high bits; MULRK over three
      // columns; booleans and an error
      bb::record(0x027E, bb::cellHead(2, 0) + bb::u32((12345678u << 2) | 2)) +
      bb::record(0x027E, bb::cellHead(2, 1) + bb::u32((static_cast<uint32_t>(-325) << 2) | 3)) +
      bb::record(0x027E, bb::cellHead(2, 2) + bb::f64(1.5).substr(4)) +
      bb::record(0x00BD, bb::u16(3) + bb::u16(1) + bb::u16(15) + bb::u32((7u << 2) | 2) +
                             bb::u16(15) + bb::u32((8u << 2) | 2) + bb::u16(15) +
                             bb::u32((9u << 2) | 2) + bb::u16(3)) +
      bb::record(0x0205, bb::cellHead(4, 0) + std::string(1, 1) + std::string(1, 0)) +
      bb::record(0x0205, bb::cellHead(4, 1) + std::string(1, 0x07) + std::string(1, 1)) +
      bb::record(0x0201, bb::cellHead(4, 2));  // blank
  const Workbook book = readStream(bb::workbook("", {{"Cells", cells}}));
  const struct {
    int column, row;
    std::string text;
  } expected[] = {
      {1, 1, "A" + astral}, {2, 1, "caf\xC3\xA9"}, {3, 1, "粗体"},
      {1, 2, "abc宏图贸"},   {2, 2, "2.5"},          {3, 2, "TRUE"}, {4, 2, "#N/A"}, {5, 2, ""},
      {1, 3, "12345678"},   {2, 3, "-3.25"},        {3, 3, "1.5"},
      {2, 4, "7"},          {3, 4, "8"},            {4, 4, "9"},
      {1, 5, "TRUE"},       {2, 5, "#DIV/0!"},      {3, 5, ""},
  };
  for (const auto& e : expected)
    EXPECT_EQ(sheetText(book, 0, e.column, e.row), e.text) << e.column << "," << e.row;
}

// A file that is not whole is refused, never half read.
TEST(XlsReader, RefusesDamagedFiles) {
  const std::string cells = bb::record(0x0204, bb::cellHead(0, 0) + bb::text16("fine"));
  const std::string good = bb::workbook("", {{"Sheet", cells}});
  ASSERT_EQ(sheetText(readStream(good), 0, 1, 1), "fine");

  std::string longLength = good;
  // the label claims more characters than its record holds
  const size_t label = good.find(bb::text16("fine"));
  longLength.replace(label, 2, bb::u16(200));
  std::string overRecord = good;
  overRecord.replace(label - 8, 2, bb::u16(5000));  // the label record runs past the stream
  std::string badOffset = good;
  badOffset.replace(good.find(std::string("Sheet")) - 8, 4, bb::u32(1u << 30));
  const std::string sstIndex = bb::workbook(
      "", {{"Sheet", bb::record(0x00FD, bb::cellHead(0, 0) + bb::u32(3))}});
  const std::string overlapping = [&] {
    // a thousand sheets at the offset of one large sheet: refused rather
    // than walked a thousand times
    std::string stream = bb::workbook("", std::vector<bb::SheetRecords>(1000, {"S", ""}));
    const size_t first = stream.find(bb::u16(0x0085));
    const std::string offset = stream.substr(first + 4, 4);
    for (size_t at = first; stream.compare(at, 2, bb::u16(0x0085)) == 0; at += 4 + 9)
      stream.replace(at + 4, 4, offset);
    const size_t sheetStart = exchange::biff::le32(offset.data());
    std::string labels;
    for (int row = 0; row < 2000; ++row)
      labels += bb::record(0x0204, bb::cellHead(row, 0) + bb::text16("row"));
    return stream.substr(0, sheetStart) + stream.substr(sheetStart, 20) + labels +
           bb::record(0x000A, "");
  }();
  const struct {
    const char* what;
    std::string stream;
  } cases[] = {
      {"empty", ""},
      {"truncated in the globals", good.substr(0, 30)},
      {"truncated in the sheet", good.substr(0, good.size() - 6)},
      {"text longer than its record", longLength},
      {"record longer than the stream", overRecord},
      {"sheet offset outside", badOffset},
      {"string index outside the table", sstIndex},
      {"no BOF", good.substr(20)},
      {"sheets overlapping", overlapping},
  };
  for (const auto& c : cases) {
    Workbook book;
    EXPECT_FALSE(exchange::readXlsStream(c.stream, book)) << c.what;
  }
}

// gnumeric cuts a long formula text in the middle of a character at the end
// of its STRING record and goes on in a CONTINUE record without an option
// byte: that character reads as U+FFFD, the cell is marked damaged, and
// every other cell reads as it is.
TEST(XlsReader, ACharacterCutByGnumericIsReplaced) {
  Workbook book;
  ASSERT_TRUE(exchange::readXls(fixture("gnumeric_cut_string.xls"), book));
  const Sheet& sheet = book.sheets.at(0);
  QString expected;
  for (int i = 0; i < 500; ++i) expected += QString::fromUtf8("致电陈先生询问价格");
  expected[4110] = QChar(0xFFFD);  // 8221 bytes of characters fit the first record
  EXPECT_EQ(QString::fromStdString(exchange::cellText(sheet.cell(9, 3))), expected);
  EXPECT_TRUE(sheet.cell(9, 3).damaged);
  const struct {
    int column, row;
    const char* text;
  } others[] = {{1, 1, "公司名称"}, {11, 1, "网址"}, {1, 2, "宏图贸易"}, {2, 2, "深圳"},
                {1, 3, "华南实业"}, {1, 4, "普通公司"}, {9, 4, "短备注"}};
  for (const auto& cell : others) {
    EXPECT_EQ(sheetText(book, 0, cell.column, cell.row), cell.text);
    EXPECT_FALSE(sheet.cell(cell.column, cell.row).damaged) << cell.text;
  }

  // The same cut inside the shared string table, where more strings follow.
  const std::string wide = bb::characters("宏图贸易", true);
  const std::string sst =
      bb::record(0x00FC, bb::u32(2) + bb::u32(2) + bb::u16(4) + std::string(1, 1) + wide.substr(0, 3)) +
      bb::record(0x003C, wide.substr(3) + bb::text16("after"));
  const std::string cells = bb::record(0x00FD, bb::cellHead(0, 0) + bb::u32(0)) +
                            bb::record(0x00FD, bb::cellHead(1, 0) + bb::u32(1));
  const Workbook table = readStream(bb::workbook(sst, {{"S", cells}}));
  EXPECT_EQ(sheetText(table, 0, 1, 1), "宏\xEF\xBF\xBD贸易");
  EXPECT_TRUE(table.sheets[0].cell(1, 1).damaged);
  EXPECT_EQ(sheetText(table, 0, 1, 2), "after");
  EXPECT_FALSE(table.sheets[0].cell(1, 2).damaged);
}
