// Runs the built zarv as a separate process with given argument bytes, stdin bytes,
// environment and working directory, and captures its exit status and both streams.
// ZARV_WRAPPER in the test's environment runs every tool process under that program, e.g.
// "valgrind --vgdb=no --leak-check=full --log-socket=127.0.0.1:1500" with valgrind-listener:
// the fault tests limit the file size, which leaves no room for log files or vgdb's files.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct ZarvRun {
  std::vector<std::string> args;  // after the program name; any bytes but NUL
  std::string input;  // written to stdin, which is then closed
  std::string workingDirectory;  // empty: the test's own
  // Added to (or replacing) the test's environment; "NAME" alone removes NAME.
  std::vector<std::string> environment;
  // Limits the file size the child may write (bytes; 0 = unlimited), with SIGXFSZ ignored,
  // so that writes fail as on a full disk.
  unsigned long long fileSizeLimit = 0;
};

struct ZarvResult {
  int status = -1;  // the exit status; 128 + signal number when killed
  std::string out;
  std::string err;
};

ZarvResult runZarv(const ZarvRun& run);
// Shorthand: arguments only, empty stdin.
ZarvResult runZarv(std::vector<std::string> args);

// The tool started in the background with its standard streams on /dev/null, for tests that
// interrupt a run. Killed and reaped when destroyed if still running.
class BackgroundZarv {
 public:
  explicit BackgroundZarv(const ZarvRun& run);
  ~BackgroundZarv();
  BackgroundZarv(const BackgroundZarv&) = delete;
  BackgroundZarv& operator=(const BackgroundZarv&) = delete;

  // True until the process has ended (it is not reaped by asking).
  bool running() const;
  void kill(int signal);
  // Waits for the end; the exit status as ZarvResult::status gives it.
  int wait();

 private:
  int pid_ = -1;
};

// Path of the built tool.
const char* zarvBinary();
