// The pack command: a target directory becomes a package file.
#pragma once

#include <cstdint>
#include <string>

#include "cli/option_table.h"

// `targetPath` is normalized in place (a '/' appended unless it ends in a separator).
// Returns 0 or a negative status; prints its own progress and error lines.
std::int32_t runPackCommand(const OptionTable& options, std::string& targetPath,
                            const std::string& packagePath);
