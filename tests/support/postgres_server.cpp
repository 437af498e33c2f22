/*
 * Starts one PostgreSQL server per test process, copied from a cluster template that initdb builds
 * once per effective user, and hands out fresh databases on it. shared() creates the server on
 * first call and never retries. start() copies the template into a TempFolder, picks a port,
 * launches postgres on a Unix socket in that folder and polls until it answers. launch() and
 * waitFor() are the fork/exec and bounded-wait helpers behind initdb, cp and the server. The
 * destructor stops the server only in the process that started it.
 */
#include "support/postgres_server.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

namespace {

// installed() checks only initdb in this folder, though every server program is taken from here.
const char* const kBin = "/usr/lib/postgresql/15/bin/";

// Holds the reason for the failed start, which why() returns; it stays empty when the start
// succeeded or was never tried.
std::string& failure() {
  static std::string text;
  return text;
}

// Runs `program` with `arguments` as the postgres user when we are root,
// its output into `log`. The child is sent SIGQUIT (the server's immediate
// shutdown) when this process dies.
pid_t launch(const std::vector<std::string>& arguments, const std::string& log) {
  // Only a root process switches the child to the postgres account; otherwise the child keeps the
  // current user.
  const passwd* account = geteuid() == 0 ? getpwnam("postgres") : nullptr;
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child != 0) return child;
  const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (out >= 0) {
    dup2(out, 1);
    dup2(out, 2);
  }
  // Gives the child a session of its own, so signals sent to the test's process group do not reach
  // it.
  setsid();
  // Exit code 126 marks a failed change of user.
  if (account && (setgid(account->pw_gid) != 0 || setuid(account->pw_uid) != 0)) _exit(126);
  // After the change of user: a change of credentials clears the signal.
  prctl(PR_SET_PDEATHSIG, SIGQUIT);
  // If the parent died before the signal was armed, the child has already been reparented and
  // would never get it, so it gives up with 125.
  if (getppid() != parent) _exit(125);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // argv[0] must be a full path because execv does no PATH search; 127 means the exec failed.
  execv(argv[0], argv.data());
  _exit(127);
}

// Waits for `child` at most `seconds`; kills it past that. Its exit code,
// -1 when it had to be killed.
int waitFor(pid_t child, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  // Polls every 20 ms instead of blocking, so the deadline can be enforced.
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // A death by signal also gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int freePort() {
  // Binding to port 0 on loopback makes the kernel choose a free port, which getsockname then
  // reads back.
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    port = ntohs(address.sin_port);
  }
  close(probe);
  // Fallback when the probe fails: 54320 plus pid mod 1000, e.g. pid 12345 gives 54665.
  return port ? port : 54320 + getpid() % 1000;
}

// The initialised cluster every test server starts from, made by initdb the
// first time (under a lock, so parallel test processes make it once) and
// renamed into place only when complete.
bool clusterTemplate(std::string& folder, std::string& error) {
  folder = "/tmp/brisko-postgres-template-15-" + std::to_string(geteuid());
  const std::string ready = folder + "/PG_VERSION";
  // PG_VERSION appears only after the final rename, so its presence means the template is
  // complete.
  if (access(ready.c_str(), F_OK) == 0) return true;
  const int lock = ::open((folder + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock < 0 || flock(lock, LOCK_EX) != 0) {
    error = "cannot lock the cluster template";
    if (lock >= 0) close(lock);
    return false;
  }
  // Checked again under the lock, because another process may have finished the template while
  // this one waited.
  bool made = access(ready.c_str(), F_OK) == 0;
  if (!made) {
    char pattern[] = "/tmp/brisko-postgres-initdb-XXXXXX";
    const char* work = mkdtemp(pattern);
    const passwd* account = geteuid() == 0 ? getpwnam("postgres") : nullptr;
    // Under root the work folder is given to postgres so that initdb, running as that user, can
    // write in it.
    if (work && account && chown(work, account->pw_uid, account->pw_gid) != 0) work = nullptr;
    if (!work) {
      error = "cannot make a folder for initdb";
    } else {
      const std::string data = std::string(work) + "/data";
      const std::string log = std::string(work) + "/initdb.log";
      if (waitFor(launch({std::string(kBin) + "initdb", "-D", data, "-A", "trust", "-U", "postgres", "-E", "UTF8",
                          "--locale=C", "--no-sync", "--no-instructions"},
                         log),
                  180) != 0) {
        error = "initdb failed; see " + log;
      } else {
        // Every role logs in without a password but one, kept for the
        // tests of a wrong password.
        const std::string hba = data + "/pg_hba.conf";
        std::ifstream in(hba);
        std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        std::ofstream out(hba, std::ios::trunc);
        // The password line goes first because pg_hba.conf is matched from the top, so it takes
        // precedence over the trust lines initdb wrote.
        out << "local all " << PostgresServer::kPasswordRole << " scram-sha-256\n" << rest;
        out.close();
        // The finished cluster is renamed into place, so other processes see either no template or
        // a complete one.
        made = std::rename(data.c_str(), folder.c_str()) == 0;
        if (!made) error = "cannot keep the cluster template";
        std::error_code ignored;
        std::filesystem::remove_all(work, ignored);
      }
    }
  }
  flock(lock, LOCK_UN);
  close(lock);
  return made;
}

// Owns the shared server; static destruction at process exit runs the destructor that stops it.
std::unique_ptr<PostgresServer>& instance() {
  static std::unique_ptr<PostgresServer> server;
  return server;
}

}  // namespace

