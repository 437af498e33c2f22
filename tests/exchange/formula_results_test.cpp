// Formulas written without their results (openpyxl, xlwt): the simple
// ones computed as gnumeric computes them, any other refusing the file.
#include <QFile>
#include <gtest/gtest.h>

#include "exchange/csv_reader.h"
#include "exchange/formula_results.h"
#include "exchange/workbook.h"

using exchange::Cell;
using exchange::Sheet;

namespace {

std::string fixture(const std::string& name) { return std::string(BRISKO_TEST_DATA) + "/" + name; }

}  // namespace

TEST(FormulaResults, ComputesLiteralsReferencesAndTheFourOperators) {
  Sheet sheet;
  sheet.setCell(1, 1, Cell{Cell::Kind::Text, "宏图", 0});
  sheet.setCell(2, 1, Cell{Cell::Kind::Number, "", 12345678});
  sheet.setCell(3, 1, Cell{Cell::Kind::Boolean, "", 1});
  sheet.setCell(4, 1, Cell{Cell::Kind::Text, "2.5", 0});
  sheet.setCell(5, 1, Cell{Cell::Kind::Date, "", 45474});
  const struct {
    const char* formula;
    const char* text;
  } cases[] = {
      {"\"宏图\"&\"贸易有限公司\"", "宏图贸易有限公司"},
      {"A1&B1", "宏图12345678"},
      {"$A$1 & \" \" & C1", "宏图 TRUE"},
      {"1+2*3", "7"},
      {"(1+2)*3", "9"},
      {"-2*3", "-6"},
      {"2*-3", "-6"},
      {"-(1+2)", "-3"},
      {"+\"text\"", "text"},
      {"10-4-3", "3"},
      {"12/4/3", "1"},
      {"(100-20*2)/4", "15"},
      {"1234*10000+5678", "12345678"},
      {"1/3&\"\"", "0.333333333333333"},
      {"0.1+0.2&\"\"", "0.3"},
      {"-B1&\"\"", "-12345678"},
      {"D1*2", "5"},
      {"E1+1", "2024-07-02"},  // the cell's date format: see numberKind
      {"1/0", "#DIV/0!"},
      {"\"abc\"+1", "#VALUE!"},
      {"(1/0)&\"x\"", "#DIV/0!"},
      {"Z9", "0"},
      {"Z9&\"\"", ""},
      {"\"\"\"quoted\"\"\"", "\"quoted\""},
      {"TRUE&FALSE", "TRUEFALSE"},
  };
  int row = 10;
  std::vector<exchange::PendingFormula> pending;
  for (const auto& c : cases) {
    exchange::PendingFormula formula;
    formula.column = 1;
    formula.row = row++;
    formula.understood = exchange::parseFormulaText(c.formula, formula.formula);
    EXPECT_TRUE(formula.understood) << c.formula;
    if (std::string(c.formula) == "E1+1") formula.numberKind = Cell::Kind::Date;
    pending.push_back(formula);
  }
  // a formula may use another formula's result, in any order
  exchange::PendingFormula later;
  later.column = 2;
  later.row = 10;
  later.understood = exchange::parseFormulaText("A10&\"!\"", later.formula);
  pending.insert(pending.begin(), later);
  int column = 0, failedRow = 0;
  ASSERT_TRUE(exchange::computeFormulas(sheet, pending, column, failedRow));
  row = 10;
  for (const auto& c : cases)
    EXPECT_EQ(exchange::cellText(sheet.cell(1, row++)), c.text) << c.formula;
  EXPECT_EQ(exchange::cellText(sheet.cell(2, 10)), "宏图贸易有限公司!");
}

TEST(FormulaResults, LeavesEverythingElseUncomputed) {
  for (const char* text :
       {"UPPER(\"a\")", "SUM(A1:A2)", "A1:A2", "Sheet2!A1", "2^3", "50%", "1=1", "\"open",
        "(1+2", "1+", "", "A1 B1", "name", "1e", "A0", "1,2", "AB1(2)"}) {
    exchange::Formula formula;
    EXPECT_FALSE(exchange::parseFormulaText(text, formula)) << text;
  }
  // circular references and formulas on formulas not computed
  Sheet sheet;
  std::vector<exchange::PendingFormula> pending(4);
  const char* texts[] = {"B1+1", "A1+1", "1+1", "\"x\"&D2"};
  const int places[][2] = {{1, 1}, {2, 1}, {3, 3}, {4, 1}};
  for (int i = 0; i < 4; ++i) {
    pending[i].column = places[i][0];
    pending[i].row = places[i][1];
    pending[i].understood = exchange::parseFormulaText(texts[i], pending[i].formula);
  }
  pending.push_back(pending[2]);
  pending.back().row = 2;
  pending.back().column = 4;
  pending.back().understood = false;  // D2: a function
  int column = 0, row = 0;
  EXPECT_FALSE(exchange::computeFormulas(sheet, pending, column, row));
  EXPECT_EQ(row, 1);
  EXPECT_EQ(column, 1) << "the first in row order";
  EXPECT_EQ(exchange::cellText(sheet.cell(3, 3)), "2") << "the others still computed";
}

// The customer rows written by openpyxl (.xlsx) and xlwt (.xls) with
// formulas and no results, and by XlsxWriter with 0 for every result in a
// book marked for calculation on opening, read as gnumeric computes them.
TEST(FormulaResults, FilesWithoutResultsReadAsGnumericComputesThem) {
  QFile csvFile(QString::fromStdString(fixture("formulas-gnumeric.csv")));
  ASSERT_TRUE(csvFile.open(QIODevice::ReadOnly));
  Sheet expected;
  ASSERT_TRUE(exchange::parseCsv(csvFile.readAll().toStdString(), expected));
  for (const char* file : {"openpyxl_formulas.xlsx", "xlwt_formulas.xls", "xlsxwriter_formulas.xlsx"}) {
    exchange::Workbook book;
    std::string refusal;
    ASSERT_TRUE(exchange::readWorkbookFile(fixture(file), book, &refusal)) << file << refusal;
    for (int row = 1; row <= expected.rowCount(); ++row)
      for (int column = 1; column <= 11; ++column)
        EXPECT_EQ(exchange::cellText(book.sheets[0].cell(column, row)),
                  exchange::cellText(expected.cell(column, row)))
            << file << " row " << row << " column " << column;
  }
}

// One formula of a function among them: the file is refused, naming the
// first such cell and how to get its results stored.
TEST(FormulaResults, AFormulaThatCannotBeComputedRefusesTheFile) {
  for (const char* file : {"openpyxl_formula_function.xlsx", "xlwt_formula_function.xls",
                           "xlsxwriter_formula_function.xlsx"}) {
    exchange::Workbook book;
    std::string refusal;
    EXPECT_FALSE(exchange::readWorkbookFile(fixture(file), book, &refusal)) << file;
    EXPECT_EQ(refusal.rfind("第 3 行第 10 栏的公式没有计算结果", 0), 0u) << file << ": " << refusal;
    EXPECT_NE(refusal.find("储存"), std::string::npos) << refusal;
  }
}
