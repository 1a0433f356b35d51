// The digest utility command: prints one file's digest in Base64 or hex.
#pragma once

#include <cstdint>
#include <string>

#include "cli/option_table.h"

// 0 on success, -100 for an unknown algorithm word, -130 when no digest could be computed.
std::int32_t runDigestCommand(const OptionTable& options, const std::string& path);
