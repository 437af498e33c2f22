// Results of formulas that a file holds without them: programs that do not
// calculate (openpyxl, xlwt, scripts) write formulas with no stored result.
// The ones made of literals, references to cells of the same sheet and the
// operators & + - * / are computed here, exactly as a spreadsheet would;
// for any other the file is refused with the first such cell named, since
// reading it as empty would lose data without a word.
#pragma once

#include <string>
#include <vector>

#include "exchange/workbook.h"

namespace exchange {

// One step of a formula in reverse Polish order: an operand pushed, or an
// operator applied to the operands on top.
struct FormulaToken {
  enum class Kind {
    Number, Text, Boolean, Error,  // literals (Error: its text, "#N/A")
    Reference,                     // a cell of the same sheet
    Add, Subtract, Multiply, Divide, Concatenate, Negate, Identity,
  };
  Kind kind = Kind::Number;
  double number = 0;  // Number; Boolean (0 or 1)
  std::string text;   // Text, Error
  int column = 0, row = 0;  // Reference, from 1
};
using Formula = std::vector<FormulaToken>;

// An .xlsx formula's text (without the "="). False when it holds anything
// outside the operands and operators above (functions, ranges, other
// sheets, names, comparisons, ^ and %).
bool parseFormulaText(const std::string& text, Formula& formula);

// A formula cell of a sheet that came without a result.
struct PendingFormula {
  int column = 0, row = 0;
  bool understood = false;  // `formula` holds it; else it cannot be computed
  Formula formula;
  Cell::Kind numberKind = Cell::Kind::Number;  // what the cell's format makes of a number
  bool date1904 = false;
};

// Puts the results of the pending formulas into the sheet. False when one
// cannot be computed: then `column` and `row` name the first of them (in
// row order), and the sheet holds the results computed so far.
bool computeFormulas(Sheet& sheet, const std::vector<PendingFormula>& pending, int& column,
                     int& row);

// The sentence that refuses a file for the formula at (column, row) of a
// sheet (the sheet named only when the book has several).
std::string missingResultRefusal(const std::string& sheetName, bool severalSheets, int column,
                                 int row);

}  // namespace exchange
