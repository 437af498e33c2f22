// 1,000 personalised messages over one connection to a loopback SMTP
// server: the e-mail window's run (message built by GMime, sent by
// libcurl) against Python's smtplib sending the same messages to the same
// server in the same run. Three rounds each; the best time of each counts.
#include <QCoreApplication>
#include <QProcess>
#include <chrono>
#include <cstdio>
#include <string>

#include "mailing/mail_run.h"
#include "platform/text.h"

namespace {

// Number of messages in one run; it is also passed to the Python script, so both sides send the
// same count, and it divides the best times into the per-second rates.
constexpr int kMessages = 1000;
// Each side runs this many rounds, and only its fastest round counts.
constexpr int kRounds = 3;

// The texts stay in UTF-8 here: our side converts them with gb, while the Python side gets them
// unchanged as command-line arguments.
const char* kSender = "王小明 <wang@example.com>";
const char* kSubject = "新年报价";
const char* kHead = "亲爱的";
const char* kTail = "你好,";
const char* kBody = "附上本年度价目表, 请查收.\n如有查询, 请致电 2345 6789.";

// Converts a UTF-8 literal through QString into the platform's narrow encoding with fromUi, which
// is the form the MailJob fields hold.
std::string gb(const char* utf8) { return platform::fromUi(QString::fromUtf8(utf8)); }

// Keeps only the last message the run tells, so a short round can print why it stopped.
class Quiet : public MailRunEvents {
 public:
  std::string last;
  void tell(const std::string& message) override { last = message; }
};

// Builds one job with kMessages rows and times runMail alone; building the job stays outside the
// clock. Returns seconds, or -1 when fewer than kMessages were sent.
double oursOnce(int port) {
  MailJob job;
  job.server = "127.0.0.1";
  job.port = port;
  job.sender = gb(kSender);
  job.subject = gb(kSubject);
  job.greetingHead = gb(kHead);
  job.greetingTail = gb(kTail);
  job.body = gb(kBody);
  job.many = true;
  for (int n = 1; n <= kMessages; ++n) {
    const std::string name = gb(("客户" + std::to_string(n)).c_str());
    job.rows.push_back({name + " <r" + std::to_string(n) + "@example.com>", name});
  }
  Quiet events;
  auto start = std::chrono::steady_clock::now();
  MailRunResult result = runMail(job, events);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (result.sent != kMessages) {
    std::fprintf(stderr, "ours sent %d of %d: %s\n", result.sent, kMessages,
                 platform::narrowToUtf8(events.last).c_str());
    return -1;
  }
  return seconds;
}

// Runs the smtplib script with the port, the count and the same texts, and reads its seconds from
// standard output. Returns -1 after a 300 s timeout or a nonzero exit; output that is not a number
// reads as 0.
double smtplibOnce(int port) {
  QProcess python;
  python.start("/usr/bin/python3",
               {QStringLiteral(BRISKO_SOURCE_DIR "/bench/smtplib_send.py"), QString::number(port),
                QString::number(kMessages), QString::fromUtf8(kSender), QString::fromUtf8(kSubject),
                QString::fromUtf8(kHead), QString::fromUtf8(kTail), QString::fromUtf8(kBody)});
  if (!python.waitForFinished(300000) || python.exitCode() != 0) return -1;
  return python.readAllStandardOutput().trimmed().toDouble();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QProcess server;
  server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // The server script counts messages; its first output line is its port.
  server.start("/usr/bin/python3",
               {QStringLiteral(BRISKO_SOURCE_DIR "/tests/platform/smtp_server.py"),
                QStringLiteral("--count-only"), QStringLiteral("--lifetime"), QStringLiteral("600")});
  if (!server.waitForReadyRead(10000)) {
    std::fprintf(stderr, "the SMTP server did not start\n");
    return 1;
  }
  const int port = server.readLine().trimmed().toInt();

  // Starts high so the first round's times replace it, and min keeps the best after that.
  double ours = 1e9, baseline = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    double a = oursOnce(port), b = smtplibOnce(port);
    // b <= 0 covers both the script's -1 and an unparsable 0.
    if (a < 0 || b <= 0) {
      std::fprintf(stderr, "a round failed\n");
      return 1;
    }
    std::printf("round %d: ours %.3f s, smtplib %.3f s\n", round + 1, a, b);
    ours = std::min(ours, a);
    baseline = std::min(baseline, b);
  }
  // Closes the server's standard input, then waits up to 5 s for it to end.
  server.closeWriteChannel();
  server.waitForFinished(5000);
  std::printf("%d messages over one connection: ours %.3f s (%.0f/s), smtplib %.3f s (%.0f/s)\n",
              kMessages, ours, kMessages / ours, baseline, kMessages / baseline);
  // Above 1 means ours is slower; for example 2.4 s against 2.0 s prints 1.20.
  std::printf("worst ratio: %.2f\n", ours / baseline);
  return 0;
}
