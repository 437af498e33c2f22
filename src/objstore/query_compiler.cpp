// A recursive-descent parser over the tokens of the condition text. Each
// rule returns the SQL of its part with the part's type, so that a
// comparison of a string with a number, an unknown field or a stray token is
// found here, with its position, before SQLite sees anything.
//
//   condition  := [or-expr] [order by key {, key}]
//   or-expr    := and-expr {or and-expr}
//   and-expr   := not-expr {and not-expr}
//   not-expr   := not not-expr | comparison
//   comparison := sum [op sum | [not] like sum [escape sum]
//                      | [not] between sum and sum | is [not] null]
//   sum        := product {(+|-) product}
//   product    := unary {(*|/) unary}
//   unary      := - unary | primary
//   primary    := literal | value | ( or-expr ) | true | false | null
//               | length ( sum ) | exists var : not-expr | path
//   path       := field {. component | . field | [var] . field}
#include "objstore/query_compiler.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "objstore/query_tokenizer.h"
#include "objstore/row_codec.h"

namespace objstore_detail {
namespace {

enum class Type { Bool, Int, Real, String, Reference, Null, Bytes, Members, Struct };

const char* typeName(Type type) {
  switch (type) {
    case Type::Bool: return "boolean";
    case Type::Int: return "integer";
    case Type::Real: return "real";
    case Type::String: return "string";
    case Type::Reference: return "reference";
    case Type::Null: return "null";
    case Type::Bytes: return "byte array";
    case Type::Members: return "array";
    case Type::Struct: return "structure";
  }
  return "?";
}

bool isNumeric(Type type) { return type == Type::Int || type == Type::Real || type == Type::Bool; }
bool isScalar(Type type) {
  return isNumeric(type) || type == Type::String || type == Type::Reference;
}

// A test "x.year = 2024" (or month, or day) of a structure field x whose
// type gives a day range: which row (alias) and field, which part, and the
// whole number it must equal.
struct DatePart {
  const dbTableDescriptor* table = nullptr;
  std::string alias;
  const dbFieldInfo* field = nullptr;
  int part = 0;  // 0 year, 1 month, 2 day
  std::int64_t value = 0;
};

struct Expr {
  std::string sql;
  Type type = Type::Bool;
  // Bool: a test (comparison, like, and, ...) rather than a stored 0 or 1.
  // PostgreSQL keeps the two apart; SQLite does not mind.
  bool predicate = true;
  std::size_t position = 0;
  const dbTableDescriptor* table = nullptr;  // Reference: target; Members: member table;
                                             // date part: the structure's table
  const dbColumn* column = nullptr;          // Members: the owner column
  std::string alias;                         // Members: the owner row's alias; date part: the row's
  // Int: a year, month or day method of `dateField` (-1: none).
  int datePart = -1;
  const dbFieldInfo* dateField = nullptr;
  // Int: a whole number known when the query compiles.
  bool constant = false;
  // A stored column of the selected row itself, never null (every column
  // but a reference is NOT NULL): a sort key that needs no null ordering,
  // so the server can read it from an index.
  bool notNull = false;
  std::int64_t constantValue = 0;
  // Bool: the date-part tests this conjunction makes.
  std::vector<DatePart> dateParts;
};

// The variable of an exists and the array it indexes.
struct Scope {
  std::string variable;
  std::string alias;
  const dbColumn* array = nullptr;
  std::string ownerAlias;
  const dbTableDescriptor* member = nullptr;
};

Type typeOfKind(dbFieldKind kind) {
  switch (kind) {
    case dbFieldKind::Bool: return Type::Bool;
    case dbFieldKind::Int1:
    case dbFieldKind::Int2:
    case dbFieldKind::Int4:
    case dbFieldKind::Int8: return Type::Int;
    case dbFieldKind::Real8: return Type::Real;
    case dbFieldKind::String: return Type::String;
    case dbFieldKind::Reference: return Type::Reference;
    case dbFieldKind::Bytes: return Type::Bytes;
    case dbFieldKind::Members: return Type::Members;
  }
  return Type::Int;
}

bool keyword(const Token& token, const char* word) {
  if (token.kind != Token::Identifier) return false;
  const std::string& text = token.text;
  std::size_t i = 0;
  for (; word[i]; ++i) {
    if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
  }
  return i == text.size();
}

class Parser {
 public:
  Parser(const dbTableDescriptor& table, const dbQuery& query, const std::vector<Token>& tokens,
         dbEngine& engine, CompiledQuery& result)
      : root_(table), query_(query), tokens_(tokens), engine_(engine), result_(result) {}

