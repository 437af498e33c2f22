#include "mailing/mail_log.h"

#include <QDateTime>
#include <QFile>

#include "platform/text.h"

namespace {

// Tabs and line breaks would break the one-line-per-recipient layout.
std::string oneLine(std::string text) {
  for (char& c : text) {
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

}  // namespace

void MailLog::record(const std::string& address, const std::string& reason) const {
  if (path_.empty()) return;
  QFile file(platform::toUi(path_));
  // A log that cannot be written never stops the mailing.
  if (!file.open(QIODevice::Append)) return;
  const std::string time =
      QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
  const std::string outcome = reason.empty() ? std::string("已传送") : platform::narrowToUtf8(reason);
  const std::string line =
      time + '\t' + oneLine(platform::narrowToUtf8(address)) + '\t' + oneLine(outcome) + '\n';
  file.write(line.data(), static_cast<qint64>(line.size()));
}
