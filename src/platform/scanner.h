// Scanning through SANE. The SANE library is loaded at run time with
// dlopen, so the program starts and runs on machines without it; only the
// scan command then reports that the library is missing.
//
// One Scanner is one session: open() loads the library and initialises
// SANE, the destructor (or close()) ends the session and unloads it.
#pragma once

#include <QImage>
#include <string>

namespace platform {

// The file name of the SANE library that Scanner::open() loads.
std::string scannerLibrary();
// Test seam: load this file instead ("" restores the default).
void setScannerLibrary(const std::string& fileName);

class Scanner {
 public:
  Scanner() = default;
  ~Scanner();
  Scanner(const Scanner&) = delete;
  Scanner& operator=(const Scanner&) = delete;

  // Loads the library and starts a SANE session. False when the library
  // or one of its entry points cannot be loaded, or SANE fails to start.
  bool open();
  // Ends the session and unloads the library; safe to call twice.
  void close();

  // The device name of source number `index`, or "" when there is none.
  std::string sourceName(int index);

  // Acquires one image from the named source. A null image when the
  // source cannot be opened, the scan is cancelled or fails; error() then
  // says why.
  QImage acquire(const std::string& source);

  const std::string& error() const { return error_; }
  // True when the last acquire ended because the scan was cancelled.
  bool cancelled() const { return cancelled_; }

 private:
  struct Api;
  void* library_ = nullptr;
  Api* api_ = nullptr;
  bool initialised_ = false;
  std::string error_;
  bool cancelled_ = false;
};

}  // namespace platform
