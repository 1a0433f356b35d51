// The program's entry: parses the command line, answers help, warns about unknown options,
// checks the input, starts one command and turns its status into the exit status.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/option_table.h"

// What the command line asks for, decided before anything is printed or run.
struct FrontEndDecision {
  enum class Action { ShowUsage, Fail, FailWithUsage, Pack, Unpack, Digest };
  Action action = Action::ShowUsage;
  std::vector<std::string> unknownOptions;  // warned about, in table order
  const char* error = nullptr;  // for Fail and FailWithUsage, with status -100
  std::string input;  // the `in` value
  std::string second;  // the package path (pack) or the `out` value (unpack)
};

// Walks the decision sequence over a parsed table; only classifies paths, prints nothing.
FrontEndDecision decideFrontEnd(const OptionTable& options);

// Runs the tool over `argc` words of `argv` (the program name first). Returns 0 or 1.
int runFrontEnd(int argc, const char* const* argv);

// "Warning : unknown command = -<name>" on stderr.
void reportUnknownOption(const char* name);

// "Error(<status>) : <message>" on stderr ("No Error Message." for an absent message).
// Returns 1, the exit status.
int reportError(const char* message, std::int32_t status);
