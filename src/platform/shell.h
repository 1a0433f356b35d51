// Running hook command lines through the system shell, and quoting a path for it.
#pragma once

#include <string>
#include <string_view>

// Runs `commandLine` through /bin/sh -c with the tool's standard streams and working
// directory, and waits for it. True only when the shell ran and the command exited with 0.
bool runShellCommand(const std::string& commandLine);

// `text` in double quotes with a backslash before every $ ` " and \, so that the shell hands
// it over as one argument, literally.
std::string quoteShellArgument(std::string_view text);
