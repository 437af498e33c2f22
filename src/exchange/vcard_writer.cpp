/*
 * Builds vCard 3.0 text in memory. begin, the property calls and end each append logical lines
 * through line(), which folds them, and output() returns all the text gathered so far. Nothing
 * clears output_, so one writer collects every card of a file in order.
 */
#include "exchange/vcard_writer.h"

#include <QByteArray>

namespace exchange {

std::string escapeText(const std::string& value) {
  std::string text;
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    // For example, "Doe, John; Jr" becomes "Doe\, John\; Jr".
    if (c == '\\' || c == ',' || c == ';') {
      text += '\\';
      text += c;
    } else if (c == '\r') {
      text += "\\n";
      if (i + 1 < value.size() && value[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      text += "\\n";
    } else {
      text += c;
    }
  }
  return text;
}

void VCardWriter::begin() {
  line("BEGIN:VCARD");
  line("VERSION:3.0");
}

void VCardWriter::end() { line("END:VCARD"); }

void VCardWriter::text(const std::string& nameAndParameters, const std::string& value) {
  line(nameAndParameters + ":" + escapeText(value));
}

void VCardWriter::structured(const std::string& nameAndParameters,
                             const std::vector<std::string>& parts) {
  std::string value;
  for (size_t i = 0; i < parts.size(); ++i) value += (i ? ";" : "") + escapeText(parts[i]);
  line(nameAndParameters + ":" + value);
}

void VCardWriter::list(const std::string& nameAndParameters, const std::vector<std::string>& items) {
  std::string value;
  for (size_t i = 0; i < items.size(); ++i) value += (i ? "," : "") + escapeText(items[i]);
  line(nameAndParameters + ":" + value);
}

void VCardWriter::binary(const std::string& nameAndParameters, const std::string& bytes) {
  line(nameAndParameters + ";ENCODING=b:" + QByteArray::fromStdString(bytes).toBase64().toStdString());
}

// Folded so that no line holds more than 75 octets before its CR LF; a
// continuation line starts with one blank. A cut never falls inside a
// UTF-8 character.
void VCardWriter::line(const std::string& content) {
  size_t at = 0;
  // The first segment gets 75 octets and each continuation gets 74, since its leading blank
  // counts. A 200-octet ASCII line splits into 75, 74 and 51.
  size_t room = 75;
  for (;;) {
    if (content.size() - at <= room) {
      output_ += content.substr(at) + "\r\n";
      return;
    }
    size_t cut = at + room;
    while (cut > at && (static_cast<unsigned char>(content[cut]) & 0xC0) == 0x80) --cut;
    output_ += content.substr(at, cut - at) + "\r\n ";
    at = cut;
    room = 74;
  }
}

}  // namespace exchange
