// A private CUPS scheduler for print tests: cupsd started in a temporary
// folder, listening only on a local socket there, with print queues that
// write into /dev/null. The process's CUPS client (and so Qt's printer list)
// is pointed at it for the life of the object, and the scheduler is stopped
// at the end. Needs cupsd and lpadmin (packages cups-daemon, cups-client).
#pragma once

#include <string>
#include <sys/types.h>

#include "support/temp_folder.h"

class CupsScheduler {
 public:
  CupsScheduler();
  ~CupsScheduler();
  CupsScheduler(const CupsScheduler&) = delete;
  CupsScheduler& operator=(const CupsScheduler&) = delete;

  // False when cupsd could not be started; why() says what happened.
  bool running() const { return pid_ > 0; }
  const std::string& why() const { return why_; }

  // Adds a queue that accepts jobs, or one set to reject them.
  bool addQueue(const std::string& name, bool acceptsJobs);

 private:
  bool run(const std::string& command);
  TempFolder folder_;
  std::string socket_;
  std::string why_;
  pid_t pid_ = -1;
};
