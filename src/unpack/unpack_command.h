// The unpack command: a package is shown, checked against its Manifest and extracted.
#pragma once

#include <cstdint>
#include <string>

#include "cli/option_table.h"

// `outValue` is the `out` option's value, empty when absent. Returns 0 or a negative status;
// prints its own progress and error lines.
std::int32_t runUnpackCommand(const OptionTable& options, const std::string& packagePath,
                              const std::string& outValue);
