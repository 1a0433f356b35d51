// The usage text: the banner and the description of the three commands, the tool's only
// built-in help.
#pragma once

#include <string_view>

// The whole usage text, one row per line, each line ending in a line feed.
std::string_view usageText();

// Writes the usage text to stdout, flushing after every line. Returns 1, the exit status.
int printUsage();
