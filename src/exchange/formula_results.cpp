/*
 * Parses the formula text of .xlsx cells into reverse Polish tokens and computes the formulas left
 * without a stored result. parseFormulaText turns infix text into tokens with an operator stack.
 * computeFormulas has a Calculator evaluate each pending formula, following references into other
 * pending formulas recursively with guards against cycles and depth, and writes the results back
 * only after all are evaluated. When a formula cannot be computed, the earliest such cell in
 * row-then-column order is reported, so that missingResultRefusal can name it in the sentence that
 * refuses the file.
 */
#include "exchange/formula_results.h"

#include <QString>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <map>
#include <utility>

#include "exchange/spreadsheet_dates.h"
#include "exchange/xlsx_sheet_parser.h"

namespace exchange {

namespace {

using Kind = FormulaToken::Kind;

// ---- the formula text of an .xlsx cell --------------------------------

int precedence(Kind kind) {
  // Higher binds tighter: unary signs 4, * and / 3, + and - 2, & 1. The parenthesis marker
  // Kind::Error and the operand kinds get 0, and that 0 is what stops popWhile at an open
  // parenthesis.
  switch (kind) {
    case Kind::Negate:
    case Kind::Identity: return 4;
    case Kind::Multiply:
    case Kind::Divide: return 3;
    case Kind::Add:
    case Kind::Subtract: return 2;
    case Kind::Concatenate: return 1;
    default: return 0;
  }
}

bool isUnary(Kind kind) { return kind == Kind::Negate || kind == Kind::Identity; }

// A cell reference with optional $ marks: "A1", "$B$12".
bool readReference(const std::string& text, size_t& i, FormulaToken& token) {
  // Accepts an optional $, letters, an optional $ and digits, and moves i past them only on
  // success, so a failed try leaves the position as it was. "$B$12" is column B row 12. "A1:B2",
  // "Sheet1!A1" and "LOG10(2)" are refused by the character after the digits, and "A0" is refused
  // because its row is below 1.
  size_t at = i;
  std::string plain;
  if (at < text.size() && text[at] == '$') ++at;
  while (at < text.size() && std::isalpha(static_cast<unsigned char>(text[at]))) plain += text[at++];
  if (plain.empty()) return false;
  if (at < text.size() && text[at] == '$') ++at;
  const size_t digits = at;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) plain += text[at++];
  if (at == digits) return false;
  // a name, a function or another sheet follows: not a plain reference
  if (at < text.size() && (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '(' ||
                           text[at] == '!' || text[at] == ':' || text[at] == '_' || text[at] == '.'))
    return false;
  token.kind = Kind::Reference;
  if (!parseCellReference(plain.c_str(), token.column, token.row) || token.row < 1) return false;
  i = at;
  return true;
}

// TRUE or FALSE, in any case, as a whole word and not a function name.
bool keywordAt(const std::string& text, size_t i, const char* word) {
  // The comparison ignores case, so "true" and "False" both count. The word must not run on into a
  // letter, digit, underscore or parenthesis, so "TRUE()" and "FALSEHOOD" are not the keyword.
  const size_t length = std::strlen(word);
  if (QString::fromStdString(text.substr(i, length)).compare(word, Qt::CaseInsensitive) != 0)
    return false;
  const size_t after = i + length;
  return after >= text.size() ||
         (!std::isalnum(static_cast<unsigned char>(text[after])) && text[after] != '(' &&
          text[after] != '_');
}

}  // namespace

