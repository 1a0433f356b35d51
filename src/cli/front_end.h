// The program's entry: parses the command line, answers help, warns about unknown options,
// checks the input, starts one command and turns its status into the exit status.
#pragma once

#include <cstdint>

// Runs the tool over `argc` words of `argv` (the program name first). Returns 0 or 1.
int runFrontEnd(int argc, const char* const* argv);

// "Warning : unknown command = -<name>" on stderr.
void reportUnknownOption(const char* name);

// "Error(<status>) : <message>" on stderr ("No Error Message." for an absent message).
// Returns 1, the exit status.
int reportError(const char* message, std::int32_t status);