  void parse() {
    if (!keyword(peek(), "order") && peek().kind != Token::End) {
      Expr condition = parseOr();
      requireBool(condition);
      result_.where = asCondition(condition);
    }
    std::string order;
    if (keyword(peek(), "order")) {
      advance();
      if (!keyword(peek(), "by")) fail("'by' expected");
      advance();
      do {
        Expr key = parseSum();
        if (!isScalar(key.type)) fail(std::string("cannot order by a ") + typeName(key.type), key.position);
        order += asValue(key);
        bool descending = false;
        if (keyword(peek(), "desc")) {
          descending = true;
          advance();
        } else if (keyword(peek(), "asc")) {
          advance();
        }
        order += (key.notNull ? std::string(descending ? " DESC" : "") : engine_.orderSuffix(descending)) + ", ";
      } while (acceptSymbol(","));
    }
    result_.orderBy = order + "t0.oid";
    if (peek().kind != Token::End) fail("unexpected '" + peek().text + "'");
  }

 private:
  const Token& peek(std::size_t ahead = 0) const {
    std::size_t i = std::min(index_ + ahead, tokens_.size() - 1);
    return tokens_[i];
  }
  const Token& advance() { return tokens_[index_ < tokens_.size() - 1 ? index_++ : index_]; }
  bool isSymbol(const char* symbol, std::size_t ahead = 0) const {
    return peek(ahead).kind == Token::Symbol && peek(ahead).text == symbol;
  }
  bool acceptSymbol(const char* symbol) {
    if (!isSymbol(symbol)) return false;
    advance();
    return true;
  }
  void expectSymbol(const char* symbol) {
    if (!acceptSymbol(symbol)) fail(std::string("'") + symbol + "' expected");
  }
  [[noreturn]] void fail(const std::string& what) const { throw CompileError{what, peek().position}; }
  [[noreturn]] void fail(const std::string& what, std::size_t position) const {
    throw CompileError{what, position};
  }
  void requireBool(const Expr& e) const {
    if (e.type != Type::Bool) fail(std::string("condition expected, found ") + typeName(e.type), e.position);
  }
  // A boolean as a test: a stored 0 or 1 is compared with 0.
  static std::string asCondition(const Expr& e) {
    return e.predicate ? e.sql : "(" + e.sql + " <> 0)";
  }
  // A boolean as a value 0 or 1, to compare or order by.
  static std::string asValue(const Expr& e) {
    return e.type == Type::Bool && e.predicate ? "(CASE WHEN " + e.sql + " THEN 1 ELSE 0 END)" : e.sql;
  }

  std::string bindValue(const BoundValue& value) {
    result_.values.push_back(value);
    const int index = static_cast<int>(result_.values.size());
    switch (value.kind) {
      case BoundValue::Integer:
      case BoundValue::Reference: return engine_.parameter(index, dbEngine::ValueKind::Integer);
      case BoundValue::Real: return engine_.parameter(index, dbEngine::ValueKind::Real);
      case BoundValue::String: return engine_.parameter(index, dbEngine::ValueKind::Text);
      case BoundValue::Null:
      case BoundValue::Text: break;
    }
    return engine_.parameter(index, dbEngine::ValueKind::Null);
  }
  std::string nextAlias() { return "t" + std::to_string(++aliases_); }

