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

const char* zarvBinary() { return ZARV_BINARY; }

namespace {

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

[[noreturn]] void execChild(const ZarvRun& run, int in, int out, int err,
                            std::vector<char*>& argv, std::vector<char*>& envp) {
  ::dup2(in, 0);
  ::dup2(out, 1);
  ::dup2(err, 2);
  if (!run.workingDirectory.empty() && ::chdir(run.workingDirectory.c_str()) != 0) _exit(126);
  if (run.fileSizeLimit > 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {run.fileSizeLimit, run.fileSizeLimit};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ::execve(zarvBinary(), argv.data(), envp.data());
  _exit(127);
}

// Feeds stdin and drains stdout and stderr together, so that no pipe fills up and blocks.
void pumpStreams(int in, int out, int err, const std::string& input, ZarvResult& result) {
  std::size_t written = 0;
  if (input.empty()) {
    ::close(in);
    in = -1;
  }
  char buffer[65536];
  while (out >= 0 || err >= 0 || in >= 0) {
    pollfd fds[3] = {{out, POLLIN, 0}, {err, POLLIN, 0}, {in, POLLOUT, 0}};
    if (::poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int k = 0; k < 2; ++k) {
      int& fd = k == 0 ? out : err;
      if (fd < 0 || fds[k].revents == 0) continue;
      const ssize_t got = ::read(fd, buffer, sizeof buffer);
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
      if (put <= 0 || written == input.size()) {
        ::close(in);
        in = -1;
      }
    }
  }
}

}  // namespace

ZarvResult runZarv(const ZarvRun& run) {
  int inPipe[2], outPipe[2], errPipe[2];
  if (::pipe2(inPipe, O_CLOEXEC) != 0 || ::pipe2(outPipe, O_CLOEXEC) != 0 ||
      ::pipe2(errPipe, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");
  std::vector<std::string> argStrings{zarvBinary()};
  argStrings.insert(argStrings.end(), run.args.begin(), run.args.end());
  std::vector<char*> argv;
  for (std::string& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStrings = buildEnvironment(run.environment);
  std::vector<char*> envp;
  for (std::string& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);

  // A child killed while we write its stdin must not kill the test.
  ::signal(SIGPIPE, SIG_IGN);
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) execChild(run, inPipe[0], outPipe[1], errPipe[1], argv, envp);
  ::close(inPipe[0]);
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  ZarvResult result;
  pumpStreams(inPipe[1], outPipe[0], errPipe[0], run.input, result);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

ZarvResult runZarv(std::vector<std::string> args) {
  ZarvRun run;
  run.args = std::move(args);
  return runZarv(run);
}
