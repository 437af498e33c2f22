// Writes vCard 3.0 text (RFC 2426): UTF-8, CR LF line ends, lines folded at
// 75 octets without splitting a character, text values escaped.
#pragma once

#include <string>
#include <vector>

namespace exchange {

class VCardWriter {
 public:
  void begin();  // BEGIN:VCARD, VERSION:3.0
  void end();
  // NAME[;PARAMETERS]:value, the value escaped as text.
  void text(const std::string& nameAndParameters, const std::string& value);
  // A structured value: each part escaped, joined with ";".
  void structured(const std::string& nameAndParameters, const std::vector<std::string>& parts);
  // A list value: each item escaped, joined with ",".
  void list(const std::string& nameAndParameters, const std::vector<std::string>& items);
  // Bytes as base64 (ENCODING=b is added).
  void binary(const std::string& nameAndParameters, const std::string& bytes);

  const std::string& output() const { return output_; }

 private:
  void line(const std::string& content);
  std::string output_;
};

// A text value with "\", ",", ";" and line breaks escaped.
std::string escapeText(const std::string& value);

}  // namespace exchange
