// The tokens of condition text. Each text part of a dbQuery is scanned on
// its own, so a token never runs from one part into the next; a bound value
// is one token. Positions count bytes of the condition as error messages
// show it: parts joined by one space, bound values as '?'. Internal to the
// object store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "objstore/query.h"

namespace objstore_detail {

struct Token {
  enum Kind { Identifier, Integer, Real, String, Value, Symbol, End } kind = End;
  std::string text;
  std::int64_t integer = 0;
  double real = 0;
  std::size_t value = 0;     // Value: index into the query's parts
  std::size_t position = 0;  // offset in the condition as displayed
};

// Thrown by the tokenizer and the parser, caught by compileQuery.
struct CompileError {
  std::string what;
  std::size_t position;
};

// The tokens of `query`, ending with an End token. Throws CompileError.
std::vector<Token> tokenize(const dbQuery& query);

// The condition as error messages show it, on one line.
std::string displayText(const dbQuery& query);

}  // namespace objstore_detail
