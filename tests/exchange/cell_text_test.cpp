// The text a cell reads as, the date formats that make a number a date,
// and the comma-separated parser.
#include <gtest/gtest.h>

#include "exchange/csv_reader.h"
#include "exchange/csv_writer.h"
#include "exchange/spreadsheet_dates.h"
#include "exchange/workbook.h"

using exchange::Cell;

namespace {

// A cell of the given kind that holds only a number, with empty text. The Date, Time, Duration and
// Boolean cases below reuse the number as their value.
Cell number(double value, Cell::Kind kind = Cell::Kind::Number) { return Cell{kind, "", value}; }

}  // namespace

TEST(CellText, NumbersBooleansAndDates) {
  const struct {
    Cell cell;
    const char* text;
  } cases[] = {
      {number(12345678), "12345678"},
      {number(-42), "-42"},
      {number(-0.0), "0"},
      {number(0.1), "0.1"},
      {number(0.1 + 0.2), "0.30000000000000004"},
      {number(1.0 / 3), "0.3333333333333333"},
      {number(-2.5), "-2.5"},
      {number(123456789012345.0), "123456789012345"},
      {number(1e20), "100000000000000000000"},
      {number(1.5e-12), "1.5e-12"},
      {number(1, Cell::Kind::Boolean), "TRUE"},
      {number(0, Cell::Kind::Boolean), "FALSE"},
      {number(45306, Cell::Kind::Date), "2024-01-15"},
      {number(45306.75, Cell::Kind::Date), "2024-01-15"},
      {number(45306.5, Cell::Kind::DateTime), "2024-01-15 12:00:00"},
      {number(0.75, Cell::Kind::Time), "18:00:00"},
      {number(1.5, Cell::Kind::Duration), "36:00:00"},
      {number(0.1, Cell::Kind::Duration), "02:24:00"},
      {number(-0.5, Cell::Kind::Duration), "-12:00:00"},
      {number(59, Cell::Kind::Date), "1900-02-28"},
      {number(61, Cell::Kind::Date), "1900-03-01"},
      {Cell{Cell::Kind::Text, "0123", 0}, "0123"},
      {Cell(), ""},
  };
  // Serials count days, with 45306 being 2024-01-15. A Date drops the fraction, and a DateTime
  // reads .5 as noon. A Duration counts hours past 24, so 1.5 is 36 hours and 0.1 is 2.4 hours,
  // 02:24:00.
  for (const auto& c : cases) EXPECT_EQ(exchange::cellText(c.cell), c.text) << c.text;
}

TEST(CellText, DateSerialsRoundTrip) {
  // Serial 1 is 1900-01-01, but 1900-03-01 is 61, not 60. January's 31 days and February's 28
  // reach only 59, so serial 60 is left for a 1900-02-29 that never existed.
  EXPECT_EQ(exchange::serialFromDateTime(2024, 1, 15), 45306);
  EXPECT_EQ(exchange::serialFromDateTime(1900, 1, 1), 1);
  EXPECT_EQ(exchange::serialFromDateTime(1900, 3, 1), 61);
  // Serial 0 of the 1904 system is the same day as 1904-01-01 in the 1900 system.
  EXPECT_EQ(exchange::serialFrom1904(0), exchange::serialFromDateTime(1904, 1, 1));
  for (const char* text : {"2024-01-15", "1999-12-31 23:59:59", "07:30:05", "1900-02-28"}) {
    double serial = 0;
    ASSERT_TRUE(exchange::serialFromText(text, serial)) << text;
    // The kind follows the text's length: 19 characters for a date and time, 8 for a time such as
    // 07:30:05, and 10 for a date.
    const Cell::Kind kind = std::string(text).size() > 10 ? Cell::Kind::DateTime
                            : std::string(text).size() == 8 ? Cell::Kind::Time
                                                            : Cell::Kind::Date;
    EXPECT_EQ(exchange::dateText(serial, kind), text);
  }
  double serial = 0;
  // An impossible day is refused rather than carried over into March.
  EXPECT_FALSE(exchange::serialFromText("2024-02-30", serial));
  EXPECT_FALSE(exchange::serialFromText("hello", serial));
}

