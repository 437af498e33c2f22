/*
 * Starts a Python server script as a child process and reads its first output line as the port and
 * each later line as a JSON event. It also binds loopback sockets for a refused port and a silent
 * server, and converts UTF-8 literals with platform::fromUi. The destructor calls stop(), so the
 * script ends even when a test returns early.
 */
#include "mail_test_servers.h"

#include "platform/text.h"

#include <QJsonDocument>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// port_ stays 0, so started() is false, if the process does not start within 5 s or prints no line
// within 20 waits of 500 ms (about 10 s). toInt also gives 0 for a first line that is not a
// number.
ScriptServer::ScriptServer(const QString& script, const QStringList& arguments) {
  process_.setProgram("/usr/bin/python3");
  process_.setArguments(QStringList{QString(BRISKO_SOURCE_DIR "/tests/platform/") + script} +
                        arguments);
  // Only standard error is forwarded to this process's own stderr, so every readable line is the
  // port or an event.
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.start();
  if (!process_.waitForStarted(5000)) return;
  for (int wait = 0; wait < 20 && !process_.canReadLine(); ++wait) {
    process_.waitForReadyRead(500);
  }
  if (process_.canReadLine()) port_ = process_.readLine().trimmed().toInt();
}

ScriptServer::~ScriptServer() { stop(); }

QJsonObject ScriptServer::nextEvent(int timeoutMs) {
  // The wait polls in 100 ms steps so that a script that has exited ends the wait at once instead
  // of using the whole timeout.
  for (int waited = 0; !process_.canReadLine() && waited < timeoutMs; waited += 100) {
    if (process_.state() == QProcess::NotRunning) break;
    process_.waitForReadyRead(100);
  }
  if (!process_.canReadLine()) return QJsonObject();
  // A line that is not a JSON object yields an empty object, the same result as a timeout.
  return QJsonDocument::fromJson(process_.readLine()).object();
}

std::vector<QJsonObject> ScriptServer::stop() {
  std::vector<QJsonObject> rest;
  if (process_.state() != QProcess::NotRunning) {
    // Closing the write channel gives the script end-of-file on its input; kill is the fallback
    // after 5 s.
    process_.closeWriteChannel();
    if (!process_.waitForFinished(5000)) {
      process_.kill();
      process_.waitForFinished(2000);
    }
  }
  // Lines still buffered after the exit are drained here; non-JSON lines parse to empty objects
  // and are dropped.
  while (process_.canReadLine()) {
    QJsonObject event = QJsonDocument::fromJson(process_.readLine()).object();
    if (!event.isEmpty()) rest.push_back(event);
  }
  return rest;
}

namespace {

// Binds a socket of the type to 127.0.0.1 and a port the system chooses.
int boundSocket(int type, int& port) {
  int handle = socket(AF_INET, type, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (handle < 0 || bind(handle, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (handle >= 0) close(handle);
    port = 0;
    return -1;
  }
  port = ntohs(address.sin_port);
  return handle;
}

}  // namespace

int refusedPort() {
  int port = 0;
  int handle = boundSocket(SOCK_STREAM, port);
  // The port is read first, then the socket is closed without ever calling listen.
  if (handle >= 0) close(handle);  // bound but never listening: refused
  return port;
}

SilentServer::SilentServer(Kind kind) {
  socket_ = boundSocket(kind == Tcp ? SOCK_STREAM : SOCK_DGRAM, port_);
  // A UDP socket is only bound. A TCP socket also listens with a backlog of 8, so the system
  // queues connections that are never accepted.
  if (socket_ >= 0 && kind == Tcp) listen(socket_, 8);
}

SilentServer::~SilentServer() {
  if (socket_ >= 0) close(socket_);
}

std::string gb(const char* utf8) { return platform::fromUi(QString::fromUtf8(utf8)); }
