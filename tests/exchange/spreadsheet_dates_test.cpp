// Number formats that make a number a date or a time, as files of other
// programs and other languages hold them, and serials outside the
// calendar.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "biff_builder.h"
#include "exchange/spreadsheet_dates.h"
#include "exchange/workbook.h"
#include "exchange/xls_reader.h"

using exchange::Cell;
using exchange::FormatLanguage;
namespace bb = biff_builder;

namespace {

std::string fixture(const std::string& name) { return std::string(BRISKO_TEST_DATA) + "/" + name; }

}  // namespace

// The built-in East Asian formats, language by language: what differs
// between the tables is which of them are times.
TEST(BuiltinFormats, EastAsianTablesByLanguage) {
  using K = Cell::Kind;
  const K D = K::Date, T = K::Time;
  const std::vector<int> ids = {27, 28, 29, 30, 31, 32, 33, 34, 35, 36,
                                50, 51, 52, 53, 54, 55, 56, 57, 58};
  const struct {
    FormatLanguage language;
    std::vector<K> kinds;  // for the ids above
  } tables[] = {
      {FormatLanguage::SimplifiedChinese,
       {D, D, D, D, D, T, T, T, T, D, D, D, D, D, D, T, T, D, D}},
      {FormatLanguage::Unknown, {D, D, D, D, D, T, T, T, T, D, D, D, D, D, D, T, T, D, D}},
      {FormatLanguage::TraditionalChinese,
       {D, D, D, D, D, T, T, T, T, D, D, D, T, T, D, T, T, D, D}},
      {FormatLanguage::Japanese, {D, D, D, D, D, T, T, D, D, D, D, D, D, D, D, D, D, D, D}},
      {FormatLanguage::Korean, {D, D, D, D, D, T, T, D, D, D, D, D, D, D, D, D, D, D, D}},
  };
  for (const auto& table : tables)
    for (size_t i = 0; i < ids.size(); ++i)
      EXPECT_EQ(exchange::dateKindOfBuiltinFormat(ids[i], table.language), table.kinds[i])
          << "format " << ids[i] << " language " << static_cast<int>(table.language);
  EXPECT_EQ(exchange::dateKindOfBuiltinFormat(37), K::Number);
  EXPECT_EQ(exchange::dateKindOfBuiltinFormat(49), K::Number);
}

// Month-only formats are dates; m beside hours or seconds stays minutes.
TEST(BuiltinFormats, MonthOnlyCodesAreDates) {
  const struct {
    const char* code;
    Cell::Kind kind;
  } cases[] = {
      {"mmmm", Cell::Kind::Date},
      {"mmm", Cell::Kind::Date},
      {"m\"月\"", Cell::Kind::Date},
      {"mmmmm", Cell::Kind::Date},
      {"[$-404]e/m/d", Cell::Kind::Date},
      {"[Red]General", Cell::Kind::Number},
      {"0.00 \"m\"", Cell::Kind::Number},
      {"mm:ss", Cell::Kind::Time},
      {"h:mm", Cell::Kind::Time},
      {"上午/下午h\"时\"mm\"分\"", Cell::Kind::Time},
  };
  for (const auto& c : cases) EXPECT_EQ(exchange::dateKindOfFormatCode(c.code), c.kind) << c.code;
}

// A serial outside 1900-01-01 ... 9999-12-31, or a duration too long for
// its seconds to count, reads as its number.
TEST(DateSerials, OutsideTheCalendarReadAsTheirNumber) {
  const double huge = std::numeric_limits<double>::max();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  const struct {
    double serial;
    Cell::Kind kind;
    const char* text;
  } cases[] = {
      {1, Cell::Kind::Date, "1900-01-01"},
      {2958465, Cell::Kind::Date, "9999-12-31"},
      {2958465.99999, Cell::Kind::DateTime, "9999-12-31 23:59:59"},
      {2958465.999999, Cell::Kind::DateTime, "2958465.999999"},
      {2958466, Cell::Kind::Date, "2958466"},
      {0, Cell::Kind::Date, "0"},
      {0.5, Cell::Kind::DateTime, "0.5"},
      {-5, Cell::Kind::Date, "-5"},
      {-693593, Cell::Kind::Date, "-693593"},
      {1e20, Cell::Kind::DateTime, "100000000000000000000"},
      {-huge, Cell::Kind::Date, "-1.7976931348623157e+308"},
      {0.75, Cell::Kind::Time, "18:00:00"},
      {-0.5, Cell::Kind::Time, "-0.5"},
      {1e15, Cell::Kind::Time, "1000000000000000"},
      {1.5, Cell::Kind::Duration, "36:00:00"},
      {-1.5, Cell::Kind::Duration, "-36:00:00"},
      {1e15, Cell::Kind::Duration, "1000000000000000"},
      {-9.2233720368547758e18 / 86400, Cell::Kind::Duration, "-106751991167300.64"},
      {nan, Cell::Kind::Date, "NaN"},
      {infinity, Cell::Kind::Duration, "INF"},
      {-infinity, Cell::Kind::Time, "-INF"},
  };
  for (const auto& c : cases) {
    const Cell direct{c.kind, "", c.serial};
    EXPECT_EQ(exchange::cellText(direct), c.text) << c.text;
    const Cell read = exchange::numberCell(c.serial, c.kind, false);
    EXPECT_EQ(exchange::cellText(read), c.text) << c.text;
    EXPECT_EQ(read.kind == c.kind, exchange::dateInRange(c.serial, c.kind)) << c.text;
  }
  // a 1904-system date outside the calendar keeps its own number
  EXPECT_EQ(exchange::cellText(exchange::numberCell(-1e7, Cell::Kind::Date, true)), "-10000000");
}

