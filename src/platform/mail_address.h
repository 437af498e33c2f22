// E-mail addresses as the mail layers use them: a mailbox is an address with
// an optional display name, written "address" or "name <address>". Parsing
// works on UTF-8, never on GB18030 bytes, whose second bytes can look like
// "@" or "\".
#pragma once

#include "platform/mail_status.h"

#include <string>
#include <vector>

namespace platform {

struct MailAddress {
  std::string name;     // UTF-8 display name; empty when none was given
  std::string address;  // UTF-8 "local@domain"
};

// The text with every CR and LF removed, so that a value pasted with a line
// break cannot start a new header line.
std::string withoutLineBreaks(const std::string& text);

// Parses one mailbox from UTF-8 text: "address", "name <address>" or
// "\"name\" <address>". Line breaks are dropped first. Fails, naming the
// text, when no usable address is found: one "@" between non-empty parts and
// no spaces, control characters or any of  < > , ; "  (such characters in an
// SMTP envelope could split a command).
MailStatus parseMailbox(const std::string& utf8, MailAddress& mailbox);

// Parses a list of mailboxes separated by "," or ";" (outside quotes and
// angle brackets). A piece without "@" belongs to the name that follows it,
// so "Smith, John <john@example.com>" is one mailbox. Blank pieces are
// skipped; an empty list is an error.
MailStatus parseAddressList(const std::string& utf8, std::vector<MailAddress>& mailboxes);

// The mail domain of an address given as narrow text, as narrow text: the
// part after the "@" of the address itself, so "name <user@example.com>"
// gives "example.com" even when the name holds an "@". Text that does not
// parse falls back to what follows its first "@", up to a closing ">".
std::string mailDomain(const std::string& narrowAddress);

// "name <address>" or "address" (UTF-8), for messages to the user.
std::string displayMailbox(const MailAddress& mailbox);

}  // namespace platform
