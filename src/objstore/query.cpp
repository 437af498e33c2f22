/*
 * Turns typed text into condition literals and keeps the parts of a dbQuery. dbQuoted doubles each
 * single quote and wraps the text in quotes. dbLikeQuoted adds the wildcards and then quotes the
 * result. dbLikeTextQuoted escapes one-byte %, _ and backslash so that they match themselves. A
 * dbQuery appends text parts and bound values in call order, and text() joins them only for
 * display.
 */
#include "objstore/query.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>

std::string dbQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') quoted += '\'';
    quoted += c;
  }
  quoted += '\'';
  return quoted;
}

std::string dbLikeQuoted(const std::string& text, const char* before, const char* after) {
  return dbQuoted(std::string(before ? before : "") + text + (after ? after : ""));
}

std::string dbLikeTextQuoted(const std::string& text) {
  constexpr char escape = '\\';
  std::string pattern;
  bool escaped = false;
  // Walks GB18030 characters, so that the byte of % _ or \ inside a
  // two-byte character is left alone: only a one-byte character is escaped.
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    // A byte from 0x81 to 0xFE starts a multi-byte character. A second byte from 0x30 to 0x39
    // makes it four bytes long, and any other second byte makes it two.
    if (byte >= 0x81 && byte <= 0xFE && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      length = next >= 0x30 && next <= 0x39 ? 4 : 2;
    }
    // A character cut short at the end of the text keeps only the bytes that remain, so the loop
    // never reads past the end.
    length = std::min(length, text.size() - i);
    if (length == 1 && (byte == '%' || byte == '_' || byte == escape)) {
      pattern += escape;
      escaped = true;
    }
    pattern.append(text, i, length);
    i += length;
  }
  // Nothing was escaped, so the unescaped pattern is used and no escape clause is added.
  if (!escaped) return dbLikeQuoted(text);
  return dbLikeQuoted(pattern) + " escape " + dbQuoted(std::string(1, escape));
}

std::optional<int4> dbParseInteger(const std::string& text) {
  std::size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return std::nullopt;
  std::size_t end = text.find_last_not_of(" \t") + 1;
  std::string digits = text.substr(begin, end - begin);
  // digits is never empty here, because begin found a character that is not a blank. A lone sign
  // such as "+" is rejected on the next line.
  std::size_t i = (digits[0] == '-' || digits[0] == '+') ? 1 : 0;
  if (i == digits.size()) return std::nullopt;
  for (std::size_t k = i; k < digits.size(); ++k) {
    if (digits[k] < '0' || digits[k] > '9') return std::nullopt;
  }
  // errno is cleared first, so that ERANGE can only come from this call. For example,
  // "99999999999999999999" sets ERANGE and "3000000000" fails the 32-bit check, so both give
  // empty.
  errno = 0;
  long long value = std::strtoll(digits.c_str(), nullptr, 10);
  if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int4>(value);
}

dbQuery& dbQuery::reset() {
  parts_.clear();
  return *this;
}

dbQuery& dbQuery::add(const std::string& text) {
  Part part;
  part.kind = Part::Text;
  part.text = text;
  parts_.push_back(std::move(part));
  return *this;
}

dbQuery& dbQuery::bind(std::int64_t value) {
  Part part;
  part.kind = Part::Integer;
  part.integer = value;
  parts_.push_back(std::move(part));
  return *this;
}

dbQuery& dbQuery::bind(double value) {
  Part part;
  part.kind = Part::Real;
  part.real = value;
  parts_.push_back(std::move(part));
  return *this;
}

dbQuery& dbQuery::bindString(const std::string& value) {
  Part part;
  part.kind = Part::String;
  part.text = value;
  parts_.push_back(std::move(part));
  return *this;
}

dbQuery& dbQuery::bindReference(db_oid oid) {
  Part part;
  // Oid 0 means no target, so it is stored as a Null part and is shown as "null".
  part.kind = oid == 0 ? Part::Null : Part::Reference;
  part.integer = oid;
  parts_.push_back(std::move(part));
  return *this;
}

std::string dbQuery::text() const {
  std::ostringstream out;
  bool firstPart = true;
  for (const Part& part : parts_) {
    // Parts are separated by single spaces, matching how the query tokens are split.
    if (!firstPart) out << ' ';
    firstPart = false;
    switch (part.kind) {
      case Part::Text: out << part.text; break;
      case Part::Integer: out << part.integer; break;
      case Part::Real: out << part.real; break;
      case Part::String: out << dbQuoted(part.text); break;
      case Part::Reference: out << '#' << part.integer; break;
      case Part::Null: out << "null"; break;
    }
  }
  return out.str();
}