  // True for the selected row and the rows joined to it, false for a member
  // row of an exists (its subquery has its own FROM).
  bool isJoined(const std::string& alias) const {
    return alias == "t0" || std::any_of(joins_.begin(), joins_.end(),
                                        [&](const auto& join) { return join.second == alias; });
  }
  // The alias of the row `reference` names, joined on first use. A LEFT
  // JOIN on the row identifier adds no row and drops none: a reference
  // without a target gives nulls, as a lookup would.
  std::string joinFor(const dbTableDescriptor& target, const std::string& reference) {
    for (const auto& join : joins_) {
      if (join.first == reference) return join.second;
    }
    std::string alias = nextAlias();
    joins_.emplace_back(reference, alias);
    result_.joins += " LEFT JOIN " + quoteIdentifier(target.name()) + " AS " + alias + " ON " + alias +
                     ".oid = " + reference;
    return alias;
  }

  Expr parseOr() {
    Expr left = parseAnd();
    while (keyword(peek(), "or")) {
      requireBool(left);
      advance();
      Expr right = parseAnd();
      requireBool(right);
      left.sql = "(" + asCondition(left) + " OR " + asCondition(right) + ")";
      left.predicate = true;
      left.dateParts.clear();
    }
    return left;
  }

  Expr parseAnd() {
    Expr left = parseNot();
    while (keyword(peek(), "and")) {
      requireBool(left);
      advance();
      Expr right = parseNot();
      requireBool(right);
      left.sql = "(" + asCondition(left) + " AND " + asCondition(right) + ")";
      left.predicate = true;
      left.dateParts.insert(left.dateParts.end(), right.dateParts.begin(), right.dateParts.end());
    }
    addDayRanges(left);
    return left;
  }

  // For each structure whose year, month and day this conjunction fixes,
  // adds a test of its stamp against the range of that day: the same rows
  // match, and the stamp's index can find them without calling the date
  // methods on every row. The parts used are dropped so that an enclosing
  // conjunction does not add the range again.
  void addDayRanges(Expr& conjunction) {
    std::vector<DatePart>& parts = conjunction.dateParts;
    auto sameField = [](const DatePart& a, const DatePart& b) { return a.field == b.field && a.alias == b.alias; };
    std::vector<DatePart> ranged;
    for (const DatePart& year : parts) {
      if (year.part != 0) continue;
      if (std::any_of(ranged.begin(), ranged.end(), [&](const DatePart& r) { return sameField(r, year); })) continue;
      const DatePart* found[3] = {&year, nullptr, nullptr};
      for (const DatePart& other : parts) {
        if (other.part > 0 && sameField(other, year)) found[other.part] = &other;
      }
      double low = 0, high = 0;
      if (!found[1] || !found[2] ||
          !year.field->structure->dayRange(year.value, found[1]->value, found[2]->value, low, high)) {
        continue;
      }
      const dbColumn& stamp = year.table->columns()[year.field->columns.front()];
      BoundValue lowValue, highValue;
      if (stamp.kind == dbFieldKind::Real8) {
        lowValue.kind = highValue.kind = BoundValue::Real;
        lowValue.real = low;
        highValue.real = high;
      } else {
        // A whole-number stamp is compared with whole numbers, so that its
        // index answers on every engine.
        lowValue.kind = highValue.kind = BoundValue::Integer;
        lowValue.integer = static_cast<std::int64_t>(std::ceil(low));
        highValue.integer = static_cast<std::int64_t>(std::floor(high));
      }
      conjunction.sql = "(" + asCondition(conjunction) + " AND " + year.alias + "." + quoteIdentifier(stamp.name) +
                        " BETWEEN " + bindValue(lowValue) + " AND " + bindValue(highValue) + ")";
      ranged.push_back(year);
    }
    parts.erase(std::remove_if(parts.begin(), parts.end(),
                               [&](const DatePart& p) {
                                 return std::any_of(ranged.begin(), ranged.end(),
                                                    [&](const DatePart& r) { return sameField(r, p); });
                               }),
                parts.end());
  }

  Expr parseNot() {
    if (keyword(peek(), "not")) {
      std::size_t position = advance().position;
      Expr operand = parseNot();
      requireBool(operand);
      operand.sql = "(NOT " + asCondition(operand) + ")";
      operand.predicate = true;
      operand.position = position;
      operand.dateParts.clear();
      return operand;
    }
    return parseComparison();
  }