bool parseFormulaText(const std::string& text, Formula& formula) {
  // A shunting-yard conversion: operands go straight to formula, and operators wait on the stack
  // until one that binds less tightly or equally arrives. expectOperand tells a sign from a binary
  // operator. For example, "-2*3" becomes 2 Negate 3 *, and "1+2*3" becomes 1 2 3 * +.
  formula.clear();
  std::vector<Kind> operators;  // and the parentheses, as Kind::Error
  bool expectOperand = true;
  // Moves to the output every operator that binds at least as tightly as level, and stops at an
  // open-parenthesis marker.
  auto popWhile = [&](int level) {
    while (!operators.empty() && operators.back() != Kind::Error &&
           precedence(operators.back()) >= level) {
      FormulaToken token;
      token.kind = operators.back();
      formula.push_back(token);
      operators.pop_back();
    }
  };
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      ++i;
      continue;
    }
    if (expectOperand) {
      FormulaToken token;
      if (c == '-' || c == '+') {
        operators.push_back(c == '-' ? Kind::Negate : Kind::Identity);
        ++i;
        continue;
      }
      if (c == '(') {
        operators.push_back(Kind::Error);
        ++i;
        continue;
      }
      // A text literal runs to the next lone quote, and a doubled quote stands for one quote: the
      // text "say ""hi""" gives say "hi". Reaching the end without a closing quote refuses the
      // formula.
      if (c == '"') {
        token.kind = Kind::Text;
        for (++i;; ++i) {
          if (i >= text.size()) return false;
          if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
              token.text += '"';
              ++i;
            } else {
              ++i;
              break;
            }
          } else {
            token.text += text[i];
          }
        }
      } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
        // from_chars reads the longest number here. A letter or % right after it (12%, 3A) refuses
        // the formula rather than guess at a percentage or a name.
        token.kind = Kind::Number;
        const auto [end, error] =
            std::from_chars(text.data() + i, text.data() + text.size(), token.number);
        if (error != std::errc()) return false;
        i = static_cast<size_t>(end - text.data());
        if (i < text.size() && (std::isalpha(static_cast<unsigned char>(text[i])) || text[i] == '%'))
          return false;
      } else if (keywordAt(text, i, "FALSE") || keywordAt(text, i, "TRUE")) {
        token.kind = Kind::Boolean;
        token.number = keywordAt(text, i, "TRUE") ? 1 : 0;
        i += token.number != 0 ? 4 : 5;
      } else if (!readReference(text, i, token)) {
        return false;
      }
      formula.push_back(std::move(token));
      expectOperand = false;
      continue;
    }
    Kind kind;
    switch (c) {
      case '+': kind = Kind::Add; break;
      case '-': kind = Kind::Subtract; break;
      case '*': kind = Kind::Multiply; break;
      case '/': kind = Kind::Divide; break;
      case '&': kind = Kind::Concatenate; break;
      case ')':
        // Pops everything back to the innermost open parenthesis. An empty stack then means a )
        // with no ( before it.
        popWhile(1);
        if (operators.empty()) return false;
        operators.pop_back();  // its parenthesis
        ++i;
        continue;
      default: return false;  // ^ % = < > , : ! and the rest
    }
    // Unary signs bind tighter than everything; binary operators go left
    // to right.
    popWhile(precedence(kind));
    operators.push_back(kind);
    expectOperand = true;
    ++i;
  }
  // A trailing operator, or text with no operand at all (empty or only blanks), leaves
  // expectOperand set and is refused.
  if (expectOperand) return false;
  popWhile(1);
  if (!operators.empty()) return false;  // a parenthesis never closed
  // unary operators pushed before their operand are applied after it
  return !formula.empty();
}

namespace {

// ---- computing -------------------------------------------------------

struct Value {
  // number holds Number and Boolean values (0 or 1); text holds Text and an Error's code, such as
  // #DIV/0!.
  enum class Kind { Empty, Number, Text, Boolean, Error };
  Kind kind = Kind::Empty;
  double number = 0;
  std::string text;
};

Value error(const char* text) {
  Value value;
  value.kind = Value::Kind::Error;
  value.text = text;
  return value;
}

Value numberValue(double number) {
  // Infinities and NaN, as from 1e308*10, become #NUM! instead of a number.
  if (!std::isfinite(number)) return error("#NUM!");
  Value value;
  value.kind = Value::Kind::Number;
  value.number = number;
  return value;
}

// The number a value stands for in arithmetic. False when it cannot be
// known exactly: a text that may be a date, a percentage or a grouped
// number is converted by spreadsheets in ways of their own.
bool toNumber(const Value& value, Value& result) {
  // Empty counts as 0 and TRUE as 1, and an error passes through unchanged. A text converts only
  // when it is a plain number from end to end: "12" gives 12 and "abc" gives #VALUE!, while
  // "1,234", "50%" or " 12" return false, so the formula is not computed.
  switch (value.kind) {
    case Value::Kind::Empty: result = numberValue(0); return true;
    case Value::Kind::Number:
    case Value::Kind::Boolean: result = numberValue(value.number); return true;
    case Value::Kind::Error: result = value; return true;
    case Value::Kind::Text: {
      const std::string& text = value.text;
      if (text.find_first_of("0123456789") == std::string::npos) {
        result = error("#VALUE!");  // no number in it at all
        return true;
      }
      double number = 0;
      const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), number);
      if (failure != std::errc() || end != text.data() + text.size()) return false;
      result = numberValue(number);
      return true;
    }
  }
  return false;
}

// A number as & joins it: the General format's up to 15 significant
// digits. False outside the range where that is plain decimal digits.
bool numberAsText(double number, std::string& text) {
  // %.15g rounds to 15 significant digits, so 1/3 gives "0.333333333333333" and 0.1+0.2 gives
  // "0.3". Both 1e15 and 0.00001 return false.
  if (number == 0) {
    text = "0";
    return true;
  }
  if (std::fabs(number) >= 1e15 || std::fabs(number) < 1e-4) return false;
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.15g", number);
  text = buffer;
  return true;
}

