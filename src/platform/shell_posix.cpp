/*
 * Starts commands through /bin/sh and quotes text so that the shell passes it on as one literal
 * word.
 */
#include <errno.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "platform/shell.h"

extern char** environ;

bool runShellCommand(const std::string& commandLine) {
  // The hook may write to the same streams; what we printed must come first.
  std::fflush(stdout);
  std::fflush(stderr);
  const char* argv[] = {"sh", "-c", commandLine.c_str(), nullptr};
  pid_t pid = 0;
  if (::posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
    return false;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  // A child ended by a signal is not WIFEXITED, so it counts as a failure like any nonzero exit.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string quoteShellArgument(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted.push_back('"');
  for (const char c : text) {
    // Inside double quotes only these four characters stay special, so a"b becomes "a\"b".
    if (c == '$' || c == '`' || c == '"' || c == '\\') quoted.push_back('\\');
    quoted.push_back(c);
  }
  quoted.push_back('"');
  return quoted;
}
