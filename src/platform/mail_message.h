// One e-mail message: sender, recipients, subject, a body that starts with a
// greeting line, and attachments named by path. All texts come in as the
// program's narrow text (GB18030); the message goes out as MIME built with
// GMime, declaring UTF-8:
//   - the subject, display names and attachment file names are encoded by the
//     MIME header rules (RFC 2047 words, RFC 2231 parameters), so Chinese
//     arrives as written;
//   - the body is quoted-printable or base64, whichever suits its text;
//   - line breaks in any header value are removed and a display name holding
//     "," "<" "@" or quotes is quoted, so no text can split a header or add
//     a recipient;
//   - attachment files are read when the message is rendered, that is at
//     each send, and a missing file fails the send naming the file.
//
// The calls follow the sending window's steps: set the sender and subject
// and the attachment paths once, then for every recipient set the
// recipients and the body (greeting line with the recipient's name, then
// the message text) and hand the message to SmtpClient::send.
#pragma once

#include "platform/mail_address.h"
#include "platform/mail_status.h"

#include <string>
#include <vector>

namespace platform {

class MailMessage {
 public:
  // Sender from "address" or "name <address>".
  MailStatus setSender(const std::string& text);
  // Recipients from an address list ("a@x.com, name <b@y.com>"), replacing
  // the previous ones. On failure the previous recipients stay.
  MailStatus setRecipients(const std::string& addressList);
  // One recipient with its name and address given apart: the safe form for
  // a customer row, whatever its contact person holds.
  MailStatus setRecipient(const std::string& name, const std::string& address);

  void setSubject(const std::string& text);
  // Sends the body as text/html instead of text/plain.
  void setHtml(bool html);
  // The body is the greeting line, then the text on the following lines. In
  // HTML the greeting is escaped and ended by <br>; the text is the user's
  // HTML as written.
  void setBody(const std::string& greeting, const std::string& text);
  // Paths of the files to attach, read at render time.
  void setAttachments(const std::vector<std::string>& paths);

  const MailAddress& sender() const { return sender_; }
  const std::vector<MailAddress>& recipients() const { return recipients_; }
  // The recipients as "name <address>, ..." in narrow text, for the
  // "sent to" message.
  std::string recipientList() const;

  // The whole message as it goes on the wire, with CRLF line ends. Fails
  // without a sender or recipient, or when an attachment cannot be read.
  MailStatus render(std::string& bytes) const;

 private:
  MailAddress sender_;
  std::vector<MailAddress> recipients_;
  std::string subject_;   // UTF-8, no line breaks
  std::string greeting_;  // UTF-8
  std::string text_;      // UTF-8
  bool html_ = false;
  std::vector<std::string> attachments_;  // narrow paths
};

}  // namespace platform
