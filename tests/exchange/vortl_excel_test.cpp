// TVortlExcel against real files: what it writes is read back by xlrd and
// openpyxl, and what xlwt, openpyxl and hand-made text files hold is read
// by it.
#include "exchange/vortl_excel.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "biff5_fixture.h"
#include "platform/text.h"
#include "python_spreadsheets.h"
#include "support/temp_folder.h"

namespace {

// Converts a UTF-8 literal to the platform's narrow encoding, the form in which these tests pass
// text to setCell and compare what getCell returns.
std::string gb(const char* utf8) { return platform::utf8ToNarrow(utf8); }

// Gives a QString so that text can be compared with the JSON values dumped by the Python readers.
QString ui(const char* utf8) { return QString::fromUtf8(utf8); }

void writeBytes(const std::string& path, const std::string& bytes) {
  QFile file(QString::fromStdString(path));
  // A failed open records a fatal failure but returns only from this helper, so the calling test
  // goes on.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

std::string readBytes(const std::string& path) {
  QFile file(QString::fromStdString(path));
  // A file that cannot be opened yields an empty string, so a comparison with expected bytes fails
  // instead of stopping the test.
  if (!file.open(QIODevice::ReadOnly)) return std::string();
  return file.readAll().toStdString();
}

// Hidden entries are listed too, so any extra file left in the folder, whatever its name, makes
// the list differ from the one expected entry.
QStringList folderEntries(const std::string& path) {
  return QDir(QString::fromStdString(path))
      .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Titles and customers as the export writes them, Chinese included, an
// empty field in the middle and a telephone number of digits.
void fillCustomers(TVortlExcel& excel) {
  // Eleven titles for columns 1 to 11; the loop below indexes them with column - 1.
  const char* titles[] = {"公司名称", "地址一", "地址二", "地址三", "联络人", "电话",
                          "手提",     "传真",   "备注",   "电邮",   "网址"};
  for (int column = 1; column <= 11; ++column) excel.setCell(column, 1, gb(titles[column - 1]));
  // Row 2 leaves columns 3, 4, 7, 8 and 11 unset; the tests check column 3 as the empty field in
  // the middle.
  excel.setCell(1, 2, gb("香港贸易有限公司"));
  excel.setCell(2, 2, gb("九龙道 1 号, 3 楼"));
  excel.setCell(5, 2, gb("陈大文"));
  excel.setCell(6, 2, "12345678");
  // A remark holding double quotes and a line feed, the characters that need quoting or escaping
  // in the written formats.
  excel.setCell(9, 2, gb("说 \"你好\"\n第二行"));
  excel.setCell(10, 2, "chan@example.com");
  excel.setCell(1, 3, "Second Ltd");
}

}  // namespace

// A .xls and a .xlsx written by TVortlExcel, read by xlrd and openpyxl.
TEST(VortlExcel, WrittenWorkbooksReadByIndependentReaders) {
  // The upper-case ".XLS" checks that the format is chosen from the extension without regard to
  // case.
  for (const char* extension : {".xls", ".xlsx", ".XLS"}) {
    TempFolder folder;
    const std::string path = folder.file(std::string("customers") + extension);
    {
      // A fresh TempFolder holds no such file yet, so the constructor starts an empty workbook.
      TVortlExcel excel(path);  // does not exist: a new workbook
      ASSERT_TRUE(excel.workbookOpen());
      fillCustomers(excel);
      // Saving inside this block destroys the object before the folder is listed, so anything it
      // left behind on destruction would show.
      excel.saveWorkbook(path);
    }
    EXPECT_EQ(folderEntries(folder.path()), QStringList{QString("customers") + extension})
        << "no temporary file is left behind";
    // dumpedCell takes sheet, column and row, all counted from 1: (1, 11, 1) is the eleventh
    // title.
    const QJsonObject book = dumpWithPython(path);
    EXPECT_EQ(dumpedCell(book, 1, 1, 1).toString(), ui("公司名称")) << extension;
    EXPECT_EQ(dumpedCell(book, 1, 11, 1).toString(), ui("网址"));
    EXPECT_EQ(dumpedCell(book, 1, 1, 2).toString(), ui("香港贸易有限公司"));
    EXPECT_EQ(dumpedCell(book, 1, 2, 2).toString(), ui("九龙道 1 号, 3 楼"));
    // Column 3 of row 2 was never set, so the reader must report no value at all, not an empty
    // string.
    EXPECT_TRUE(dumpedCell(book, 1, 3, 2).isNull()) << "an empty field stays empty";
    // The telephone number was set as text, so it must come back as a string, not as the number
    // 12345678.
    EXPECT_EQ(dumpedCell(book, 1, 6, 2).toString(), "12345678") << "stored as the text it was";
    EXPECT_EQ(dumpedCell(book, 1, 9, 2).toString(), ui("说 \"你好\"\n第二行"));
    EXPECT_EQ(dumpedCell(book, 1, 10, 2).toString(), "chan@example.com");
    EXPECT_EQ(dumpedCell(book, 1, 1, 3).toString(), "Second Ltd");

    // and by TVortlExcel itself
    TVortlExcel again(path);
    EXPECT_EQ(again.getCell(1, 2), gb("香港贸易有限公司"));
    EXPECT_EQ(again.getCell(9, 2), gb("说 \"你好\"\n第二行"));
    // An unset cell and a row past the data both read as an empty string.
    EXPECT_EQ(again.getCell(3, 2), "");
    EXPECT_EQ(again.getCell(1, 4), "");
  }
}

// Many distinct strings and one longer than a BIFF record: the shared
// string table must continue correctly across records.
TEST(VortlExcel, LargeXlsStringTableSurvives) {
  TempFolder folder;
  const std::string path = folder.file("large.xls");
  std::string longText;
  // 6000 alternating characters, each one UTF-16 unit, make 12000 bytes when stored as 16-bit
  // characters, more than the 8224 data bytes of one BIFF8 record.
  for (int i = 0; i < 6000; ++i) longText += gb(i % 2 ? "长" : "文");
  {
    TVortlExcel excel(path);
    // 2000 distinct names fill the string table across many records, and "repeated" is the same
    // text in every row.
    for (int row = 1; row <= 2000; ++row) {
      excel.setCell(1, row, gb("客户") + std::to_string(row));
      excel.setCell(2, row, "repeated");
    }
    excel.setCell(3, 7, longText);
    excel.saveWorkbook(path);
  }
  const QJsonObject book = dumpWithPython(path);
  EXPECT_EQ(dumpedCell(book, 1, 1, 1).toString(), ui("客户1"));
  // A row near the end checks that strings late in the table keep their indexes.
  EXPECT_EQ(dumpedCell(book, 1, 1, 1999).toString(), ui("客户1999"));
  EXPECT_EQ(dumpedCell(book, 1, 2, 2000).toString(), "repeated");
  // toUi turns the narrow text back into a QString for comparison with the dump.
  EXPECT_EQ(dumpedCell(book, 1, 3, 7).toString(), platform::toUi(longText));
  TVortlExcel again(path);
  EXPECT_EQ(again.getCell(3, 7), longText);
  EXPECT_EQ(again.getCell(1, 2000), gb("客户2000"));
}

// Files written by xlwt and openpyxl: strings, a whole number, a decimal,
// an empty cell, a date, a date and time, a boolean, and a second sheet.
TEST(VortlExcel, ReadsWorkbooksOfOtherWriters) {
  // Row 1 holds texts with a null between them; row 2 holds a whole number, a decimal, a null, a
  // date, a boolean, a negative decimal, a date with time and text with full-width punctuation.
  QJsonObject book = jsonBook(
      "客户", QJsonArray{QJsonArray{ui("公司名称"), "Name", QJsonValue(), "last"},
                         QJsonArray{12345678, 0.1, QJsonValue(), jsonDate("2024-01-15"), true,
                                    -3.25, jsonDate("2023-07-01 08:30:00"), ui("「引号」,逗号")}});
  // toArray returns a copy, so the second sheet is appended to the copy and the array is stored
  // back.
  QJsonArray sheets = book["sheets"].toArray();
  sheets.append(QJsonObject{{"name", "Other"}, {"rows", QJsonArray{QJsonArray{"second sheet"}}}});
  book["sheets"] = sheets;
  for (const char* extension : {".xls", ".xlsx"}) {
    TempFolder folder;
    const std::string path = folder.file(std::string("input") + extension);
    // The Python side writes .xls with xlwt and .xlsx with openpyxl, as the file's opening comment
    // says.
    ASSERT_TRUE(writeWithPython(path, book));
    TVortlExcel excel(path);
    EXPECT_EQ(excel.getCell(1, 1), gb("公司名称")) << extension;
    EXPECT_EQ(excel.getCell(2, 1), "Name");
    EXPECT_EQ(excel.getCell(3, 1), "");
    EXPECT_EQ(excel.getCell(4, 1), "last");
    // A whole number reads without a decimal part: 12345678, not 12345678.0.
    EXPECT_EQ(excel.getCell(1, 2), "12345678");
    EXPECT_EQ(excel.getCell(2, 2), "0.1");
    EXPECT_EQ(excel.getCell(3, 2), "");
    // Dates read as ISO text, and a date with a time adds it after a space, as on the next rows.
    EXPECT_EQ(excel.getCell(4, 2), "2024-01-15");
    // Booleans read as the words TRUE and FALSE.
    EXPECT_EQ(excel.getCell(5, 2), "TRUE");
    EXPECT_EQ(excel.getCell(6, 2), "-3.25");
    EXPECT_EQ(excel.getCell(7, 2), "2023-07-01 08:30:00");
    EXPECT_EQ(excel.getCell(8, 2), gb("「引号」,逗号"));
    EXPECT_EQ(excel.getCell(1, 3), "");
    excel.selectSheet(2);
    EXPECT_EQ(excel.getCell(1, 1), "second sheet");
    // selectSheet counts from 1; with two sheets, 3 is out of range and the selection stays where
    // it was.
    excel.selectSheet(3);  // no such sheet: stays on the second
    EXPECT_EQ(excel.getCell(1, 1), "second sheet");
  }
}

// Opening a book and saving it in the other format keeps numbers, dates
// and booleans what they were.
TEST(VortlExcel, SavingKeepsCellTypes) {
  TempFolder folder;
  const QJsonObject book = jsonBook(
      "Data", QJsonArray{QJsonArray{12345678, 0.1, jsonDate("2024-01-15"), false, "text"}});
  // Each pair converts across formats, one way and then the other.
  const struct {
    const char* from;
    const char* to;
  } pairs[] = {{"a.xlsx", "b.xls"}, {"c.xls", "d.xlsx"}};
  for (const auto& pair : pairs) {
    ASSERT_TRUE(writeWithPython(folder.file(pair.from), book));
    {
      TVortlExcel excel(folder.file(pair.from));
      // Saving to another path than the one opened writes the book in that path's format.
      excel.saveWorkbook(folder.file(pair.to));
    }
    const QJsonObject saved = dumpWithPython(folder.file(pair.to));
    EXPECT_EQ(dumpedCell(saved, 1, 1, 1).toDouble(), 12345678) << pair.to;
    EXPECT_EQ(dumpedCell(saved, 1, 2, 1).toDouble(), 0.1);
    // The dump shows a date as an object with a "date" key, so a number with a date format, or a
    // text, fails here.
    EXPECT_EQ(dumpedCell(saved, 1, 3, 1).toObject()["date"].toString(), "2024-01-15");
    // The whole JSON value is compared, so the cell must stay a boolean false, not 0 or "FALSE".
    EXPECT_EQ(dumpedCell(saved, 1, 4, 1), QJsonValue(false));
    EXPECT_EQ(dumpedCell(saved, 1, 5, 1).toString(), "text");
    // The sheet name is kept through the conversion.
    EXPECT_EQ(saved["sheets"].toArray()[0].toObject()["name"].toString(), "Data");
  }
}

TEST(VortlExcel, ReadsBiff5WithItsCodePage) {
  TempFolder folder;
  const std::string path = folder.file("old.xls");
  // The fixture is given narrow text; reading it back equal to gb() shows the texts survive the
  // file's code page both ways.
  ASSERT_TRUE(writeBiff5Fixture(path, gb("旧公司"), gb("地址"), 12345678));
  TVortlExcel excel(path);
  EXPECT_EQ(excel.getCell(1, 1), gb("旧公司"));
  EXPECT_EQ(excel.getCell(2, 1), gb("地址"));
  // The number stored in the fixture reads as the whole number without a decimal part.
  EXPECT_EQ(excel.getCell(1, 2), "12345678");
  EXPECT_EQ(excel.getCell(2, 2), "");
  // Cell (2, 2) empty and (3, 2) "end" are what the fixture writer puts in the second row.
  EXPECT_EQ(excel.getCell(3, 2), "end");
}

// Comma-separated files in GB18030, in UTF-8 with and without a byte-order
// mark; quotes, commas and line breaks inside fields.
TEST(VortlExcel, ReadsCsvInEitherEncoding) {
  // The second field of row 2 doubles its quotes and holds a CRLF inside quotes; row 3 is three
  // empty fields.
  const std::string utf8 =
      "公司名称,电话,备注\r\n\"陈氏, 有限公司\",12345678,\"说 \"\"好\"\"\r\n第二行\"\r\n,,\r\n";
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {
      {"gb.csv", platform::utf8ToNarrow(utf8)},
      {"bom.csv", "\xEF\xBB\xBF" + utf8},
      {"plain.CSV", utf8},
  };
  for (const auto& file : files) {
    TempFolder folder;
    writeBytes(folder.file(file.name), file.bytes);
    TVortlExcel excel(folder.file(file.name));
    EXPECT_EQ(excel.getCell(1, 1), gb("公司名称")) << file.name;
    EXPECT_EQ(excel.getCell(3, 1), gb("备注"));
    EXPECT_EQ(excel.getCell(1, 2), gb("陈氏, 有限公司"));
    EXPECT_EQ(excel.getCell(2, 2), "12345678");
    // Doubled quotes become one, and the CRLF inside quotes is read as a single line feed.
    EXPECT_EQ(excel.getCell(3, 2), gb("说 \"好\"\n第二行"));
    EXPECT_EQ(excel.getCell(1, 3), "");
    // Row 3 holds only empty fields and row 4 does not exist; both read as empty.
    EXPECT_EQ(excel.getCell(1, 4), "");
  }
}

TEST(VortlExcel, WritesCsvAsGb18030) {
  TempFolder folder;
  const std::string path = folder.file("out.csv");
  {
    TVortlExcel excel(path);
    excel.setCell(1, 1, gb("公司名称"));
    excel.setCell(2, 1, gb("电话"));
    excel.setCell(1, 2, gb("陈氏, 有限公司"));
    excel.setCell(2, 2, "12345678");
    excel.setCell(3, 2, gb("说 \"好\""));
    excel.saveWorkbook(path);
  }
  // Lines end in CRLF, only fields holding a comma or a quote are quoted, inner quotes are
  // doubled, and rows are not padded: row 1 has two fields and row 2 has three.
  EXPECT_EQ(readBytes(path),
            gb("公司名称,电话\r\n\"陈氏, 有限公司\",12345678,\"说 \"\"好\"\"\"\r\n"));
  TVortlExcel again(path);
  EXPECT_EQ(again.getCell(3, 2), gb("说 \"好\""));
}

// A file that is missing, empty or not what its name says gives a new,
// empty workbook that can be filled and saved.
TEST(VortlExcel, UnreadableFilesGiveANewWorkbook) {
  const struct {
    const char* name;
    std::string bytes;
    bool create;
  } files[] = {
      {"missing.xls", "", false},
      {"empty.xls", "", true},
      {"garbage.xls", std::string(5000, 'x'), true},
      {"garbage.xlsx", "PK\x03\x04 not really a zip archive", true},
      {"wrong.xlsx", "name,phone\r\n", true},
      {"notes.txt", "a,b\r\n", true},
  };
  for (const auto& file : files) {
    TempFolder folder;
    const std::string path = folder.file(file.name);
    if (file.create) writeBytes(path, file.bytes);
    TVortlExcel excel(path);
    EXPECT_TRUE(excel.workbookOpen()) << file.name;
    EXPECT_EQ(excel.getCell(1, 1), "") << file.name;
    excel.setCell(1, 1, "new");
    // Saving under another name leaves the unreadable file in place, so the check below can
    // compare its bytes.
    excel.saveWorkbook(folder.file("saved.xlsx"));
    EXPECT_EQ(TVortlExcel(folder.file("saved.xlsx")).getCell(1, 1), "new") << file.name;
    if (file.create) EXPECT_EQ(readBytes(path), file.bytes) << "the unreadable file is untouched";
  }
}

// A save that cannot complete leaves the old file as it was and no
// temporary file behind.
TEST(VortlExcel, FailedSaveKeepsTheOldFile) {
  TempFolder folder;
  const std::string path = folder.file("kept.xls");
  writeBytes(path, "old contents");
  {
    // more rows than a .xls sheet holds: refused, not cut
    TVortlExcel excel("");
    // Rows 1, 513, … up to 1 + 128 × 512 = 65537, one past the 65536 rows a BIFF8 sheet holds.
    for (int row = 1; row <= 65537; row += 512) excel.setCell(1, row, "x");
    excel.setCell(1, 65537, "one too many");
    excel.saveWorkbook(path);
    // a folder that does not exist, and a type we cannot write
    excel.saveWorkbook(folder.file("no/such/folder.xlsx"));
    excel.saveWorkbook(folder.file("notes.txt"));
  }
  EXPECT_EQ(readBytes(path), "old contents");
  // Only the original file remains: no temporary file and no notes.txt.
  EXPECT_EQ(folderEntries(folder.path()), QStringList{"kept.xls"});

  // a save that works replaces it
  TVortlExcel excel(path);
  excel.setCell(2, 3, "replaced");
  excel.saveWorkbook(path);
  EXPECT_EQ(TVortlExcel(path).getCell(2, 3), "replaced");
  EXPECT_EQ(folderEntries(folder.path()), QStringList{"kept.xls"});
}

TEST(VortlExcel, ChineseFileNamesAndLifecycle) {
  TempFolder folder;
  // The path is passed in the narrow encoding; the check below looks for the file under its UTF-8
  // name.
  const std::string narrowPath = platform::utf8ToNarrow(folder.file("客户资料.xlsx"));
  TVortlExcel excel(narrowPath);
  excel.setVisible(false);
  excel.setCell(1, 1, gb("名"));
  // The check of the saved file below expects (1, 1) to have no value after this.
  excel.setCell(1, 1, "");  // an empty text empties the cell
  excel.setCell(2, 1, gb("名"));
  // A column of 0 or a negative row is outside the sheet; the write is dropped and the read gives
  // "".
  excel.setCell(0, 1, "ignored");
  excel.setCell(1, -1, "ignored");
  EXPECT_EQ(excel.getCell(0, 1), "");
  excel.saveWorkbook(narrowPath);
  EXPECT_TRUE(QFile::exists(QString::fromUtf8(folder.file("客户资料.xlsx").c_str())));
  const QJsonObject book = dumpWithPython(folder.file("客户资料.xlsx"));
  EXPECT_TRUE(dumpedCell(book, 1, 1, 1).isNull());
  EXPECT_EQ(dumpedCell(book, 1, 2, 1).toString(), ui("名"));

  // With no argument, the book is read again from the constructor's path, which now holds the file
  // just saved.
  excel.openWorkbook();  // back from the file just saved
  EXPECT_EQ(excel.getCell(2, 1), gb("名"));
  excel.closeWorkbook();
  EXPECT_FALSE(excel.workbookOpen());
  // Once the workbook is closed, reads give "" even where a value was.
  EXPECT_EQ(excel.getCell(2, 1), "");
  excel.newWorkbook();
  EXPECT_TRUE(excel.workbookOpen());
  // A new workbook starts empty, not with the data read before.
  EXPECT_EQ(excel.getCell(2, 1), "");
  excel.shutDown();
  EXPECT_FALSE(excel.workbookOpen());
  // After shutDown, writes are dropped and reads give "".
  excel.setCell(1, 1, "after");
  EXPECT_EQ(excel.getCell(1, 1), "");
  excel.shutDown();  // twice is harmless
}

// A hand-made .xlsx with what other writers put in: a prefixed namespace,
// inline and rich strings with phonetic runs, cells and rows without
// references, formula results, errors, ISO dates, the 1904 date system and
// a custom date format.
TEST(VortlExcel, ReadsHandMadeXlsxParts) {
  // Parts sit at unusual paths, found only by following relationships: the first sheet's target is
  // absolute and the second is relative to book/. The sheets are listed Second before First.
  const QJsonObject parts{
      {"[Content_Types].xml", "<Types/>"},
      {"_rels/.rels",
       R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="book/main.xml"/>
</Relationships>)"},
      {"book/_rels/main.xml.rels",
       R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="s1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/book/sheets/first.xml"/>
<Relationship Id="s2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="sheets/second.xml"/>
<Relationship Id="st" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>
<Relationship Id="ss" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="strings.xml"/>
</Relationships>)"},
      {"book/main.xml",
       R"(<x:workbook xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<x:workbookPr date1904="1"/><x:sheets>
<x:sheet name="Second" sheetId="2" r:id="s2"/><x:sheet name="First" sheetId="1" r:id="s1"/>
</x:sheets></x:workbook>)"},
      {"book/styles.xml",
       R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="1"><numFmt numFmtId="170" formatCode="yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;"/></numFmts>
<cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs>
<cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="170"/><xf numFmtId="4"/></cellXfs>
</styleSheet>)"},
      {"book/strings.xml",
       R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<si><t>公司 &amp; 伙伴</t></si>
<si><r><rPr><b/></rPr><t>粗</t></r><r><t xml:space="preserve"> 体</t></r><rPh sb="0" eb="1"><t>cu</t></rPh></si>
<si><t/></si>
</sst>)"},
      {"book/sheets/first.xml",
       R"(<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetData>
<x:row r="1"><x:c r="A1" t="s"><x:v>0</x:v></x:c><x:c r="B1" t="s"><x:v>1</x:v></x:c><x:c r="C1" t="s"><x:v>2</x:v></x:c></x:row>
<x:row><x:c t="inlineStr"><x:is><x:t>内联</x:t></x:is></x:c><x:c t="b"><x:v>0</x:v></x:c><x:c t="e"><x:v>#N/A</x:v></x:c></x:row>
<x:row r="5"><x:c r="B5" t="str"><x:f>A1&amp;"!"</x:f><x:v>公式</x:v></x:c><x:c r="C5"><x:f>1+1</x:f><x:v>2</x:v></x:c>
<x:c r="D5" s="1"><x:v>0</x:v></x:c><x:c r="E5" t="d"><x:v>2024-01-15T00:00:00</x:v></x:c><x:c r="F5" s="2"><x:v>1234.5</x:v></x:c><x:c r="AA5"><x:v> 7 </x:v></x:c></x:row>
</x:sheetData></x:worksheet>)"},
      {"book/sheets/second.xml",
       R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>second</t></is></c></row></sheetData></worksheet>)"},
  };
  TempFolder folder;
  const std::string path = folder.file("hand.xlsx");
  ASSERT_TRUE(zipWithPython(path, parts));
  TVortlExcel excel(path);
  // Sheet 1 is "Second", the first in the workbook's list, although its sheetId is 2.
  EXPECT_EQ(excel.getCell(1, 1), "second") << "sheets in workbook order";
  excel.selectSheet(2);
  EXPECT_EQ(excel.getCell(1, 1), gb("公司 & 伙伴"));
  // The bold and plain runs join to "粗 体"; the rPh text "cu" is not included.
  EXPECT_EQ(excel.getCell(2, 1), gb("粗 体")) << "rich runs joined, phonetic run left out";
  EXPECT_EQ(excel.getCell(3, 1), "");
  // The row without r follows row 1, so it is row 2, and its cells without r take columns 1, 2 and
  // 3.
  EXPECT_EQ(excel.getCell(1, 2), gb("内联"));
  EXPECT_EQ(excel.getCell(2, 2), "FALSE");
  EXPECT_EQ(excel.getCell(3, 2), "#N/A");
  EXPECT_EQ(excel.getCell(2, 5), gb("公式"));
  EXPECT_EQ(excel.getCell(3, 5), "2");
  // D5 has style 1, the custom format 170 with y, m and d, so serial 0 is a date: with date1904
  // set it is 1904-01-01.
  EXPECT_EQ(excel.getCell(4, 5), "1904-01-01") << "the 1904 date system";
  EXPECT_EQ(excel.getCell(5, 5), "2024-01-15");
  // F5's style uses built-in format 4, a number format, so 1234.5 stays a plain number.
  EXPECT_EQ(excel.getCell(6, 5), "1234.5");
  // AA is column 27 (A = 1 … Z = 26), and the spaces around " 7 " are dropped.
  EXPECT_EQ(excel.getCell(27, 5), "7");
}

// Texts with carriage returns and texts that look like the .xlsx escape
// _xHHHH_ come back from a saved .xlsx as they were; the file escapes the
// look-alikes so that other programs decode the same texts.
TEST(VortlExcel, XlsxTextsSurviveTheEscapes) {
  // Lone CR, CRLF, text that is exactly an escape, text that is an escaped escape, incomplete
  // look-alikes, a tab and an escape inside extra underscores.
  const std::string texts[] = {"备注\r第二行", "a\r\nb", "_x000D_", "x _x005F_x000D_ y",
                               "_x0041_ and _x00", "tab\tend", "__x263A__"};
  TempFolder folder;
  const std::string path = folder.file("escapes.xlsx");
  {
    TVortlExcel excel(path);
    for (int row = 1; row <= static_cast<int>(std::size(texts)); ++row)
      excel.setCell(1, row, gb(texts[row - 1].c_str()));
    excel.saveWorkbook(path);
  }
  TVortlExcel again(path);
  for (int row = 1; row <= static_cast<int>(std::size(texts)); ++row)
    EXPECT_EQ(again.getCell(1, row), gb(texts[row - 1].c_str())) << row;
  const QString strings = zipPartWithPython(path, "xl/sharedStrings.xml");
  // A literal "_x000D_" is written with its first underscore escaped as _x005F_, so a reader
  // decodes it back to the same text and not to a CR.
  EXPECT_TRUE(strings.contains("<t>_x005F_x000D_</t>")) << strings.toStdString();
  // A real CR is written as the escape _x000D_.
  EXPECT_TRUE(strings.contains(ui("备注_x000D_第二行")));
}

// Escapes as Excel writes them: in shared, inline and formula texts, in
// either case of hex digits, a surrogate pair as two escapes; what only
// looks like one stays.
TEST(VortlExcel, ReadsXlsxEscapes) {
  const QJsonObject parts{
      {"[Content_Types].xml", "<Types/>"},
      {"_rels/.rels",
       R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>)"},
      {"xl/_rels/workbook.xml.rels",
       R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="s1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="ss" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>
</Relationships>)"},
      {"xl/workbook.xml",
       R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="S" sheetId="1" r:id="s1"/></sheets></workbook>)"},
      {"xl/sharedStrings.xml",
       R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<si><t>a_x000D_b</t></si><si><t>_x005F_x000D_</t></si><si><t>_x000d__x000A_</t></si>
<si><t>_xD83D__xDE00_!</t></si><si><t>_x00G0_ _x41_ x_</t></si>
</sst>)"},
      {"xl/worksheets/sheet1.xml",
       R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1">
<c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c><c r="D1" t="s"><v>3</v></c><c r="E1" t="s"><v>4</v></c>
<c r="F1" t="inlineStr"><is><t>tab_x0009_end</t></is></c><c r="G1" t="str"><f>A1</f><v>r_x000D_</v></c>
</row></sheetData></worksheet>)"},
  };
  TempFolder folder;
  const std::string path = folder.file("escaped.xlsx");
  ASSERT_TRUE(zipWithPython(path, parts));
  // This reads through exchange directly, so cellText gives UTF-8 and the expectations are UTF-8
  // literals, not narrow text.
  exchange::Workbook book;
  ASSERT_TRUE(exchange::readWorkbookFile(path, book));
  // _x005F_ decodes to an underscore and the rest stays text; lower and upper hex both decode;
  // _xD83D__xDE00_ join to one character; _x00G0_ is not hex, _x41_ has two digits and x_ is
  // unfinished, so all three stay as written.
  const char* expected[] = {"a\rb", "_x000D_", "\r\n", "😀!", "_x00G0_ _x41_ x_", "tab\tend", "r\r"};
  for (int column = 1; column <= 7; ++column)
    EXPECT_EQ(exchange::cellText(book.sheets[0].cell(column, 1)), expected[column - 1]) << column;
}

// A large string table with characters outside the BMP (two UTF-16 units
// each) is cut into records only between characters: xlrd reads it.
TEST(VortlExcel, LargeXlsKeepsSurrogatePairsWhole) {
  TempFolder folder;
  const std::string path = folder.file("astral.xls");
  std::vector<std::string> addresses;
  for (int row = 1; row <= 2000; ++row) {
    std::string address = "香港地址" + std::to_string(row) + "号";
    // Each address ends in 5 + row % 7 characters, 5 to 11, each two UTF-16 units; the varying
    // lengths move the record boundaries to different places within the strings.
    for (int i = 0; i < 5 + row % 7; ++i) address += "𨋢";
    addresses.push_back(address);
  }
  {
    TVortlExcel excel(path);
    for (int row = 1; row <= 2000; ++row) excel.setCell(2, row, gb(addresses[row - 1].c_str()));
    excel.saveWorkbook(path);
  }
  const QJsonObject book = dumpWithPython(path);
  // An empty dump means the Python reader could not open the file, so the row checks would not
  // mean anything.
  ASSERT_FALSE(book.isEmpty());
  for (int row = 1; row <= 2000; ++row)
    ASSERT_EQ(dumpedCell(book, 1, 2, row).toString().toStdString(), addresses[row - 1]) << row;
  TVortlExcel again(path);
  EXPECT_EQ(again.getCell(2, 2000), gb(addresses.back().c_str()));
}