// The same cells as openpyxl and xlwt write them: month-only formats,
// built-in formats of the East Asian tables (a file that does not say its
// language is read with the Chinese one) and serials out of range.
TEST(DateSerials, FilesOfOtherWriters) {
  const std::vector<std::pair<const char*, const char*>> expected = {
      {"mmmm", "2024-07-01"},
      {"mmm", "2024-07-01"},
      {"m月", "2024-07-01"},
      {"yyyy年m月", "2024-07-01"},
      {"builtin 27", "2024-07-01"},
      {"builtin 32", "13:45:00"},
      {"builtin 34", "13:45:00"},
      {"builtin 35", "13:45:25"},
      {"builtin 55", "13:45:00"},
      {"before 1900", "-5"},
      {"day 0", "0"},
      {"last day", "9999-12-31"},
      {"after 9999", "2958466"},
      {"far after", "100000000000000000000"},
      {"negative time", "-0.5"},
      {"long duration", "1000000000000000"},
      {"smallest", "-106751991167301"},
  };
  for (const char* file : {"openpyxl_dates.xlsx", "xlwt_dates.xls"}) {
    exchange::Workbook book;
    ASSERT_TRUE(exchange::readWorkbookFile(fixture(file), book)) << file;
    const exchange::Sheet& sheet = book.sheets.front();
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(exchange::cellText(sheet.cell(1, int(i) + 1)), expected[i].first) << file;
      EXPECT_EQ(exchange::cellText(sheet.cell(2, int(i) + 1)), expected[i].second)
          << file << " " << expected[i].first;
    }
  }
}

// An .xls says its language in its COUNTRY record: built-in format 34 is
// a time in a Chinese file and a date in a Japanese one.
TEST(DateSerials, XlsBuiltinFormatsFollowTheCountryRecord) {
  auto xf = [](int format) { return bb::record(0x00E0, bb::u16(0) + bb::u16(format) + std::string(16, '\0')); };
  const double moment = 45474.5729166666667;  // 2024-07-01 13:45
  const std::string cells = bb::record(0x0203, bb::cellHead(0, 0, 0) + bb::f64(moment)) +
                            bb::record(0x0203, bb::cellHead(0, 1, 1) + bb::f64(moment)) +
                            bb::record(0x0203, bb::cellHead(0, 2, 2) + bb::f64(moment));
  const struct {
    int country;  // 0: no COUNTRY record
    const char* texts[3];  // formats 34, 55, 52
  } cases[] = {
      {0, {"13:45:00", "13:45:00", "2024-07-01"}},
      {86, {"13:45:00", "13:45:00", "2024-07-01"}},
      {886, {"13:45:00", "13:45:00", "13:45:00"}},
      {81, {"2024-07-01", "2024-07-01", "2024-07-01"}},
      {82, {"2024-07-01", "2024-07-01", "2024-07-01"}},
  };
  for (const auto& c : cases) {
    std::string globals = xf(34) + xf(55) + xf(52);
    if (c.country) globals = bb::record(0x008C, bb::u16(c.country) + bb::u16(c.country)) + globals;
    exchange::Workbook book;
    ASSERT_TRUE(exchange::readXlsStream(bb::workbook(globals, {{"S", cells}}), book));
    for (int column = 0; column < 3; ++column)
      EXPECT_EQ(exchange::cellText(book.sheets[0].cell(column + 1, 1)), c.texts[column])
          << "country " << c.country << " column " << column + 1;
  }
}
