// dbQuery: a condition in the query language, built from text parts and
// bound values. Each part is its own token, so
//
//   dbQuery q;
//   q = "birthMonth=", month, "and birthDay=", day;
//
// compiles to "birthMonth=? and birthDay=?" with both values bound. Values
// are never pasted into SQL. The query language (compiled by objstore's own
// parser) knows:
//   comparisons = != <> < <= > >=, and, or, not, parentheses, + - * /
//   'text' literals (a quote inside is written twice), numbers, true, false
//   field, reference.field (category.name), structure.component and
//   structure.method (transDate.stamp, alertDate.year)
//   x like 'pattern' (GB18030 characters, case-sensitive, % and _) [escape 'c']
//   x between a and b,  reference = null,  reference != null
//   length(array), exists i: (array[i].field ...)
//   order by field [asc|desc], ...   (alone or after a condition)
// A condition that does not compile prints one line on standard error (what
// and where) and selects nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "objstore/reference.h"
#include "objstore/types.h"

// A user's text as a quoted literal with its quotes doubled:
// dbQuoted("O'Brien") is "'O''Brien'". Use it whenever typed text goes into
// condition text.
std::string dbQuoted(const std::string& text);

// A user's text for a like pattern, quoted: dbLikeQuoted("ab", "%", "%") is
// "'%ab%'". Quotes are doubled; % and _ typed by the user stay wildcards.
std::string dbLikeQuoted(const std::string& text, const char* before = "%",
                         const char* after = "%");

// A user's text to be found anywhere in a field, as what follows "like":
// the pattern quoted, with % and _ typed by the user standing for
// themselves, never for wildcards: dbLikeTextQuoted("50%") is the text
// '%50\%%' escape '\'. Text without %, _ or \ gives plain
// dbLikeQuoted(text), which the store answers fastest.
std::string dbLikeTextQuoted(const std::string& text);

// Parses a whole number the user typed for a condition (surrounding spaces
// allowed). Empty when the text is not an integer of 32 bits.
std::optional<int4> dbParseInteger(const std::string& text);

// A string to bind as a value in a dbQuery built with commas:
//   q = "name=", dbString(typed), "order by id";
// (a plain const char* or std::string part is query text, not a value).
struct dbStringValue {
  std::string value;
};
inline dbStringValue dbString(std::string value) { return dbStringValue{std::move(value)}; }

class dbQuery {
 public:
  struct Part {
    enum Kind { Text, Integer, Real, String, Reference, Null } kind = Text;
    std::string text;      // Text and String
    std::int64_t integer = 0;  // Integer and Reference
    double real = 0;
  };

  dbQuery() = default;
  dbQuery(const char* text) { add(text); }
  dbQuery(const std::string& text) { add(text); }

  // Starts again with one text part.
  dbQuery& operator=(const char* text) { return reset().add(text); }
  dbQuery& operator=(const std::string& text) { return reset().add(text); }

  // Appends a part. const char* and std::string parts are query text;
  // numbers, references and dbString(...) are bound values.
  dbQuery& operator,(const char* text) { return add(text); }
  dbQuery& operator,(const std::string& text) { return add(text); }
  dbQuery& operator,(int value) { return bind(static_cast<std::int64_t>(value)); }
  dbQuery& operator,(std::int64_t value) { return bind(value); }
  dbQuery& operator,(double value) { return bind(value); }
  dbQuery& operator,(const dbStringValue& value) { return bindString(value.value); }
  template <class T>
  dbQuery& operator,(const dbReference<T>& ref) { return bindReference(ref.getOid()); }

  dbQuery& reset();
  dbQuery& add(const std::string& text);                 // query text
  dbQuery& bind(std::int64_t value);                     // int1 .. int8, bool
  dbQuery& bind(double value);                           // real4, real8
  dbQuery& bindString(const std::string& value);         // a string value
  dbQuery& bindReference(db_oid oid);                    // a reference value
  template <class T>
  dbQuery& bind(const dbReference<T>& ref) { return bindReference(ref.getOid()); }

  const std::vector<Part>& parts() const { return parts_; }
  bool empty() const { return parts_.empty(); }
  // The condition as readable text, bound values shown in place.
  std::string text() const;

 private:
  std::vector<Part> parts_;
};
