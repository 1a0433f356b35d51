/*
 * Runs the zarv binary as a child process for tests. runZarv forks; the child maps its standard
 * streams onto pipes and execs the tool, or a wrapper named in ZARV_WRAPPER. The parent pumps
 * stdin, stdout and stderr with poll until all three close, then reaps the child and maps its
 * status. BackgroundZarv starts a child on /dev/null and holds its pid until wait(), or until the
 * destructor kills and reaps it. ChildVectors builds the argument and environment arrays before
 * fork and keeps the strings they point into alive.
 */
#include "support/run_zarv.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>

extern char** environ;

#ifndef ZARV_BINARY
#define ZARV_BINARY "zarv"
#endif

// execve does not search PATH, and the child changes directory before exec, so a relative binary
// path resolves against the run's working directory.
const char* zarvBinary() { return ZARV_BINARY; }

namespace {

// Starts from the test's own environment keyed by name. A change "NAME=value" sets or replaces a
// variable, and a bare "NAME" removes it. The result is sorted by name.
std::vector<std::string> buildEnvironment(const std::vector<std::string>& changes) {
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry(*e);
    vars[entry.substr(0, entry.find('='))] = entry;
  }
  for (const std::string& change : changes) {
    const std::size_t eq = change.find('=');
    if (eq == std::string::npos)
      vars.erase(change);
    else
      vars[change.substr(0, eq)] = change;
  }
  std::vector<std::string> result;
  for (auto& [name, entry] : vars) result.push_back(entry);
  return result;
}

std::vector<std::string> splitWords(const std::string& text) {
  std::vector<std::string> words;
  std::size_t start = 0;
  // Runs of spaces count as one separator; when no space follows a word, end is npos, which also
  // ends the loop.
  while ((start = text.find_first_not_of(' ', start)) != std::string::npos) {
    const std::size_t end = text.find(' ', start);
    words.push_back(text.substr(start, end - start));
    start = end;
  }
  return words;
}

