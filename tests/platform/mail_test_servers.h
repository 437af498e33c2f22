// Real servers for the mail tests: the Python scripts beside this file run
// by /usr/bin/python3 on 127.0.0.1 and a free port, and two do-nothing
// endpoints. Each server is stopped when its object goes, also when a test
// fails half-way; the scripts also end by themselves after two minutes.
#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <string>
#include <vector>

// A server script that prints its port, then one JSON object per line.
class ScriptServer {
 public:
  ScriptServer(const QString& script, const QStringList& arguments = {});
  ~ScriptServer();
  ScriptServer(const ScriptServer&) = delete;
  ScriptServer& operator=(const ScriptServer&) = delete;

  bool started() const { return port_ > 0; }
  int port() const { return port_; }
  // The next line the script printed, waiting up to timeoutMs; an empty
  // object when none came.
  QJsonObject nextEvent(int timeoutMs = 5000);
  // Ends the script (by closing its input) and returns what it printed
  // that was not read yet.
  std::vector<QJsonObject> stop();

 private:
  QProcess process_;
  int port_ = 0;
};

// A TCP port on 127.0.0.1 where nothing listens: connections are refused.
int refusedPort();

// A socket bound to 127.0.0.1 and a free port that never answers: a TCP
// listener whose connections are taken by the system and never served, or a
// UDP socket whose queries are never read.
class SilentServer {
 public:
  enum Kind { Tcp, Udp };
  explicit SilentServer(Kind kind);
  ~SilentServer();
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;
  int port() const { return port_; }

 private:
  int socket_ = -1;
  int port_ = 0;
};

// GB18030 text from a UTF-8 literal.
std::string gb(const char* utf8);
