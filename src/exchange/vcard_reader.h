// A small strict reader of vCard files (RFC 2426 vCard 3.0, RFC 6350 vCard
// 4.0, and vCard 2.1 as phones still write it): several cards per file,
// folded lines, quoted-printable with CHARSET, base64 and data: values,
// UTF-8 or GB18030 text. A file that breaks the grammar is refused whole,
// with the line where it broke, so an import never stores half a file.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace exchange {

struct VCardProperty {
  std::string group;  // "item1" of "item1.TEL", or empty
  std::string name;   // upper case: "FN", "TEL", "X-ABLABEL"
  // Parameter names in upper case; TYPE values split at "," and in lower
  // case. vCard 2.1's bare parameters ("HOME", "QUOTED-PRINTABLE") come
  // as TYPE or ENCODING.
  std::vector<std::pair<std::string, std::string>> parameters;
  // The value as UTF-8, quoted-printable and charset decoded; backslash
  // escapes are left in (structured values split on them).
  std::string value;
  // The bytes of a base64 or data: value (PHOTO); `binary` tells.
  std::string bytes;
  bool binary = false;

  bool hasType(const std::string& lowerType) const;
  std::string parameter(const std::string& upperName) const;
};

struct VCard {
  std::string version;  // "2.1", "3.0" or "4.0"
  std::vector<VCardProperty> properties;

  // The first property of that name (upper case), or nullptr.
  const VCardProperty* first(const std::string& name) const;
  std::vector<const VCardProperty*> all(const std::string& name) const;
};

// Parses the bytes of a .vcf file. False, with `error` saying what and on
// which line, for bytes that are not vCards.
bool parseVCards(const std::string& bytes, std::vector<VCard>& cards, std::string& error);

// A text value with its backslash escapes resolved: \n and \N are a line
// break, "\," "\;" "\\" the character itself. vCard 2.1 (`version21`)
// escapes nothing but ";" in structured values: other backslashes stay.
std::string unescapeText(const std::string& value, bool version21 = false);

// A structured value (N, ADR, ORG) or a list (CATEGORIES) split at each
// `separator` that is not escaped, each part unescaped.
std::vector<std::string> splitValue(const std::string& value, char separator,
                                    bool version21 = false);

}  // namespace exchange
