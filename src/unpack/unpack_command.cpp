#include "unpack/unpack_command.h"

// Placeholder until the package reader lands.
std::int32_t runUnpackCommand(const OptionTable&, const std::string&, const std::string&) {
  return -1;
}
