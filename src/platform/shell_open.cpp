/*
 * Turns the typed text into a file URL or an http(s) URL and opens it through QDesktopServices.
 * When a hook is installed, the hook receives the URL instead.
 */
#include "platform/shell_open.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QRegularExpression>
#include <utility>

namespace platform {

namespace {
ShellOpenHook& installedHook() {
  // A function-local static, so the hook exists from its first use, whatever the order of static
  // initialisation.
  static ShellOpenHook hook;
  return hook;
}
}  // namespace

QUrl shellTarget(const QString& pathOrAddress) {
  const QString text = pathOrAddress.trimmed();
  if (text.isEmpty()) return QUrl();
  // A text naming an existing file is taken as a file before it is read as an address.
  if (text.startsWith('/') || QFileInfo::exists(text))
    return QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath());

  // "name:" at the start is a scheme, unless digits follow (a host and port,
  // as in "example.com:8080/page").
  static const QRegularExpression schemePattern(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(?!\\d)"));
  const QRegularExpressionMatch scheme = schemePattern.match(text);
  QUrl url;
  if (scheme.hasMatch()) {
    const QString name = scheme.captured(1).toLower();
    if (name != QLatin1String("http") && name != QLatin1String("https")) return QUrl();
    url = QUrl(text, QUrl::TolerantMode);
  } else {
    url = QUrl(QStringLiteral("http://") + text, QUrl::TolerantMode);
  }
  if (!url.isValid() || url.host().isEmpty()) return QUrl();
  return url;
}

bool openWithShell(const QString& pathOrAddress) {
  const QUrl target = shellTarget(pathOrAddress);
  if (!target.isValid()) return false;
  ShellOpenHook hook = installedHook();
  if (hook) return hook(target);
  return QDesktopServices::openUrl(target);
}

ShellOpenHook setShellOpenHook(ShellOpenHook hook) {
  // Scopes restore the earlier hook from this return value, so nested scopes unwind in reverse
  // order.
  ShellOpenHook previous = std::move(installedHook());
  installedHook() = std::move(hook);
  return previous;
}

ShellOpenHookScope::ShellOpenHookScope(ShellOpenHook hook)
    : previous_(setShellOpenHook(std::move(hook))) {}

ShellOpenHookScope::~ShellOpenHookScope() { setShellOpenHook(std::move(previous_)); }

}  // namespace platform