bool toText(const Value& value, Value& result) {
  // An error keeps its Error kind so that & can pass it on. Every other kind becomes Text: TRUE
  // and FALSE in capitals, and an empty cell as an empty text.
  result = Value();
  result.kind = Value::Kind::Text;
  switch (value.kind) {
    case Value::Kind::Empty: return true;
    case Value::Kind::Text: result.text = value.text; return true;
    case Value::Kind::Boolean: result.text = value.number != 0 ? "TRUE" : "FALSE"; return true;
    case Value::Kind::Error: result = value; return true;
    case Value::Kind::Number: return numberAsText(value.number, result.text);
  }
  return false;
}

class Calculator {
 public:
  Calculator(const Sheet& sheet, const std::vector<PendingFormula>& pending)
      : sheet_(sheet), pending_(pending), states_(pending.size(), State::New),
        results_(pending.size()) {
    // where_ indexes the pending formulas by (row, column), so a reference can tell whether it
    // names another formula still to be computed.
    for (size_t i = 0; i < pending.size(); ++i) where_[{pending[i].row, pending[i].column}] = i;
  }

  // Each pending formula is computed at most once and cached in results_. It is marked Failed
  // before the checks, so a formula not understood, or one reached deeper than kDeepest, stays
  // failed. Running, set during the computation, makes a reference back to it fail, as with
  // A1=B1+1 and B1=A1.
  bool result(size_t index, Value& value, int depth = 0) {
    switch (states_[index]) {
      case State::Done: value = results_[index]; return true;
      case State::Failed:
      case State::Running: return false;  // a circular reference: not computed
      case State::New: break;
    }
    // A chain of references deeper than this is not a customer list.
    constexpr int kDeepest = 200;
    states_[index] = State::Failed;
    if (!pending_[index].understood || depth > kDeepest) return false;
    states_[index] = State::Running;
    const bool ok = compute(pending_[index], results_[index], depth);
    states_[index] = ok ? State::Done : State::Failed;
    value = results_[index];
    return ok;
  }

 private:
  enum class State { New, Running, Done, Failed };

  bool cellValue(int column, int row, Value& value, int depth) {
    const auto found = where_.find({row, column});
    // Another pending formula is computed first, one level deeper, and its failure fails this
    // formula too.
    if (found != where_.end()) return result(found->second, value, depth + 1);
    const Cell& cell = sheet_.cell(column, row);
    value = Value();
    switch (cell.kind) {
      case Cell::Kind::Empty: return true;
      case Cell::Kind::Text:
        value.kind = Value::Kind::Text;
        value.text = cell.text;
        return true;
      case Cell::Kind::Boolean:
        value.kind = Value::Kind::Boolean;
        value.number = cell.number;
        return true;
      default:
        // Numbers, dates and times: the serial as the file holds it
        value = numberValue(cell.number);
        // Only Date and DateTime cells are shifted, and only when the formula's book uses the 1904
        // system; plain numbers keep their value.
        if (date1904_ && (cell.kind == Cell::Kind::Date || cell.kind == Cell::Kind::DateTime))
          value.number -= serialFrom1904(0);
        return true;
    }
  }

