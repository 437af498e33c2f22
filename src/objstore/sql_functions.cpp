#include "objstore/sql_functions.h"

#include <sqlite3.h>

#include <cstring>
#include <memory>

namespace objstore_detail {
namespace {

// Length in bytes of the GB18030 character at `s` (n bytes left, n > 0):
// one byte below 0x80, four for a lead byte 0x81-0xFE followed by a digit
// (the 0x81-0xFE 0x30-0x39 0x81-0xFE 0x30-0x39 form), two for a lead byte
// followed by a trail byte 0x40-0xFE other than 0x7F. A byte that begins
// none of these counts as a character of its own, so damaged text never
// swallows the ASCII byte after it.
std::size_t characterLength(const unsigned char* s, std::size_t n) {
  const unsigned char lead = s[0];
  if (lead < 0x81 || lead == 0xFF || n < 2) return 1;
  const unsigned char second = s[1];
  if (second >= 0x30 && second <= 0x39) {
    if (n >= 4 && s[2] >= 0x81 && s[2] <= 0xFE && s[3] >= 0x30 && s[3] <= 0x39) return 4;
    return 1;
  }
  if (second >= 0x40 && second <= 0xFE && second != 0x7F) return 2;
  return 1;
}

struct Bytes {
  const unsigned char* data;
  std::size_t size;
  std::size_t length(std::size_t at) const { return characterLength(data + at, size - at); }
};

// Wildcard matching by whole characters, with the classic backtracking
// to the last '%': linear for patterns with one run of '%'.
bool matchCharacters(Bytes text, Bytes pattern, int escape) {
  std::size_t t = 0, p = 0;
  std::size_t starPattern = std::string::npos, starText = 0;
  while (t < text.size) {
    if (p < pattern.size) {
      std::size_t length = pattern.length(p);
      const unsigned char c = pattern.data[p];
      if (length == 1 && c == '%') {
        starPattern = ++p;
        starText = t;
        continue;
      }
      if (length == 1 && c == '_') {
        ++p;
        t += text.length(t);
        continue;
      }
      std::size_t literal = p;
      if (length == 1 && escape >= 0 && c == escape && p + 1 < pattern.size) {
        literal = p + 1;
        length = pattern.length(literal);
      }
      if (text.length(t) == length && std::memcmp(text.data + t, pattern.data + literal, length) == 0) {
        p = literal + length;
        t += length;
        continue;
      }
    }
    if (starPattern == std::string::npos) return false;
    p = starPattern;
    starText += text.length(starText);
    t = starText;
  }
  while (p < pattern.size && pattern.data[p] == '%') ++p;
  return p == pattern.size;
}

// True when the pattern is "%word%" with no wildcard inside the word.
bool isSubstringSearch(Bytes pattern, int escape) {
  if (escape >= 0 || pattern.size < 2 || pattern.data[0] != '%' || pattern.data[pattern.size - 1] != '%') {
    return false;
  }
  const std::size_t end = pattern.size - 1;
  std::size_t p = 1;
  while (p < end) {
    const std::size_t length = pattern.length(p);
    if (length == 1 && (pattern.data[p] == '%' || pattern.data[p] == '_')) return false;
    p += length;
  }
  return p == end;
}

// Finds the word with memmem and keeps only a hit that starts and ends on
// character boundaries of the text; the boundaries are walked forward from
// the start only when a hit needs checking, so a text without the word's
// bytes costs one memmem.
bool containsWord(Bytes text, const unsigned char* word, std::size_t wordSize) {
  if (wordSize == 0) return true;
  std::size_t boundary = 0;
  std::size_t from = 0;
  while (from + wordSize <= text.size) {
    const void* found = memmem(text.data + from, text.size - from, word, wordSize);
    if (found == nullptr) return false;
    const std::size_t hit = static_cast<std::size_t>(static_cast<const unsigned char*>(found) - text.data);
    while (boundary < hit) boundary += text.length(boundary);
    if (boundary == hit) {
      std::size_t end = hit;
      while (end < hit + wordSize) end += text.length(end);
      if (end == hit + wordSize) return true;
      boundary += text.length(boundary);
    }
    from = boundary;
  }
  return false;
}

bool matches(Bytes text, Bytes pattern, int escape) {
  if (isSubstringSearch(pattern, escape)) return containsWord(text, pattern.data + 1, pattern.size - 2);
  return matchCharacters(text, pattern, escape);
}

Bytes bytesOf(const std::string& s) {
  return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

}  // namespace

bool likeMatch(const std::string& text, const std::string& pattern, int escape) {
  return matches(bytesOf(text), bytesOf(pattern), escape);
}

namespace {

Bytes bytesOf(sqlite3_value* value) {
  return {sqlite3_value_text(value), static_cast<std::size_t>(sqlite3_value_bytes(value))};
}

void likeFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    sqlite3_result_int(context, 0);
    return;
  }
  int escape = -1;
  if (argc == 3) {
    const Bytes e = bytesOf(argv[2]);
    if (e.size != 1) {
      sqlite3_result_error(context, "escape must be one character", -1);
      return;
    }
    escape = e.data[0];
  }
  const Bytes text = bytesOf(argv[0]);
  const Bytes pattern = bytesOf(argv[1]);
  sqlite3_result_int(context, matches(text, pattern, escape) ? 1 : 0);
}

struct MethodCall {
  const dbStructDescriptor* structure;
  const dbStructDescriptor::Method* method;
  std::shared_ptr<void> scratch;  // reused for every row
};

void methodFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
  auto* call = static_cast<MethodCall*>(sqlite3_user_data(context));
  void* value = call->scratch.get();
  for (int i = 0; i < argc; ++i) {
    const auto& component = call->structure->components[static_cast<std::size_t>(i)];
    void* target = component.address(value);
    switch (component.kind) {
      case dbFieldKind::Bool: *static_cast<bool*>(target) = sqlite3_value_int64(argv[i]) != 0; break;
      case dbFieldKind::Int1: *static_cast<int1*>(target) = static_cast<int1>(sqlite3_value_int64(argv[i])); break;
      case dbFieldKind::Int2: *static_cast<int2*>(target) = static_cast<int2>(sqlite3_value_int64(argv[i])); break;
      case dbFieldKind::Int4: *static_cast<int4*>(target) = static_cast<int4>(sqlite3_value_int64(argv[i])); break;
      case dbFieldKind::Int8:
      case dbFieldKind::Reference:
        *static_cast<std::int64_t*>(target) = sqlite3_value_int64(argv[i]);
        break;
      case dbFieldKind::Real8: *static_cast<double*>(target) = sqlite3_value_double(argv[i]); break;
      case dbFieldKind::String: {
        const unsigned char* text = sqlite3_value_text(argv[i]);
        static_cast<std::string*>(target)->assign(text ? reinterpret_cast<const char*>(text) : "",
                                                  static_cast<std::size_t>(sqlite3_value_bytes(argv[i])));
        break;
      }
      case dbFieldKind::Bytes:
      case dbFieldKind::Members:
        break;
    }
  }
  sqlite3_result_int64(context, call->method->call(value));
}

}  // namespace

int registerLike(sqlite3* connection) {
  int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
  int rc = sqlite3_create_function_v2(connection, "objstore_like", 2, flags, nullptr, likeFunction, nullptr,
                                      nullptr, nullptr);
  if (rc != SQLITE_OK) return rc;
  return sqlite3_create_function_v2(connection, "objstore_like", 3, flags, nullptr, likeFunction, nullptr,
                                    nullptr, nullptr);
}

int registerStructMethods(sqlite3* connection, const dbStructDescriptor& structure) {
  for (const auto& method : structure.methods) {
    auto* call = new MethodCall{&structure, &method, structure.make()};
    int rc = sqlite3_create_function_v2(
        connection, method.sqlFunction.c_str(), static_cast<int>(structure.components.size()),
        SQLITE_UTF8 | SQLITE_DETERMINISTIC, call, methodFunction, nullptr, nullptr,
        [](void* data) { delete static_cast<MethodCall*>(data); });
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

}  // namespace objstore_detail
