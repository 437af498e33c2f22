// The desktop's "open" verb: a local file opens in its viewer, a web address
// in the browser. Only http and https addresses are opened; a web address
// typed without a scheme gets "http://". A test installs a hook that records
// what would have been opened.
#pragma once

#include <QString>
#include <QUrl>
#include <functional>

namespace platform {

// What openWithShell would open for the text: a file URL for a local path
// (absolute, or an existing file relative to the working directory), an
// http or https URL for a web address, or an invalid URL when the text is
// empty or names another scheme (mailto:, file:, javascript:, ...).
QUrl shellTarget(const QString& pathOrAddress);

// Opens the target; false when it was refused or the desktop failed.
bool openWithShell(const QString& pathOrAddress);

// Receives the target in place of the desktop and returns the result.
using ShellOpenHook = std::function<bool(const QUrl&)>;
ShellOpenHook setShellOpenHook(ShellOpenHook hook);

class ShellOpenHookScope {
 public:
  explicit ShellOpenHookScope(ShellOpenHook hook);
  ~ShellOpenHookScope();
  ShellOpenHookScope(const ShellOpenHookScope&) = delete;
  ShellOpenHookScope& operator=(const ShellOpenHookScope&) = delete;

 private:
  ShellOpenHook previous_;
};

}  // namespace platform
