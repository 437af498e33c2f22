/*
 * Parses mailbox text into a display name and an address, and checks that the address can go into
 * a header or an SMTP command. parseAddressList splits a list into pieces and hands each piece to
 * parseMailbox. parseMailbox takes the part inside the last angle brackets and checks it with
 * isUsableAddress. Output parameters are written only on success, so a failed call leaves the
 * caller's values as they were.
 */
#include "platform/mail_address.h"

#include "platform/text.h"

#include <cstring>

namespace platform {

namespace {

// Only spaces and tabs are trimmed, because line breaks are already removed by withoutLineBreaks
// before parsing.
std::string trimmed(const std::string& text) {
  const char* space = " \t";
  std::size_t first = text.find_first_not_of(space);
  if (first == std::string::npos) return std::string();
  std::size_t last = text.find_last_not_of(space);
  return text.substr(first, last - first + 1);
}

// A display name written in double quotes loses them and its backslash
// escapes; the message builder quotes it again where needed.
std::string unquotedName(const std::string& name) {
  // Only a name that both starts and ends with a double quote is unquoted. Inside it a backslash
  // is dropped and the character after it is kept, so "a\"b" gives a"b.
  if (name.size() < 2 || name.front() != '"' || name.back() != '"') return name;
  std::string plain;
  for (std::size_t i = 1; i + 1 < name.size(); ++i) {
    if (name[i] == '\\' && i + 2 < name.size()) ++i;
    plain += name[i];
  }
  return plain;
}

bool isUsableAddress(const std::string& address) {
  std::size_t at = address.find('@');
  // The address needs exactly one "@" with at least one byte on each side. Bytes above 0x7F pass,
  // so UTF-8 local parts and domains are allowed.
  if (at == std::string::npos || at == 0 || at + 1 == address.size()) return false;
  if (address.find('@', at + 1) != std::string::npos) return false;
  for (unsigned char c : address) {
    if (c <= 0x20 || c == 0x7F || std::strchr("<>,;\"", c)) return false;
  }
  return true;
}

MailStatus badAddress(const std::string& utf8) {
  return MailStatus::failure("not a valid e-mail address: \"" + utf8ToNarrow(utf8) + "\"");
}

}  // namespace

std::string withoutLineBreaks(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    if (c != '\r' && c != '\n') result += c;
  }
  return result;
}

MailStatus parseMailbox(const std::string& utf8, MailAddress& mailbox) {
  std::string text = trimmed(withoutLineBreaks(utf8));
  MailAddress parsed;
  std::size_t open = text.rfind('<');
  if (!text.empty() && text.back() == '>' && open != std::string::npos) {
    parsed.address = trimmed(text.substr(open + 1, text.size() - open - 2));
    parsed.name = unquotedName(trimmed(text.substr(0, open)));
  } else {
    parsed.address = text;
  }
  if (!isUsableAddress(parsed.address)) return badAddress(text);
  mailbox = parsed;
  return MailStatus::success();
}

MailStatus parseAddressList(const std::string& utf8, std::vector<MailAddress>& mailboxes) {
  std::string text = withoutLineBreaks(utf8);
  std::vector<std::string> pieces;
  std::string piece;
  bool quoted = false;
  bool angled = false;
  // The first pass splits at "," or ";" outside quotes and angle brackets. Each separator stays at
  // the end of its piece, so pieces can be joined back unchanged. An escaped pair inside quotes is
  // copied whole, so \" does not end the quote.
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quoted && c == '\\' && i + 1 < text.size()) {
      piece += c;
      piece += text[++i];
      continue;
    }
    if (c == '"') quoted = !quoted;
    if (!quoted && c == '<') angled = true;
    if (!quoted && c == '>') angled = false;
    if (!quoted && !angled && (c == ',' || c == ';')) {
      pieces.push_back(piece + c);
      piece.clear();
    } else {
      piece += c;
    }
  }
  pieces.push_back(piece);

  std::vector<MailAddress> parsed;
  std::string pending;  // pieces of a name that held a separator
  for (const std::string& raw : pieces) {
    std::string entry = pending + raw;
    if (entry.find('@') == std::string::npos) {
      pending = entry;
      continue;
    }
    pending.clear();
    if (!entry.empty() && (entry.back() == ',' || entry.back() == ';')) entry.pop_back();
    MailAddress mailbox;
    MailStatus status = parseMailbox(entry, mailbox);
    if (!status.ok()) return status;
    parsed.push_back(mailbox);
  }
  std::string rest = trimmed(pending);
  while (!rest.empty() && (rest.back() == ',' || rest.back() == ';')) rest = trimmed(rest.substr(0, rest.size() - 1));
  if (!rest.empty()) return badAddress(rest);
  if (parsed.empty()) return MailStatus::failure("no e-mail address given");
  mailboxes = parsed;
  return MailStatus::success();
}

std::string mailDomain(const std::string& narrowAddress) {
  std::string utf8 = narrowToUtf8(narrowAddress);
  MailAddress mailbox;
  if (parseMailbox(utf8, mailbox).ok()) {
    return utf8ToNarrow(mailbox.address.substr(mailbox.address.find('@') + 1));
  }
  std::size_t at = utf8.find('@');
  if (at == std::string::npos) return std::string();
  std::string domain = utf8.substr(at + 1);
  std::size_t close = domain.find('>');
  if (close != std::string::npos) domain.erase(close);
  return utf8ToNarrow(trimmed(domain));
}

std::string displayMailbox(const MailAddress& mailbox) {
  if (mailbox.name.empty()) return mailbox.address;
  return mailbox.name + " <" + mailbox.address + ">";
}

}  // namespace platform