  Expr parseComparison() {
    Expr left = parseSum();
    bool negated = false;
    if (keyword(peek(), "not") && (keyword(peek(1), "like") || keyword(peek(1), "between"))) {
      advance();
      negated = true;
    }
    if (keyword(peek(), "like")) {
      advance();
      Expr pattern = parseSum();
      if (left.type != Type::String || pattern.type != Type::String) {
        fail("like needs strings", left.position);
      }
      std::string sql = engine_.functionName("objstore_like") + "(" + left.sql + ", " + pattern.sql;
      if (keyword(peek(), "escape")) {
        advance();
        Expr escape = parseSum();
        if (escape.type != Type::String) fail("escape needs a string", escape.position);
        sql += ", " + escape.sql;
      }
      sql += ")";
      return boolean((negated ? "(NOT " : "(") + sql + ")", left.position);
    }
    if (keyword(peek(), "between")) {
      advance();
      Expr low = parseSum();
      if (!keyword(peek(), "and")) fail("'and' expected");
      advance();
      Expr high = parseSum();
      comparable(left, low);
      comparable(left, high);
      return boolean("(" + asValue(left) + (negated ? " NOT BETWEEN " : " BETWEEN ") + asValue(low) + " AND " +
                         asValue(high) + ")",
                     left.position);
    }
    if (negated) fail("'like' or 'between' expected");
    if (keyword(peek(), "is")) {
      advance();
      bool isNot = false;
      if (keyword(peek(), "not")) {
        advance();
        isNot = true;
      }
      if (!keyword(peek(), "null")) fail("'null' expected");
      advance();
      if (left.type != Type::Reference) fail("only a reference can be null", left.position);
      return boolean(isNot ? "(" + left.sql + " IS NOT NULL AND " + left.sql + " <> 0)"
                           : "(" + left.sql + " IS NULL OR " + left.sql + " = 0)",
                     left.position);
    }
    static const char* const operators[] = {"=", "!=", "<>", "<=", ">=", "<", ">"};
    for (const char* op : operators) {
      if (!isSymbol(op)) continue;
      advance();
      Expr right = parseSum();
      std::string sqlOp = op;
      if (sqlOp == "!=") sqlOp = "<>";
      bool referenceTest = left.type == Type::Reference || left.type == Type::Null ||
                           right.type == Type::Reference || right.type == Type::Null;
      if (referenceTest) {
        bool leftOk = left.type == Type::Reference || left.type == Type::Null;
        bool rightOk = right.type == Type::Reference || right.type == Type::Null;
        if (!leftOk || !rightOk) fail("a reference compares only with a reference or null", left.position);
        if (left.table && right.table && left.table != right.table) {
          fail("references of different tables", left.position);
        }
        if (sqlOp != "=" && sqlOp != "<>") fail("a reference compares only with = or !=", left.position);
        bool equal = sqlOp == "=";
        if (left.type == Type::Null || right.type == Type::Null) {
          // A null reference is stored as NULL; 0 from another writer counts too.
          const Expr& ref = left.type == Type::Null ? right : left;
          if (ref.type == Type::Null) return boolean(equal ? "(1 = 1)" : "(1 = 0)", left.position);
          return boolean(equal ? "(" + ref.sql + " IS NULL OR " + ref.sql + " = 0)"
                               : "(" + ref.sql + " IS NOT NULL AND " + ref.sql + " <> 0)",
                         left.position);
        }
        return boolean("(" + left.sql + (equal ? " IS NOT DISTINCT FROM " : " IS DISTINCT FROM ") + right.sql + ")",
                       left.position);
      }
      comparable(left, right);
      Expr result = boolean("(" + asValue(left) + " " + sqlOp + " " + asValue(right) + ")", left.position);
      if (sqlOp == "=") noteDatePart(left, right, result);
      return result;
    }
    return left;
  }

  // Records "x.year = 2024" (either way round) as a date part of `test`.
  static void noteDatePart(const Expr& left, const Expr& right, Expr& test) {
    const Expr* method = left.datePart >= 0 ? &left : &right;
    const Expr* number = left.datePart >= 0 ? &right : &left;
    if (method->datePart < 0 || !number->constant) return;
    test.dateParts.push_back({method->table, method->alias, method->dateField, method->datePart, number->constantValue});
  }