bool PostgresServer::installed() { return access((std::string(kBin) + "initdb").c_str(), X_OK) == 0; }

const std::string& PostgresServer::why() { return failure(); }

// Tried once per process: after a failed start, later calls return null and why() keeps the
// reason.
PostgresServer* PostgresServer::shared() {
  static bool tried = false;
  if (!tried) {
    tried = true;
    std::unique_ptr<PostgresServer> server(new PostgresServer());
    std::string error;
    if (server->start(error)) {
      instance() = std::move(server);
    } else {
      failure() = error;
    }
  }
  return instance().get();
}

bool PostgresServer::start(std::string& error) {
  // Recorded so the destructor can tell a forked child apart from the process that owns the
  // server.
  owner_ = getpid();
  if (!installed()) {
    error = "PostgreSQL is not installed (Debian package postgresql)";
    return false;
  }
  if (geteuid() == 0) {
    const passwd* account = getpwnam("postgres");
    if (!account) {
      error = "no postgres user to run the server as";
      return false;
    }
    // The server runs as postgres and writes its socket into this folder.
    if (chown(folder_.path().c_str(), account->pw_uid, account->pw_gid) != 0) {
      error = "cannot give the server folder to postgres";
      return false;
    }
  }
  // Makes the folder readable and searchable by all, so clients running as another user than the
  // server can reach the socket.
  chmod(folder_.path().c_str(), 0755);
  // initdb runs once per machine: its cluster is kept as a template that
  // every test process copies (ctest runs each test as its own process).
  std::string templateFolder;
  if (!clusterTemplate(templateFolder, error)) return false;
  const std::string data = folder_.file("data");
  // cp -a keeps the ownership and permissions of the data folder, which the server checks at
  // start.
  if (waitFor(launch({"/bin/cp", "-a", templateFolder, data}, folder_.file("copy.log")), 120) != 0) {
    error = "cannot copy the cluster template; see " + folder_.file("copy.log");
    return false;
  }
  port_ = freePort();
  // Empty listen_addresses means no TCP listener; the port only names the socket file in the
  // folder. Durability settings are off for speed.
  pid_ = launch({std::string(kBin) + "postgres", "-D", data, "-k", folder_.path(), "-p", std::to_string(port_), "-c",
                 "listen_addresses=", "-c", "fsync=off", "-c", "full_page_writes=off", "-c",
                 "synchronous_commit=off", "-c", "max_connections=60", "-c", "shared_buffers=32MB"},
                folder_.file("server.log"));
  const std::string admin = connectionString("postgres");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Polls every 50 ms, giving up after 60 seconds or as soon as the server process has exited.
  while (PQping(admin.c_str()) != PQPING_OK) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_ || std::chrono::steady_clock::now() > deadline) {
      error = "the server did not start; see " + folder_.file("server.log");
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

PostgresServer::~PostgresServer() {
  // A forked test child that exits must not stop its parent's server.
  if (pid_ <= 0 || getpid() != owner_) return;
  // SIGQUIT is PostgreSQL's immediate shutdown; the server is then reaped, with a kill after 20
  // seconds.
  kill(pid_, SIGQUIT);
  if (waitFor(pid_, 20) == -1) kill(pid_, SIGKILL);
}

std::string PostgresServer::connectionString(const std::string& name) const {
  // host is the socket folder, so libpq connects over the Unix socket.
  return "host=" + folder_.path() + " port=" + std::to_string(port_) + " dbname=" + name + " user=postgres";
}

bool PostgresServer::run(const std::string& name, const std::string& sql) const {
  PGconn* connection = PQconnectdb(connectionString(name).c_str());
  // A failed connection must still be released with PQfinish, which happens below in either case.
  bool ok = PQstatus(connection) == CONNECTION_OK;
  if (ok) {
    PGresult* result = PQexec(connection, sql.c_str());
    // Both command and row results count as success, so a SELECT passes too.
    ok = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
    PQclear(result);
  }
  PQfinish(connection);
  return ok;
}

std::string PostgresServer::freshDatabase() {
  // The pid makes names unique across processes and the counter makes them unique within one, e.g.
  // test_4242_3 for the third database of pid 4242.
  const std::string name = "test_" + std::to_string(getpid()) + "_" + std::to_string(++databases_);
  // template0 gives a pristine database that is unaffected by anything added to template1.
  return run("postgres", "CREATE DATABASE " + name + " TEMPLATE template0") ? connectionString(name) : std::string();
}
