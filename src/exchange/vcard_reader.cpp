/*
 * Turns the bytes of a .vcf file into VCard objects in two passes. logicalLines unfolds the
 * physical lines and glues continued quoted-printable and base64 values together. parseProperty
 * then splits each logical line into group, name, parameters and value, decoding base64, data:
 * values, quoted-printable and the charset. parseVCards checks BEGIN/END nesting and the VERSION
 * of each card, and stops at the first error, whose message carries the physical line number kept
 * in LogicalLine. Backslash escapes survive parsing so that structured values can still be split
 * at unescaped separators by splitValue.
 */
#include "exchange/vcard_reader.h"

#include <QByteArray>
#include <QStringDecoder>
#include <cctype>

#include "platform/text.h"

namespace exchange {

namespace {

std::string upper(std::string text) {
  // Each byte goes through unsigned char so that toupper never sees a negative char value for
  // bytes above 0x7F.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool isUtf8(const std::string& text) {
  size_t i = 0;
  // Only the structure is checked: each lead byte's range and the number of continuation bytes
  // that follow it.
  while (i < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    // more is the count of continuation bytes the lead byte announces: 0 for ASCII, 1 for C2–DF, 2
    // for E0–EF and 3 for F0–F4. C0, C1, F5–FF and a stray continuation byte give -1.
    const int more = lead < 0x80 ? 0 : lead >= 0xC2 && lead <= 0xDF ? 1
                   : lead >= 0xE0 && lead <= 0xEF ? 2 : lead >= 0xF0 && lead <= 0xF4 ? 3 : -1;
    // For ASCII the added 1 makes the bound test never true. For a multibyte lead it fails when
    // the last continuation byte would lie past the end, as with a lone E4 as the final byte.
    if (more < 0 || i + static_cast<size_t>(more) >= text.size() + (more == 0 ? 1 : 0)) return false;
    for (int k = 1; k <= more; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += 1 + static_cast<size_t>(more);
  }
  return true;
}

// Text bytes as UTF-8: in the charset the property names, else UTF-8 when
// they are, else GB18030 (older Chinese phones write their own code page).
bool toUtf8(const std::string& bytes, const std::string& charset, std::string& text) {
  // The name is upper-cased so that a lower-case CHARSET parameter matches too.
  const std::string name = upper(charset);
  // An empty, UTF-8 or US-ASCII label first tries the bytes as they are. A UTF-8 label with
  // invalid bytes fails; an empty label falls through to GB18030 below, and US-ASCII falls through
  // to Qt's decoder.
  if (name.empty() || name == "UTF-8" || name == "UTF8" || name == "US-ASCII") {
    if (isUtf8(bytes)) {
      text = bytes;
      return true;
    }
    if (!name.empty() && name != "US-ASCII") return false;
  }
  if (name.empty() || name == "GB18030" || name == "GBK" || name == "GB2312" || name == "CP936") {
    text = platform::narrowToUtf8(bytes);
    return true;
  }
  // Any other name goes to Qt. An unknown charset, or bytes it cannot decode, make the property
  // fail, and with it the whole file.
  QStringDecoder decoder(name.c_str());
  if (!decoder.isValid()) return false;
  const QString decoded = decoder.decode(QByteArray::fromStdString(bytes));
  if (decoder.hasError()) return false;
  text = decoded.toStdString();
  return true;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool decodeQuotedPrintable(const std::string& value, std::string& bytes) {
  bytes.clear();
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '=') {
      bytes += value[i];
      continue;
    }
    // Soft line breaks are already removed by logicalLines, so every '=' here must start an
    // escape. For example, "=41" gives 'A', while "=4" at the end or "=G1" fails.
    const int high = i + 1 < value.size() ? hexDigit(value[i + 1]) : -1;
    const int low = i + 2 < value.size() ? hexDigit(value[i + 2]) : -1;
    if (high < 0 || low < 0) return false;
    bytes += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return true;
}

bool decodeBase64(const std::string& value, std::string& bytes) {
  std::string clean;
  for (char c : value) {
    // Blanks and line-break characters inside the value are ignored. Any other character outside
    // the base64 alphabet fails before Qt sees the text.
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    const bool valid = std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || c == '=';
    if (!valid) return false;
    clean += c;
  }
  // With AbortOnBase64DecodingErrors, Qt reports malformed input through the result's bool instead
  // of returning whatever part it could decode.
  const auto result = QByteArray::fromBase64Encoding(QByteArray::fromStdString(clean),
                                                    QByteArray::AbortOnBase64DecodingErrors);
  if (!result) return false;
  bytes = result.decoded.toStdString();
  return true;
}

// Letters, digits and '-' make up property and parameter names, so '.', ';', '=' and ':' each end
// a name.
bool isNameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; }

struct LogicalLine {
  std::string text;
  int line = 0;  // where it starts, from 1
};

bool headerHas(const std::string& line, const char* word) {
  // Only the part before the first ':' is searched, upper-cased and as a substring, so both
  // "ENCODING=QUOTED-PRINTABLE" and vCard 2.1's bare ";QUOTED-PRINTABLE" match. A line with no ':'
  // is searched whole.
  const size_t colon = line.find(':');
  return upper(line.substr(0, colon)).find(word) != std::string::npos;
}

// Physical lines joined into logical ones: a line that begins with a blank
// or a tab goes on the previous one (the blank removed); a quoted-printable
// value that ends in "=" goes on in the next line; a vCard 2.1 base64 value
// goes on in the lines after it up to a blank line.
std::vector<LogicalLine> logicalLines(const std::string& bytes) {
  std::vector<std::string> physical;
  // A leading UTF-8 byte order mark is skipped.
  size_t begin = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (begin < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", begin);
    if (end == std::string::npos) end = bytes.size();
    physical.push_back(bytes.substr(begin, end - begin));
    // CR LF, a lone CR and a lone LF each end a physical line. The LF of a CR LF pair is stepped
    // over so that it does not yield an empty line.
    if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ++end;
    begin = end + 1;
  }
  std::vector<LogicalLine> lines;
  for (size_t i = 0; i < physical.size(); ++i) {
    const std::string& line = physical[i];
    // The fold test comes before the empty-line skip. A line starting with a blank before any
    // logical line exists starts a logical line of its own.
    if (!lines.empty() && !line.empty() && (line[0] == ' ' || line[0] == '\t')) {
      lines.back().text += line.substr(1);
      continue;
    }
    if (line.empty()) continue;
    // i indexes physical, so i + 1 is the 1-based line number later used in errors.
    LogicalLine logical{line, static_cast<int>(i) + 1};
    // For a soft line break, the trailing '=' is dropped and the next physical line is appended
    // unchanged, repeatedly if needed. Advancing i keeps the consumed lines from being read again.
    while (headerHas(logical.text, "QUOTED-PRINTABLE") && !logical.text.empty() &&
           logical.text.back() == '=' && i + 1 < physical.size()) {
      logical.text.pop_back();
      logical.text += physical[++i];
    }
    if (headerHas(logical.text, "BASE64")) {
      // Following lines without ':' count as base64 data. The first empty line, or a line holding
      // ':' (the next property), ends the value.
      while (i + 1 < physical.size() && !physical[i + 1].empty() &&
             physical[i + 1].find(':') == std::string::npos)
        logical.text += physical[++i];
    }
    lines.push_back(logical);
  }
  return lines;
}

// Always returns false so that callers can return it directly.
bool fail(std::string& error, int line, const std::string& what) {
  error = "line " + std::to_string(line) + ": " + what;
  return false;
}

// group "." name *(";" param) ":" value
bool parseProperty(const LogicalLine& line, VCardProperty& property, std::string& error) {
  const std::string& text = line.text;
  // For example, "item1.TEL;TYPE=cell:123" gives group "item1", name "TEL", one TYPE=cell
  // parameter and value "123".
  size_t at = 0;
  while (at < text.size() && isNameCharacter(text[at])) ++at;
  std::string name = text.substr(0, at);
  if (at < text.size() && text[at] == '.') {
    property.group = name;
    const size_t start = ++at;
    while (at < text.size() && isNameCharacter(text[at])) ++at;
    name = text.substr(start, at - start);
  }
  // A line that starts with ':' or any other non-name character fails here.
  if (name.empty()) return fail(error, line.line, "no property name");
  property.name = upper(name);
  while (at < text.size() && text[at] == ';') {
    ++at;
    const size_t start = at;
    while (at < text.size() && isNameCharacter(text[at])) ++at;
    const std::string parameterName = upper(text.substr(start, at - start));
    if (parameterName.empty()) return fail(error, line.line, "empty parameter");
    // A parameter without '=' is vCard 2.1 shorthand. The encoding words become ENCODING, and any
    // other word becomes a lower-case TYPE, so ";HOME" reads as TYPE=home.
    if (at >= text.size() || text[at] != '=') {  // vCard 2.1: a bare value
      const bool encoding = parameterName == "QUOTED-PRINTABLE" || parameterName == "BASE64" ||
                            parameterName == "8BIT" || parameterName == "7BIT";
      property.parameters.push_back(encoding ? std::make_pair(std::string("ENCODING"), parameterName)
                                             : std::make_pair(std::string("TYPE"), lower(parameterName)));
      continue;
    }
    ++at;
    for (;;) {  // values separated by ","
      std::string value;
      // A quoted value may hold ';', ':' and ',' and loses its quotes. An unquoted value stops at
      // the first of these.
      if (at < text.size() && text[at] == '"') {
        const size_t close = text.find('"', at + 1);
        if (close == std::string::npos) return fail(error, line.line, "unclosed quote");
        value = text.substr(at + 1, close - at - 1);
        at = close + 1;
      } else {
        const size_t start = at;
        while (at < text.size() && text[at] != ';' && text[at] != ':' && text[at] != ',') ++at;
        value = text.substr(start, at - start);
      }
      if (parameterName == "TYPE") {
        // A quoted list such as "home,work" becomes one lower-case TYPE entry per word, so that
        // hasType compares single words.
        for (const std::string& type : splitValue(value, ',')) property.parameters.push_back({"TYPE", lower(type)});
      } else {
        property.parameters.push_back({parameterName, value});
      }
      // A ',' after a value starts another value of the same parameter, stored as a separate entry
      // with that name.
      if (at < text.size() && text[at] == ',') {
        ++at;
        continue;
      }
      break;
    }
  }
  if (at >= text.size() || text[at] != ':') return fail(error, line.line, "no \":\" after " + name);
  // Everything after the ':' that ends the parameters is the value, further colons included.
  const std::string raw = text.substr(at + 1);
  const std::string encoding = upper(property.parameter("ENCODING"));
  // vCard 3.0 writes ENCODING=b and 2.1 writes ENCODING=BASE64. Both decode into bytes and set
  // binary, leaving value empty.
  if (encoding == "B" || encoding == "BASE64") {
    if (!decodeBase64(raw, property.bytes)) return fail(error, line.line, "bad base64 in " + name);
    property.binary = true;
    return true;
  }
  // For a data: value such as "data:image/png;base64,iVBOR", kind is "image/png;base64": the bytes
  // are base64-decoded and MEDIATYPE becomes "image/png". Without ";base64", the text after the
  // comma is taken as it is.
  if (raw.compare(0, 5, "data:") == 0 || raw.compare(0, 5, "DATA:") == 0) {
    const size_t comma = raw.find(',');
    if (comma == std::string::npos) return fail(error, line.line, "bad data: value in " + name);
    const std::string kind = lower(raw.substr(5, comma - 5));
    if (kind.size() >= 7 && kind.compare(kind.size() - 7, 7, ";base64") == 0) {
      if (!decodeBase64(raw.substr(comma + 1), property.bytes))
        return fail(error, line.line, "bad base64 in " + name);
    } else {
      property.bytes = raw.substr(comma + 1);
    }
    property.parameters.push_back({"MEDIATYPE", kind.substr(0, kind.find(';'))});
    property.binary = true;
    return true;
  }
  std::string bytes = raw;
  // Quoted-printable is decoded before the charset conversion, because its escapes stand for bytes
  // in that charset.
  if (encoding == "QUOTED-PRINTABLE" && !decodeQuotedPrintable(raw, bytes))
    return fail(error, line.line, "bad quoted-printable in " + name);
  if (!toUtf8(bytes, property.parameter("CHARSET"), property.value))
    return fail(error, line.line, "text of " + name + " is not in its charset");
  return true;
}

}  // namespace

bool VCardProperty::hasType(const std::string& lowerType) const {
  // A linear scan. A card may repeat TYPE, so hasType looks at each entry.
  for (const auto& parameter : parameters)
    if (parameter.first == "TYPE" && parameter.second == lowerType) return true;
  return false;
}

std::string VCardProperty::parameter(const std::string& upperName) const {
  // The first match wins. An absent parameter and an empty value both give an empty string.
  for (const auto& parameter : parameters)
    if (parameter.first == upperName) return parameter.second;
  return std::string();
}

const VCardProperty* VCard::first(const std::string& name) const {
  // The pointer points into properties and stays valid only while that vector is not changed.
  for (const VCardProperty& property : properties)
    if (property.name == name) return &property;
  return nullptr;
}

std::vector<const VCardProperty*> VCard::all(const std::string& name) const {
  std::vector<const VCardProperty*> found;
  for (const VCardProperty& property : properties)
    if (property.name == name) found.push_back(&property);
  return found;
}

bool parseVCards(const std::string& bytes, std::vector<VCard>& cards, std::string& error) {
  cards.clear();
  // cardLine remembers where the current card began, for errors reported at END or at the end of
  // the file.
  bool inCard = false;
  int cardLine = 0;
  for (const LogicalLine& line : logicalLines(bytes)) {
    VCardProperty property;
    if (!parseProperty(line, property, error)) return false;
    // BEGIN and END values are compared upper-cased, so "begin:vcard" counts.
    const std::string value = upper(property.value);
    if (property.name == "BEGIN" && value == "VCARD") {
      if (inCard) return fail(error, line.line, "BEGIN:VCARD inside a card");
      inCard = true;
      cardLine = line.line;
      cards.emplace_back();
      continue;
    }
    // Any property before the first BEGIN or between cards refuses the file.
    if (!inCard) return fail(error, line.line, "a line outside BEGIN:VCARD ... END:VCARD");
    if (property.name == "END" && value == "VCARD") {
      // VERSION must have been seen before END; it is checked here and not at BEGIN, because it
      // may come anywhere in the card.
      if (cards.back().version.empty()) return fail(error, cardLine, "a card without VERSION");
      inCard = false;
      continue;
    }
    if (property.name == "BEGIN" || property.name == "END")
      return fail(error, line.line, "unexpected " + property.name);
    // VERSION is stored in version and not among the properties. A second VERSION overwrites the
    // first.
    if (property.name == "VERSION") {
      if (property.value != "2.1" && property.value != "3.0" && property.value != "4.0")
        return fail(error, line.line, "unknown VERSION " + property.value);
      cards.back().version = property.value;
      continue;
    }
    cards.back().properties.push_back(std::move(property));
  }
  // An empty or blank file returns true with no cards; a file ending inside a card fails with that
  // card's start line.
  if (inCard) return fail(error, cardLine, "a card without END:VCARD");
  return true;
}

std::string unescapeText(const std::string& value, bool version21) {
  std::string text;
  for (size_t i = 0; i < value.size(); ++i) {
    // With version21, only "\;" is resolved and other backslashes are copied. For example, "a\,b"
    // becomes "a,b" in 3.0 and stays "a\,b" in 2.1. A trailing lone backslash is copied in both
    // cases.
    if (value[i] == '\\' && i + 1 < value.size() && (!version21 || value[i + 1] == ';')) {
      const char next = value[++i];
      text += next == 'n' || next == 'N' ? '\n' : next;
    } else {
      text += value[i];
    }
  }
  return text;
}

std::vector<std::string> splitValue(const std::string& value, char separator, bool version21) {
  // There is always at least one part: "" gives one empty part, and "a;;b" gives three.
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < value.size(); ++i) {
    // An escaped pair is kept whole so that "\;" does not split. For example, "Doe;John\;Jr" split
    // at ';' gives "Doe" and "John;Jr".
    if (value[i] == '\\' && i + 1 < value.size()) {
      parts.back() += value.substr(i, 2);
      ++i;
    } else if (value[i] == separator) {
      parts.emplace_back();
    } else {
      parts.back() += value[i];
    }
  }
  for (std::string& part : parts) part = unescapeText(part, version21);
  return parts;
}

}  // namespace exchange