  void comparable(const Expr& a, const Expr& b) const {
    bool ok = (isNumeric(a.type) && isNumeric(b.type)) || (a.type == Type::String && b.type == Type::String);
    if (!ok) {
      fail(std::string("cannot compare ") + typeName(a.type) + " with " + typeName(b.type), b.position);
    }
  }

  static Expr boolean(const std::string& sql, std::size_t position) {
    Expr e;
    e.sql = sql;
    e.type = Type::Bool;
    e.position = position;
    return e;
  }

  Expr parseSum() {
    Expr left = parseProduct();
    while (isSymbol("+") || isSymbol("-")) {
      std::string op = advance().text;
      Expr right = parseProduct();
      left = arithmetic(left, op, right);
    }
    return left;
  }

  Expr parseProduct() {
    Expr left = parseUnary();
    while (isSymbol("*") || isSymbol("/")) {
      std::string op = advance().text;
      Expr right = parseUnary();
      left = arithmetic(left, op, right);
    }
    return left;
  }

  Expr arithmetic(const Expr& left, const std::string& op, const Expr& right) const {
    if (!isNumeric(left.type) || !isNumeric(right.type) || left.type == Type::Bool || right.type == Type::Bool) {
      fail("arithmetic needs numbers", left.position);
    }
    Expr e;
    e.sql = "(" + left.sql + " " + op + " " + right.sql + ")";
    e.type = (left.type == Type::Real || right.type == Type::Real) ? Type::Real : Type::Int;
    e.position = left.position;
    return e;
  }

  Expr parseUnary() {
    if (isSymbol("-")) {
      std::size_t position = advance().position;
      Expr operand = parseUnary();
      if (operand.type != Type::Int && operand.type != Type::Real) fail("'-' needs a number", position);
      operand.sql = "(-" + operand.sql + ")";
      operand.position = position;
      operand.constantValue = -operand.constantValue;
      operand.datePart = -1;
      return operand;
    }
    return parsePrimary();
  }

  // A number or text written in the condition, bound like a parameter.
  Expr parseLiteral() {
    const Token& token = advance();
    BoundValue value;
    Expr e;
    e.position = token.position;
    if (token.kind == Token::Integer) {
      value.kind = BoundValue::Integer;
      value.integer = token.integer;
      e.type = Type::Int;
      e.constant = true;
      e.constantValue = token.integer;
    } else if (token.kind == Token::Real) {
      value.kind = BoundValue::Real;
      value.real = token.real;
      e.type = Type::Real;
    } else {
      value.kind = BoundValue::String;
      value.text = token.text;
      e.type = Type::String;
    }
    e.sql = bindValue(value);
    return e;
  }

  Expr parsePrimary() {
    const Token& token = peek();
    Expr e;
    e.position = token.position;
    switch (token.kind) {
      case Token::End:
        fail("unexpected end of condition");
      case Token::Integer:
      case Token::Real:
      case Token::String:
        return parseLiteral();
      case Token::Value: {
        const BoundValue& value = query_.parts()[token.value];
        switch (value.kind) {
          case BoundValue::Integer:
            e.type = Type::Int;
            e.constant = true;
            e.constantValue = value.integer;
            break;
          case BoundValue::Real: e.type = Type::Real; break;
          case BoundValue::String: e.type = Type::String; break;
          case BoundValue::Reference: e.type = Type::Reference; break;
          case BoundValue::Null:
          case BoundValue::Text: e.type = Type::Null; break;
        }
        e.sql = e.type == Type::Null ? "NULL" : bindValue(value);
        advance();
        return e;
      }
      case Token::Symbol:
        if (token.text == "(") {
          advance();
          Expr inner = parseOr();
          expectSymbol(")");
          inner.sql = "(" + inner.sql + ")";
          return inner;
        }
        fail("unexpected '" + token.text + "'");
      case Token::Identifier:
        break;
    }
    if (keyword(token, "true") || keyword(token, "false")) {
      e.sql = keyword(token, "true") ? "1" : "0";
      e.type = Type::Bool;
      e.predicate = false;
      advance();
      return e;
    }
    if (keyword(token, "null")) {
      e.sql = "NULL";
      e.type = Type::Null;
      advance();
      return e;
    }
    if (keyword(token, "length") && isSymbol("(", 1)) return parseLength();
    if (keyword(token, "exists") && peek(1).kind == Token::Identifier) return parseExists();
    return parseField(root_, "t0");
  }