  bool compute(const PendingFormula& pending, Value& value, int depth) {
    // date1904_ is shared by every formula this Calculator computes, so it is set from this
    // formula first.
    date1904_ = pending.date1904;
    std::vector<Value> stack;
    for (const FormulaToken& token : pending.formula) {
      Value operand;
      switch (token.kind) {
        case Kind::Number: stack.push_back(numberValue(token.number)); continue;
        case Kind::Text:
          operand.kind = Value::Kind::Text;
          operand.text = token.text;
          stack.push_back(operand);
          continue;
        case Kind::Boolean:
          operand.kind = Value::Kind::Boolean;
          operand.number = token.number;
          stack.push_back(operand);
          continue;
        case Kind::Error: stack.push_back(error(token.text.c_str())); continue;
        case Kind::Reference:
          if (!cellValue(token.column, token.row, operand, depth)) return false;
          // The reference may have computed another pending formula, which set date1904_ to its
          // own flag; the flag is restored for the references that follow.
          date1904_ = pending.date1904;
          stack.push_back(operand);
          continue;
        default: break;
      }
      // Identity leaves its operand as it is, text included. Negate makes a number of it first, so
      // -"5" gives -5 and -TRUE gives -1, while an error stays the same error.
      if (isUnary(token.kind)) {
        if (stack.empty()) return false;
        Value& top = stack.back();
        if (token.kind == Kind::Negate) {
          Value number;
          if (!toNumber(top, number)) return false;
          top = number.kind == Value::Kind::Number ? numberValue(-number.number) : number;
        }
        continue;
      }
      if (stack.size() < 2) return false;
      const Value right = stack.back();
      stack.pop_back();
      const Value left = stack.back();
      stack.pop_back();
      Value a, b;
      // Both sides are turned to text first. When either side is an error, the left one wins;
      // otherwise the texts are joined, so "No."&7 gives No.7.
      if (token.kind == Kind::Concatenate) {
        if (!toText(left, a) || !toText(right, b)) return false;
        if (a.kind == Value::Kind::Error) stack.push_back(a);
        else if (b.kind == Value::Kind::Error) stack.push_back(b);
        else stack.push_back(Value{Value::Kind::Text, 0, a.text + b.text});
        continue;
      }
      // Arithmetic turns both sides to numbers and passes on the left error before the right one.
      // A division by zero gives #DIV/0!. For example, when A1 holds the text "5", A1*2 gives 10.
      if (!toNumber(left, a) || !toNumber(right, b)) return false;
      if (a.kind == Value::Kind::Error) {
        stack.push_back(a);
        continue;
      }
      if (b.kind == Value::Kind::Error) {
        stack.push_back(b);
        continue;
      }
      switch (token.kind) {
        case Kind::Add: stack.push_back(numberValue(a.number + b.number)); break;
        case Kind::Subtract: stack.push_back(numberValue(a.number - b.number)); break;
        case Kind::Multiply: stack.push_back(numberValue(a.number * b.number)); break;
        case Kind::Divide:
          stack.push_back(b.number == 0 ? error("#DIV/0!") : numberValue(a.number / b.number));
          break;
        default: return false;
      }
    }
    if (stack.size() != 1) return false;
    value = stack.back();
    return true;
  }

  const Sheet& sheet_;
  const std::vector<PendingFormula>& pending_;
  std::vector<State> states_;
  std::vector<Value> results_;
  std::map<std::pair<int, int>, size_t> where_;  // (row, column) -> pending
  bool date1904_ = false;
};

// A number or empty result takes the cell's number format through numberCell, so a formula over an
// empty cell gives 0. Text and errors become text cells, an error showing its code, and an empty
// text leaves the default Cell.
Cell resultCell(const Value& value, const PendingFormula& pending) {
  Cell cell;
  switch (value.kind) {
    case Value::Kind::Empty: return numberCell(0, pending.numberKind, pending.date1904);
    case Value::Kind::Number: return numberCell(value.number, pending.numberKind, pending.date1904);
    case Value::Kind::Boolean:
      cell.kind = Cell::Kind::Boolean;
      cell.number = value.number;
      return cell;
    case Value::Kind::Text:
    case Value::Kind::Error:
      if (!value.text.empty()) {
        cell.kind = Cell::Kind::Text;
        cell.text = value.text;
      }
      return cell;
  }
  return cell;
}

}  // namespace

bool computeFormulas(Sheet& sheet, const std::vector<PendingFormula>& pending, int& column,
                     int& row) {
  // Every pending formula is tried, even after a failure, so that all computable results are
  // stored and the reported cell is the first failing one in row-then-column order.
  Calculator calculator(sheet, pending);
  std::vector<std::pair<size_t, Value>> results;
  bool ok = true;
  int firstRow = 0, firstColumn = 0;
  for (size_t i = 0; i < pending.size(); ++i) {
    Value value;
    if (calculator.result(i, value)) {
      results.emplace_back(i, value);
    } else if (ok || std::make_pair(pending[i].row, pending[i].column) <
                         std::make_pair(firstRow, firstColumn)) {
      ok = false;
      firstRow = pending[i].row;
      firstColumn = pending[i].column;
    }
  }
  // Stored only now: a formula reads the other cells as they were.
  for (const auto& [index, value] : results)
    sheet.setCell(pending[index].column, pending[index].row, resultCell(value, pending[index]));
  column = firstColumn;
  row = firstRow;
  return ok;
}

std::string missingResultRefusal(const std::string& sheetName, bool severalSheets, int column,
                                 int row) {
  // The sheet's quoted name comes first only when the book has several sheets. The row fills the
  // first placeholder and the column the second, and toStdString returns the sentence as UTF-8.
  QString where = severalSheets ? QString::fromUtf8("工作表 \"%1\" ").arg(QString::fromStdString(sheetName))
                                : QString();
  where += QString::fromUtf8("第 %1 行第 %2 栏").arg(row).arg(column);
  return (where + QString::fromUtf8(
                      "的公式没有计算结果: 写这个档案的程式没有计算公式, 本程式也无法计算它. "
                      "请先用电子表格程式 (如 Excel 或 LibreOffice) 开启这个档案再储存一次, "
                      "公式的结果就会存入档案, 然后再输入."))
      .toStdString();
}

}  // namespace exchange
