#include "mailing/mail_log.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "platform/text.h"

namespace {

// Tabs and line breaks would break the one-line-per-recipient layout.
std::string oneLine(std::string text) {
  for (char& c : text) {
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

// Moves mail.log to mail.log.1, mail.log.1 to .2 and so on, dropping the
// oldest, so the log starts afresh and the latest earlier ones stay.
void rotate(const QString& path, int kept) {
  QFile::remove(path + QLatin1Char('.') + QString::number(kept));
  for (int n = kept - 1; n >= 1; --n) {
    QFile::rename(path + QLatin1Char('.') + QString::number(n),
                  path + QLatin1Char('.') + QString::number(n + 1));
  }
  QFile::rename(path, path + QStringLiteral(".1"));
}

}  // namespace

void MailLog::record(const std::string& address, const std::string& reason) const {
  if (path_.empty()) return;
  const QString path = platform::toUi(path_);
  const std::string time =
      QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
  const std::string outcome = reason.empty() ? std::string("已传送") : platform::narrowToUtf8(reason);
  const std::string line =
      time + '\t' + oneLine(platform::narrowToUtf8(address)) + '\t' + oneLine(outcome) + '\n';
  const QFileInfo existing(path);
  if (existing.exists() && existing.size() + static_cast<qint64>(line.size()) >= kLimitBytes) {
    rotate(path, kKeptLogs);
  }
  QFile file(path);
  // A log that cannot be written never stops the mailing.
  if (!file.open(QIODevice::Append)) return;
  file.write(line.data(), static_cast<qint64>(line.size()));
}