  Expr parseLength() {
    std::size_t position = advance().position;
    expectSymbol("(");
    Expr operand = parseSum();
    expectSymbol(")");
    Expr e;
    e.position = position;
    e.type = Type::Int;
    switch (operand.type) {
      case Type::Members: {
        const dbColumn* inverse = operand.table->findColumn(operand.column->inverse);
        std::string alias = nextAlias();
        e.sql = "(SELECT count(*) FROM " + quoteIdentifier(operand.table->name()) + " AS " + alias +
                " WHERE " + alias + "." + quoteIdentifier(inverse->name) + " = " + operand.alias + ".oid)";
        break;
      }
      case Type::Bytes:
      case Type::String:
        e.sql = engine_.byteLength(operand.sql);
        break;
      default:
        fail(std::string("length of a ") + typeName(operand.type), operand.position);
    }
    return e;
  }

  Expr parseExists() {
    std::size_t position = advance().position;
    Scope scope;
    scope.variable = advance().text;
    scope.alias = nextAlias();
    expectSymbol(":");
    scopes_.push_back(scope);
    Expr body = parseNot();
    requireBool(body);
    Scope bound = scopes_.back();
    scopes_.pop_back();
    if (!bound.array) fail("'" + bound.variable + "' indexes no array", position);
    const dbColumn* inverse = bound.member->findColumn(bound.array->inverse);
    Expr e;
    e.position = position;
    e.type = Type::Bool;
    e.sql = "EXISTS (SELECT 1 FROM " + quoteIdentifier(bound.member->name()) + " AS " + bound.alias +
            " WHERE " + bound.alias + "." + quoteIdentifier(inverse->name) + " = " + bound.ownerAlias +
            ".oid AND " + asCondition(body) + ")";
    return e;
  }

  Scope* findScope(const std::string& variable) {
    for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
      if (it->variable == variable) return &*it;
    }
    return nullptr;
  }

  // A field of `table`, whose row the SQL names `alias`, and what follows it.
  Expr parseField(const dbTableDescriptor& table, const std::string& alias) {
    const Token& token = peek();
    if (token.kind != Token::Identifier) fail("field name expected");
    const dbFieldInfo* field = table.findField(token.text);
    if (!field) fail("unknown field '" + token.text + "' of " + table.name());
    advance();
    Expr e;
    e.position = token.position;
    if (field->structure) return parseStructure(table, alias, *field, e);
    const dbColumn& column = table.columns()[field->columns.front()];
    e.type = typeOfKind(column.kind);
    switch (column.kind) {
      case dbFieldKind::Reference:
        e.table = &column.target();
        if (acceptSymbol(".")) {
          const std::string reference = alias + "." + quoteIdentifier(column.name);
          if (isJoined(alias)) {
            // A row the statement selects: the referenced row is joined once
            // and every path through this reference reads it.
            Expr target = parseField(*e.table, joinFor(*e.table, reference));
            if (!isScalar(target.type)) fail("cannot use a " + std::string(typeName(target.type)) + " here", target.position);
            target.position = e.position;
            target.notNull = false;  // null when the reference is
            return target;
          }
          // A row of an exists: the referenced row is looked up per member.
          std::string inner = nextAlias();
          Expr target = parseField(*e.table, inner);
          if (!isScalar(target.type)) fail("cannot use a " + std::string(typeName(target.type)) + " here", target.position);
          target.sql = "(SELECT " + target.sql + " FROM " + quoteIdentifier(e.table->name()) + " AS " +
                       inner + " WHERE " + inner + ".oid = " + reference + ")";
          target.position = e.position;
          target.notNull = false;
          return target;
        }
        e.sql = alias + "." + quoteIdentifier(column.name);
        return e;
      case dbFieldKind::Members: {
        e.table = &column.target();
        e.column = &column;
        e.alias = alias;
        if (!acceptSymbol("[")) return e;
        if (peek().kind != Token::Identifier) fail("index variable expected");
        Scope* scope = findScope(peek().text);
        if (!scope) fail("unknown variable '" + peek().text + "'");
        if (scope->array && (scope->array != &column || scope->ownerAlias != alias)) {
          fail("'" + scope->variable + "' already indexes another array");
        }
        scope->array = &column;
        scope->ownerAlias = alias;
        scope->member = e.table;
        advance();
        expectSymbol("]");
        expectSymbol(".");
        std::string memberAlias = scope->alias;
        const dbTableDescriptor* member = e.table;
        Expr element = parseField(*member, memberAlias);
        return element;
      }
      case dbFieldKind::Bytes: {
        // A byte array is its side row's bytes; null (length 0) when empty.
        const std::string side = nextAlias();
        e.sql = "(SELECT " + side + ".bytes FROM " + quoteIdentifier(bytesTableName(table.name())) + " AS " + side +
                " WHERE " + side + ".oid = " + alias + ".oid AND " + side + ".field = '" + column.name + "')";
        e.predicate = false;
        return e;
      }
      default:
        e.sql = alias + "." + quoteIdentifier(column.name);
        e.predicate = false;
        e.notNull = true;
        return e;
    }
  }

