#include "digest/digest_command.h"

#include "platform/console.h"

// Placeholder until the digest engine lands.
std::int32_t runDigestCommand(const OptionTable&, const std::string&) {
  reportLine("Error: hash calculate error");
  return -130;
}