TEST(CellText, NumberFormatsThatShowDates) {
  const struct {
    const char* code;
    Cell::Kind kind;
  } cases[] = {
      {"General", Cell::Kind::Number},
      {"0.00", Cell::Kind::Number},
      {"#,##0", Cell::Kind::Number},
      {"[Red]0.00", Cell::Kind::Number},
      {"\"day\"0", Cell::Kind::Number},
      {"@", Cell::Kind::Number},
      {"yyyy-mm-dd", Cell::Kind::Date},
      {"yyyy\\-mm\\-dd", Cell::Kind::Date},
      {"d-mmm-yy", Cell::Kind::Date},
      {"yyyy\"\xE5\xB9\xB4\"m\"\xE6\x9C\x88\"d\"\xE6\x97\xA5\"", Cell::Kind::Date},
      {"m/d/yy h:mm", Cell::Kind::DateTime},
      {"h:mm", Cell::Kind::Time},
      {"[h]:mm:ss", Cell::Kind::Duration},
      {"[hh]:mm:ss", Cell::Kind::Duration},
      {"[mm]:ss", Cell::Kind::Duration},
      {"[White]hh:mm", Cell::Kind::Time},
      {"[Magenta]0.00", Cell::Kind::Number},
      {"[$-409]yyyy-mm-dd", Cell::Kind::Date},
      {"\"TRUE\";\"TRUE\";\"FALSE\"", Cell::Kind::Boolean},
      {"mm:ss", Cell::Kind::Time},
  };
  // Quoted text, colours such as [Red] or [White], and the [$-409] prefix do not make a date. A
  // bracketed hour or minute count makes a Duration, the quoted TRUE and FALSE sections make a
  // Boolean, and mm next to :ss reads as minutes.
  for (const auto& c : cases)
    EXPECT_EQ(exchange::dateKindOfFormatCode(c.code), c.kind) << c.code;
  EXPECT_EQ(exchange::dateKindOfBuiltinFormat(0), Cell::Kind::Number);
  EXPECT_EQ(exchange::dateKindOfBuiltinFormat(14), Cell::Kind::Date);
  EXPECT_EQ(exchange::dateKindOfBuiltinFormat(22), Cell::Kind::DateTime);
  EXPECT_EQ(exchange::dateKindOfBuiltinFormat(21), Cell::Kind::Time);
  EXPECT_EQ(exchange::dateKindOfBuiltinFormat(46), Cell::Kind::Duration);
}

TEST(Csv, ParsesQuotesCommasAndLineBreaks) {
  const struct {
    const char* text;
    std::vector<std::vector<std::string>> rows;
  } cases[] = {
      {"a,b\r\nc", {{"a", "b"}, {"c"}}},
      {"a,b\n", {{"a", "b"}}},
      {"a,,c", {{"a", "", "c"}}},
      {"\"x,y\",\"he said \"\"hi\"\"\"", {{"x,y", "he said \"hi\""}}},
      {"\"line1\r\nline2\",z\r\nnext", {{"line1\nline2", "z"}, {"next"}}},
      {"a\n\nb", {{"a"}, {}, {"b"}}},
      {"\"\",x\rold mac", {{"", "x"}, {"old mac"}}},
      {"", {}},
  };
  for (const auto& c : cases) {
    exchange::Sheet sheet;
    exchange::parseCsv(c.text, sheet);
    // Cells are addressed by column and then row, both counted from 1.
    for (size_t row = 0; row < c.rows.size(); ++row) {
      for (size_t column = 0; column < c.rows[row].size(); ++column)
        EXPECT_EQ(exchange::cellText(sheet.cell(column + 1, row + 1)), c.rows[row][column])
            << c.text << " row " << row + 1 << " column " << column + 1;
    }
    // The last row with a non-empty cell must equal the expected row count. So a trailing line
    // break adds no row, while the blank line in a, empty line, b still counts as row 2.
    int lastRow = 0;
    for (int row = 1; row <= sheet.rowCount(); ++row)
      for (const Cell& cell : sheet.row(row))
        if (cell.kind != Cell::Kind::Empty) lastRow = row;
    EXPECT_EQ(lastRow, static_cast<int>(c.rows.size()))
        << c.text;
  }
}

TEST(Csv, WritesQuotesOnlyWhereACellNeedsThem) {
  exchange::Sheet sheet;
  sheet.setCell(1, 1, Cell{Cell::Kind::Text, "plain", 0});
  sheet.setCell(2, 1, Cell{Cell::Kind::Text, "a,b", 0});
  sheet.setCell(3, 1, Cell{Cell::Kind::Text, "say \"x\"", 0});
  sheet.setCell(5, 1, Cell{Cell::Kind::Text, "two\nlines", 0});
  sheet.setCell(1, 2, number(12345678));
  // Only cells with a comma, quote or line break are quoted. Column 4 was never set and gives an
  // empty field. Rows end in CRLF while the break inside a cell stays a bare LF, and the shorter
  // second row gets no trailing commas.
  EXPECT_EQ(exchange::csvText(sheet),
            "plain,\"a,b\",\"say \"\"x\"\"\",,\"two\nlines\"\r\n12345678\r\n");
  exchange::Sheet back;
  exchange::parseCsv(exchange::csvText(sheet), back);
  // Reading the written text back must give each of the five first-row cells the same text, the
  // unset fourth cell included.
  for (int column = 1; column <= 5; ++column)
    EXPECT_EQ(exchange::cellText(back.cell(column, 1)), exchange::cellText(sheet.cell(column, 1)));
}
