#include "pack/pack_command.h"

// Placeholder until the package writer lands.
std::int32_t runPackCommand(const OptionTable&, std::string&, const std::string&) { return -1; }