  Expr parseStructure(const dbTableDescriptor& table, const std::string& alias, const dbFieldInfo& field,
                      Expr e) {
    if (!acceptSymbol(".")) {
      e.type = Type::Struct;
      return e;
    }
    if (peek().kind != Token::Identifier) fail("component name expected");
    std::string name = peek().text;
    const dbStructDescriptor& s = *field.structure;
    for (std::size_t i = 0; i < s.components.size(); ++i) {
      if (s.components[i].name != name) continue;
      advance();
      const dbColumn& column = table.columns()[field.columns[i]];
      e.sql = alias + "." + quoteIdentifier(column.name);
      e.type = typeOfKind(column.kind);
      e.predicate = false;
      e.notNull = true;
      return e;
    }
    for (const auto& method : s.methods) {
      if (method.name != name) continue;
      advance();
      e.sql = engine_.functionName(method.sqlFunction) + "(";
      for (std::size_t i = 0; i < field.columns.size(); ++i) {
        if (i) e.sql += ", ";
        e.sql += alias + "." + quoteIdentifier(table.columns()[field.columns[i]].name);
      }
      e.sql += ")";
      e.type = Type::Int;
      static const char* const dateParts[] = {"year", "month", "day"};
      for (int part = 0; part < 3; ++part) {
        if (!s.dayRange || name != dateParts[part]) continue;
        e.datePart = part;
        e.dateField = &field;
        e.table = &table;
        e.alias = alias;
      }
      return e;
    }
    fail("unknown component '" + name + "' of " + field.name);
  }

  const dbTableDescriptor& root_;
  const dbQuery& query_;
  const std::vector<Token>& tokens_;
  dbEngine& engine_;
  CompiledQuery& result_;
  std::size_t index_ = 0;
  int aliases_ = 0;
  std::vector<Scope> scopes_;
  std::vector<std::pair<std::string, std::string>> joins_;  // reference column, alias of its row
};

}  // namespace

bool compileQuery(const dbTableDescriptor& table, const dbQuery& query, dbEngine& engine,
                  CompiledQuery& result, std::string& error) {
  result = CompiledQuery();
  std::string display = displayText(query);
  try {
    std::vector<Token> tokens = tokenize(query);
    Parser parser(table, query, tokens, engine, result);
    parser.parse();
    return true;
  } catch (const CompileError& failure) {
    std::ostringstream message;
    message << failure.what << " at position " << failure.position << " in \"" << display << "\"";
    error = message.str();
    result = CompiledQuery();
    return false;
  }
}

}  // namespace objstore_detail
