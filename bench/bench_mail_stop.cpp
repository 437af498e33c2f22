// How long the e-mail run takes to end once the user stops it, in each
// phase that can hold it: connecting to a server that never greets (one
// recipient and many), a server that sits on a message after its end, an
// MX lookup at a DNS server that never answers, and connecting to an
// exchanger that never greets. The stop comes 300 ms into the run; the
// figure is the time from the stop to the end of the run, worst of three.
// The baseline is the one-second budget the stop button is held to.
#include <QCoreApplication>
#include <QProcess>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "mailing/mail_run.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kStopAfterMs = 300;
constexpr int kBudgetMs = 1000;
constexpr int kRounds = 3;

// Stops the run kStopAfterMs after it began; says nothing.
class StopLater : public MailRunEvents {
 public:
  Clock::time_point stopAt = Clock::now() + std::chrono::milliseconds(kStopAfterMs);
  bool stopRequested() override { return Clock::now() >= stopAt; }
};

// A socket on 127.0.0.1 and a free port that never answers: a TCP listener
// whose connections wait in its queue, or a UDP socket never read.
int silentSocket(int type, int& port) {
  int socket = ::socket(AF_INET, type, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
  if (type == SOCK_STREAM) listen(socket, 16);
  socklen_t length = sizeof address;
  getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
  port = ntohs(address.sin_port);
  return socket;
}

// A test server script printing its port on its first line.
int startScript(QProcess& process, const char* script, const QStringList& arguments) {
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start("/usr/bin/python3",
                QStringList{QStringLiteral(BRISKO_SOURCE_DIR "/tests/platform/") + script} +
                    arguments);
  if (!process.waitForReadyRead(10000)) return 0;
  return process.readLine().trimmed().toInt();
}

MailJob baseJob(bool many) {
  MailJob job;
  job.sender = "wang@example.com";
  job.subject = "stop";
  job.body = "stop";
  job.many = many;
  job.recipientLine = "li@stop.test";
  job.attention = "li";
  if (many) job.rows = {{"a <a@stop.test>", "a"}, {"b <b@stop.test>", "b"}};
  return job;
}

MailJob throughServer(int port, bool many) {
  MailJob job = baseJob(many);
  job.server = "127.0.0.1";
  job.port = port;
  return job;
}

MailJob direct(int dnsPort, int smtpPort, bool many) {
  MailJob job = baseJob(many);
  job.dns = "127.0.0.1:" + std::to_string(dnsPort);
  job.directPort = smtpPort;
  return job;
}

// Milliseconds from the stop to the end of the run; -1 when the run was
// not stopped (it ended some other way).
double stopLatency(const MailJob& job) {
  StopLater events;
  MailRunResult result = runMail(job, events);
  const Clock::time_point end = Clock::now();
  if (!result.stopped) return -1;
  return std::chrono::duration<double, std::milli>(end - events.stopAt).count();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  int silentTcpPort = 0, silentUdpPort = 0;
  const int silentTcp = silentSocket(SOCK_STREAM, silentTcpPort);
  const int silentUdp = silentSocket(SOCK_DGRAM, silentUdpPort);
  QProcess slow, dns;
  const int slowPort = startScript(slow, "smtp_server.py", {"--slow-data", "100", "--lifetime", "300"});
  const int dnsPort = startScript(dns, "dns_server.py", {"--mx", "stop.test:10:127.0.0.1", "--lifetime", "300"});
  if (!slowPort || !dnsPort) {
    std::fprintf(stderr, "the test servers did not start\n");
    return 1;
  }

  struct Phase {
    const char* name;
    MailJob job;
  };
  const Phase phases[] = {
      {"connecting to a silent server, one recipient", throughServer(silentTcpPort, false)},
      {"connecting to a silent server, many", throughServer(silentTcpPort, true)},
      {"server sitting on the message", throughServer(slowPort, false)},
      {"MX lookup at a silent DNS server, one recipient", direct(silentUdpPort, slowPort, false)},
      {"MX lookup at a silent DNS server, many", direct(silentUdpPort, slowPort, true)},
      {"connecting to a silent exchanger", direct(dnsPort, silentTcpPort, false)},
  };
  double worst = 0;
  for (const Phase& phase : phases) {
    double phaseWorst = 0;
    for (int round = 0; round < kRounds; ++round) {
      const double latency = stopLatency(phase.job);
      if (latency < 0) {
        std::fprintf(stderr, "%s: the run was not stopped\n", phase.name);
        return 1;
      }
      phaseWorst = std::max(phaseWorst, latency);
    }
    std::printf("%-50s stop took %6.0f ms (worst of %d)\n", phase.name, phaseWorst, kRounds);
    worst = std::max(worst, phaseWorst);
  }
  slow.closeWriteChannel();
  dns.closeWriteChannel();
  slow.waitForFinished(5000);
  dns.waitForFinished(5000);
  close(silentTcp);
  close(silentUdp);
  std::printf("budget %d ms, worst %.0f ms\n", kBudgetMs, worst);
  std::printf("worst ratio: %.2f\n", worst / kBudgetMs);
  return 0;
}
