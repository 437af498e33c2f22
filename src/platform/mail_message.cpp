/*
 * Builds a MIME message with GMime from the texts MailMessage stores. The setters convert narrow
 * input to UTF-8, strip line breaks from header values and parse addresses through parseMailbox
 * and parseAddressList. render reads every attachment, then assembles the headers and a plain or
 * HTML body part, plus a multipart/mixed container when files are given. It writes the whole
 * message with CR LF line ends. GMime objects are held by Owned, which drops one reference when
 * the holder goes out of scope. initializeGmime runs g_mime_init once per process.
 */
#include "platform/mail_message.h"

#include "platform/text.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")

#include <memory>
#include <mutex>

namespace platform {

namespace {

void initializeGmime() {
  static std::once_flag once;
  std::call_once(once, [] { g_mime_init(); });
}

struct ObjectRelease {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using Owned = std::unique_ptr<T, ObjectRelease>;

// Memo text may end its lines with CR LF, CR or LF; the part content holds
// LF only and GMime writes CR LF on the wire.
std::string unixLines(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // CR LF counts as a single break, so "a\r\nb\rc" becomes "a\nb\nc".
    if (text[i] == '\r') {
      result += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      result += text[i];
    }
  }
  return result;
}

std::string crlfLines(const std::string& text) {
  std::string result;
  // The reserve allows one extra byte per 16 bytes of text for the added CRs; a longer result
  // simply grows.
  result.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') result += '\r';
    result += c;
  }
  return result;
}

std::string htmlEscaped(const std::string& text) {
  std::string result;
  for (char c : text) {
    switch (c) {
      case '&': result += "&amp;"; break;
      case '<': result += "&lt;"; break;
      case '>': result += "&gt;"; break;
      case '"': result += "&quot;"; break;
      default: result += c;
    }
  }
  return result;
}

// The content is set with the default encoding; callers set the transfer encoding afterwards.
void setContent(GMimePart* part, const std::string& bytes) {
  Owned<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size()));
  Owned<GMimeDataWrapper> wrapper(
      g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
  g_mime_part_set_content(part, wrapper.get());
}

void addMailbox(InternetAddressList* list, const MailAddress& mailbox) {
  Owned<InternetAddress> address(
      internet_address_mailbox_new(mailbox.name.c_str(), mailbox.address.c_str()));
  // The UTF-8 charset lets GMime encode a non-ASCII display name when the header is written.
  internet_address_set_charset(address.get(), "utf-8");
  internet_address_list_add(list, address.get());
}

// On success `part` holds a new part whose reference belongs to the caller; render keeps it in an
// Owned holder. The whole file is read before the part is made, so a missing or unreadable file
// returns before anything is built.
MailStatus readAttachment(const std::string& path, GMimePart*& part) {
  QString name = toUi(path);
  QFile file(name);
  if (!file.exists()) return MailStatus::failure("attachment not found: " + path);
  if (!file.open(QIODevice::ReadOnly)) {
    return MailStatus::failure("cannot read attachment " + path + ": " +
                               fromUi(file.errorString()));
  }
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    return MailStatus::failure("cannot read attachment " + path + ": " +
                               fromUi(file.errorString()));
  }
  // The type is guessed from the file name's extension only. A result that does not split into a
  // type/subtype pair falls back to application/octet-stream.
  QString type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension).name();
  QStringList halves = type.split('/');
  if (halves.size() != 2) halves = QStringList{"application", "octet-stream"};
  part = g_mime_part_new_with_type(halves[0].toUtf8().constData(),
                                   halves[1].toUtf8().constData());
  // toStdString gives UTF-8, which matches the charset set on the parameters below.
  std::string fileName = withoutLineBreaks(QFileInfo(name).fileName().toStdString());
  g_mime_part_set_filename(part, fileName.c_str());
  // GMime picks the parameter charset itself; name UTF-8 like the rest.
  GMimeParamList* disposition = g_mime_content_disposition_get_parameters(
      g_mime_object_get_content_disposition(GMIME_OBJECT(part)));
  GMimeParamList* content = g_mime_content_type_get_parameters(
      g_mime_object_get_content_type(GMIME_OBJECT(part)));
  for (GMimeParamList* list : {disposition, content}) {
    for (const char* key : {"filename", "name"}) {
      if (GMimeParam* param = g_mime_param_list_get_parameter(list, key)) {
        g_mime_param_set_charset(param, "utf-8");
      }
    }
  }
  setContent(part, std::string(bytes.constData(), bytes.size()));
  // Attachments are always sent as base64, whatever their content.
  g_mime_part_set_content_encoding(part, GMIME_CONTENT_ENCODING_BASE64);
  return MailStatus::success();
}

}  // namespace

MailStatus MailMessage::setSender(const std::string& text) {
  return parseMailbox(narrowToUtf8(text), sender_);
}

MailStatus MailMessage::setRecipients(const std::string& addressList) {
  return parseAddressList(narrowToUtf8(addressList), recipients_);
}

