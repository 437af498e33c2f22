// The hourglass for the length of a command: set on construction, put back
// on destruction, so an early return or an exception cannot leave it on.
#pragma once

#include <QApplication>

namespace platform {

class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace platform