// The argument and environment vectors of one run, kept alive until the exec.
struct ChildVectors {
  explicit ChildVectors(const ZarvRun& run) {
    argStrings.push_back(zarvBinary());
    argStrings.insert(argStrings.end(), run.args.begin(), run.args.end());
    // The char* pointers point into argStrings, which is not changed afterwards, so they stay
    // valid while the object lives.
    for (std::string& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    envStrings = buildEnvironment(run.environment);
    for (std::string& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
  }
  std::vector<std::string> argStrings, envStrings;
  std::vector<char*> argv, envp;
};

[[noreturn]] void execChild(const ZarvRun& run, int in, int out, int err,
                            std::vector<char*>& argv, std::vector<char*>& envp) {
  ::dup2(in, 0);
  ::dup2(out, 1);
  ::dup2(err, 2);
  // 126 marks a failed chdir and 127 a failed exec, so a setup failure shows in the exit status.
  if (!run.workingDirectory.empty() && ::chdir(run.workingDirectory.c_str()) != 0) _exit(126);
  if (run.fileSizeLimit > 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {run.fileSizeLimit, run.fileSizeLimit};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // ZARV_WRAPPER runs the tool under another program (a memory checker), given as words
  // separated by spaces, looked up on PATH.
  const char* wrapper = std::getenv("ZARV_WRAPPER");
  if (wrapper != nullptr && *wrapper != '\0') {
    std::vector<std::string> words = splitWords(wrapper);
    std::vector<char*> wrapped;
    for (std::string& w : words) wrapped.push_back(w.data());
    // argv brings the binary path, the arguments and the terminating null, so the wrapper runs the
    // tool as its own command.
    wrapped.insert(wrapped.end(), argv.begin(), argv.end());
    ::execvpe(wrapped[0], wrapped.data(), envp.data());
  } else {
    ::execve(zarvBinary(), argv.data(), envp.data());
  }
  _exit(127);
}

// Feeds stdin and drains stdout and stderr together, so that no pipe fills up and blocks.
void pumpStreams(int in, int out, int err, const std::string& input, ZarvResult& result) {
  std::size_t written = 0;
  // With no input, stdin is closed at once so the child sees end of file.
  if (input.empty()) {
    ::close(in);
    in = -1;
  }
  char buffer[65536];
  while (out >= 0 || err >= 0 || in >= 0) {
    // poll ignores negative descriptors, so streams already closed drop out while the loop
    // continues until all three are -1.
    pollfd fds[3] = {{out, POLLIN, 0}, {err, POLLIN, 0}, {in, POLLOUT, 0}};
    if (::poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int k = 0; k < 2; ++k) {
      int& fd = k == 0 ? out : err;
      if (fd < 0 || fds[k].revents == 0) continue;
      const ssize_t got = ::read(fd, buffer, sizeof buffer);
      // End of file, or a read error, closes that stream.
      if (got <= 0) {
        ::close(fd);
        fd = -1;
      } else {
        (k == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(got));
      }
    }
    if (in >= 0 && fds[2].revents != 0) {
      const ssize_t put = ::write(in, input.data() + written, input.size() - written);
      if (put > 0) written += static_cast<std::size_t>(put);
      // A failed write, for example EPIPE once the child has closed stdin, ends the input early
      // instead of retrying.
      if (put <= 0 || written == input.size()) {
        ::close(in);
        in = -1;
      }
    }
  }
}

int waitForExit(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Follows the shell convention of 128 plus the signal number, so SIGKILL gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

ZarvResult runZarv(const ZarvRun& run) {
  int inPipe[2], outPipe[2], errPipe[2];
  // O_CLOEXEC drops the original pipe descriptors at exec, while the dup2 copies on 0, 1 and 2
  // survive, so end of file arrives once the child and the parent's unused ends are closed.
  if (::pipe2(inPipe, O_CLOEXEC) != 0 || ::pipe2(outPipe, O_CLOEXEC) != 0 ||
      ::pipe2(errPipe, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");
  ChildVectors vectors(run);

  // A child killed while we write its stdin must not kill the test.
  ::signal(SIGPIPE, SIG_IGN);
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) execChild(run, inPipe[0], outPipe[1], errPipe[1], vectors.argv, vectors.envp);
  ::close(inPipe[0]);
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  ZarvResult result;
  // Pumping before waiting keeps the child from blocking on a full pipe while the parent sits in
  // waitpid.
  pumpStreams(inPipe[1], outPipe[0], errPipe[0], run.input, result);
  result.status = waitForExit(pid);
  return result;
}

ZarvResult runZarv(std::vector<std::string> args) {
  ZarvRun run;
  run.args = std::move(args);
  return runZarv(run);
}

BackgroundZarv::BackgroundZarv(const ZarvRun& run) {
  ChildVectors vectors(run);
  // The child gets /dev/null for all three streams, so nothing it prints needs draining.
  const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null < 0) throw std::runtime_error("cannot open /dev/null");
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) execChild(run, null, null, null, vectors.argv, vectors.envp);
  ::close(null);
}

BackgroundZarv::~BackgroundZarv() {
  // A child that was never waited for is killed and reaped, so no zombie remains.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    waitForExit(pid_);
  }
}

bool BackgroundZarv::running() const {
  if (pid_ <= 0) return false;
  siginfo_t info{};
  // WNOWAIT leaves the ended child to wait(), which collects its status.
  return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == 0;
}

void BackgroundZarv::kill(int signal) {
  if (pid_ > 0) ::kill(pid_, signal);
}

int BackgroundZarv::wait() {
  const int status = pid_ > 0 ? waitForExit(pid_) : -1;
  // Clearing pid_ makes later kill() and destructor calls do nothing, so they never signal a
  // reused pid.
  pid_ = -1;
  return status;
}
