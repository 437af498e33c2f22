#include "objstore/sql_functions.h"

#include <sqlite3.h>

#include <cstring>
#include <memory>

namespace objstore_detail {
namespace {

// Matches from the given offsets; `star` backtracking of the classic
// wildcard matcher, linear for patterns with one run of '%'.
bool matchBytes(const char* text, std::size_t textSize, const char* pattern, std::size_t patternSize,
                int escape) {
  std::size_t t = 0, p = 0;
  std::size_t starPattern = std::string::npos, starText = 0;
  while (t < textSize) {
    if (p < patternSize) {
      char c = pattern[p];
      if (c == '%' ) {
        starPattern = ++p;
        starText = t;
        continue;
      }
      bool literal = false;
      if (escape >= 0 && static_cast<unsigned char>(c) == escape && p + 1 < patternSize) {
        c = pattern[p + 1];
        literal = true;
      }
      if ((!literal && c == '_') || c == text[t]) {
        p += literal ? 2 : 1;
        ++t;
        continue;
      }
    }
    if (starPattern == std::string::npos) return false;
    p = starPattern;
    t = ++starText;
  }
  while (p < patternSize && pattern[p] == '%') ++p;
  return p == patternSize;
}

bool hasWildcard(const char* pattern, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    if (pattern[i] == '_') return true;
  }
  return false;
}

}  // namespace

bool likeMatch(const std::string& text, const std::string& pattern, int escape) {
  const char* p = pattern.data();
  std::size_t n = pattern.size();
  // The common search "%word%" is a substring test.
  if (escape < 0 && n >= 2 && p[0] == '%' && p[n - 1] == '%' && !hasWildcard(p + 1, n - 2) &&
      std::memchr(p + 1, '%', n - 2) == nullptr) {
    if (n == 2) return true;
    return memmem(text.data(), text.size(), p + 1, n - 2) != nullptr;
  }
  return matchBytes(text.data(), text.size(), p, n, escape);
}

namespace {

void likeFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    sqlite3_result_int(context, 0);
    return;
  }
  auto bytes = [](sqlite3_value* v) {
    const unsigned char* data = sqlite3_value_text(v);
    return std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(sqlite3_value_bytes(v)));
  };
  int escape = -1;
  if (argc == 3) {
    std::string e = bytes(argv[2]);
    if (e.size() != 1) {
      sqlite3_result_error(context, "escape must be one character", -1);
      return;
    }
    escape = static_cast<unsigned char>(e[0]);
  }
  const unsigned char* text = sqlite3_value_text(argv[0]);
  std::size_t textSize = static_cast<std::size_t>(sqlite3_value_bytes(argv[0]));
  const unsigned char* pattern = sqlite3_value_text(argv[1]);
  std::size_t patternSize = static_cast<std::size_t>(sqlite3_value_bytes(argv[1]));
  const char* p = reinterpret_cast<const char*>(pattern);
  bool match;
  if (escape < 0 && patternSize >= 2 && p[0] == '%' && p[patternSize - 1] == '%' &&
      !hasWildcard(p + 1, patternSize - 2) && std::memchr(p + 1, '%', patternSize - 2) == nullptr) {
    match = patternSize == 2 || memmem(text, textSize, p + 1, patternSize - 2) != nullptr;
  } else {
    match = matchBytes(reinterpret_cast<const char*>(text), textSize, p, patternSize, escape);
  }
  sqlite3_result_int(context, match ? 1 : 0);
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
