/*
 * Starts a private cupsd under a temporary folder. The constructor writes two configuration files,
 * forks and execs cupsd, points this process's CUPS client at the folder's socket, and polls until
 * the socket answers. On failure why_ holds the reason and pid_ ends at -1, which running()
 * reports. The destructor stops cupsd and resets the client's server. addQueue drives lpadmin and
 * cupsreject through the shell against the same socket.
 */
#include "support/cups_scheduler.h"

#include <cups/cups.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

CupsScheduler::CupsScheduler() {
  const std::string root = folder_.path();
  // The scheduler hands spool files to its filters as user lp.
  ::chmod(root.c_str(), 0755);
  // These are the folders that the configuration written below names for spool, cache, state, logs
  // and the socket.
  for (const char* sub : {"spool", "cache", "state", "log", "run"}) ::mkdir((root + "/" + sub).c_str(), 0755);
  socket_ = root + "/run/cups.sock";
  std::ofstream(root + "/cupsd.conf") << "Listen " << socket_ << "\n"
                                      << "LogLevel warn\n"
                                      << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                      << "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                                      << "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
  std::ofstream(root + "/cups-files.conf")
      << "FileDevice Yes\nServerRoot " << root << "\nRequestRoot " << root << "/spool\nCacheDir " << root
      << "/cache\nStateDir " << root << "/state\nTempDir " << root << "/spool\nServerBin /usr/lib/cups\n"
      << "DataDir /usr/share/cups\nPrintcap " << root << "/printcap\nErrorLog " << root
      << "/log/error_log\nAccessLog " << root << "/log/access_log\nPageLog " << root
      << "/log/page_log\nSystemGroup root\nUser lp\nGroup lp\n";
  // Checking before the fork gives a specific reason instead of a child that exits at once.
  if (::access("/usr/sbin/cupsd", X_OK) != 0) {
    why_ = "cupsd is not installed";
    return;
  }
  const pid_t child = ::fork();
  // In the child, -f keeps cupsd in the foreground, so pid_ is cupsd itself. Exit code 127 marks a
  // failed exec.
  if (child == 0) {
    const std::string conf = root + "/cupsd.conf";
    const std::string files = root + "/cups-files.conf";
    ::execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr);
    ::_exit(127);
  }
  pid_ = child;
  ::setenv("CUPS_SERVER", socket_.c_str(), 1);
  // The environment variable reaches child processes, and cupsSetServer sets the default for this
  // process's libcups.
  cupsSetServer(socket_.c_str());
  // Ready once the socket answers; a bounded wait.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Each try waits at most 100 ms to connect, and there are 100 tries 100 ms apart.
    http_t* connection = httpConnect2(socket_.c_str(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 100, nullptr);
    if (connection) {
      httpClose(connection);
      return;
    }
    int status = 0;
    // cupsd has already exited, so waiting longer cannot help.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  why_ = "cupsd did not start; see " + root + "/log/error_log";
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
  // With pid_ at -1, running() is false and the destructor kills nothing.
  pid_ = -1;
}

CupsScheduler::~CupsScheduler() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  ::unsetenv("CUPS_SERVER");
  cupsSetServer(nullptr);
}

bool CupsScheduler::run(const std::string& command) {
  // The command runs through the shell with CUPS_SERVER set to the socket and its output
  // discarded. The result is true only on exit status 0.
  return std::system(("CUPS_SERVER='" + socket_ + "' " + command + " >/dev/null 2>&1").c_str()) == 0;
}

bool CupsScheduler::addQueue(const std::string& name, bool acceptsJobs) {
  // -E enables the queue and makes it accept jobs. Its device is /dev/null, which FileDevice Yes
  // in cups-files.conf allows.
  if (!run("/usr/sbin/lpadmin -p '" + name + "' -E -v file:///dev/null")) return false;
  // cupsreject runs only when the queue must refuse jobs.
  return acceptsJobs || run("/usr/sbin/cupsreject '" + name + "'");
}