MailStatus MailMessage::setRecipient(const std::string& name, const std::string& address) {
  MailAddress mailbox;
  MailStatus status = parseMailbox(narrowToUtf8(address), mailbox);
  if (!status.ok()) return status;
  // The given name replaces any name the address text held; only the address has to parse.
  mailbox.name = withoutLineBreaks(narrowToUtf8(name));
  recipients_ = {mailbox};
  return MailStatus::success();
}

void MailMessage::setSubject(const std::string& text) {
  subject_ = withoutLineBreaks(narrowToUtf8(text));
}

void MailMessage::setHtml(bool html) { html_ = html; }

void MailMessage::setBody(const std::string& greeting, const std::string& text) {
  greeting_ = withoutLineBreaks(narrowToUtf8(greeting));
  text_ = unixLines(narrowToUtf8(text));
}

void MailMessage::setAttachments(const std::vector<std::string>& paths) {
  attachments_ = paths;
}

std::string MailMessage::recipientList() const {
  std::string list;
  for (const MailAddress& mailbox : recipients_) {
    if (!list.empty()) list += ", ";
    list += displayMailbox(mailbox);
  }
  // The list is joined as UTF-8 and converted to narrow text once, at the end.
  return utf8ToNarrow(list);
}

MailStatus MailMessage::render(std::string& bytes) const {
  // The sender address stays empty until setSender succeeds, and a successful parse guarantees one
  // "@", which the message-id domain below relies on.
  if (sender_.address.empty()) return MailStatus::failure("the message has no sender");
  if (recipients_.empty()) return MailStatus::failure("the message has no recipient");
  initializeGmime();

  // Attachments are read before the message is built, so an unreadable file fails the render
  // early. The holders release the parts already read on that return.
  std::vector<Owned<GMimePart>> files;
  for (const std::string& path : attachments_) {
    GMimePart* part = nullptr;
    MailStatus status = readAttachment(path, part);
    if (!status.ok()) return status;
    files.emplace_back(part);
  }

  Owned<GMimeMessage> message(g_mime_message_new(TRUE));
  addMailbox(g_mime_message_get_from(message.get()), sender_);
  for (const MailAddress& mailbox : recipients_) {
    addMailbox(g_mime_message_get_to(message.get()), mailbox);
  }
  g_mime_message_set_subject(message.get(), subject_.c_str(), "utf-8");
  GDateTime* now = g_date_time_new_now_local();
  g_mime_message_set_date(message.get(), now);
  g_date_time_unref(now);
  std::string domain = sender_.address.substr(sender_.address.find('@') + 1);
  char* id = g_mime_utils_generate_message_id(domain.c_str());
  g_mime_message_set_message_id(message.get(), id);
  g_free(id);

  // Only the greeting is escaped for HTML; text_ goes in as written. With the greeting "Dear Li"
  // and the text "Hi", the plain body is "Dear Li\nHi".
  std::string text = html_ ? htmlEscaped(greeting_) + "<br>\n" + text_ : greeting_ + "\n" + text_;
  Owned<GMimePart> body(GMIME_PART(g_mime_text_part_new_with_subtype(html_ ? "html" : "plain")));
  g_mime_object_set_content_type_parameter(GMIME_OBJECT(body.get()), "charset", "utf-8");
  setContent(body.get(), text);
  // The encoding is chosen on the LF-only text, and the 7-bit constraint asks for one that any
  // mail transport passes.
  GMimeContentEncoding encoding =
      g_mime_part_get_best_content_encoding(body.get(), GMIME_ENCODING_CONSTRAINT_7BIT);
  // Quoted-printable lines are written with CR LF on the wire; base64 keeps
  // the content's own line ends, and text travels with CR LF.
  if (encoding == GMIME_CONTENT_ENCODING_BASE64) setContent(body.get(), crlfLines(text));
  g_mime_part_set_content_encoding(body.get(), encoding);

  // Without attachments the body part is the whole content. Otherwise the body is the first part
  // of a multipart/mixed, followed by the files in path order.
  if (files.empty()) {
    g_mime_message_set_mime_part(message.get(), GMIME_OBJECT(body.get()));
  } else {
    Owned<GMimeMultipart> mixed(g_mime_multipart_new_with_subtype("mixed"));
    g_mime_multipart_add(mixed.get(), GMIME_OBJECT(body.get()));
    for (const Owned<GMimePart>& part : files) {
      g_mime_multipart_add(mixed.get(), GMIME_OBJECT(part.get()));
    }
    g_mime_message_set_mime_part(message.get(), GMIME_OBJECT(mixed.get()));
  }

  GMimeFormatOptions* options = g_mime_format_options_new();
  // The DOS newline format writes every header line and encoded line with CR LF.
  g_mime_format_options_set_newline_format(options, GMIME_NEWLINE_FORMAT_DOS);
  Owned<GMimeStream> stream(g_mime_stream_mem_new());
  g_mime_object_write_to_stream(GMIME_OBJECT(message.get()), options, stream.get());
  g_mime_format_options_free(options);
  GByteArray* written = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(stream.get()));
  // The bytes are copied out of the stream's array before the stream holder releases it.
  bytes.assign(reinterpret_cast<const char*>(written->data), written->len);
  return MailStatus::success();
}

}  // namespace platform
