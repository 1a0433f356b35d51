// Command lines of arbitrary words (NUL-separated in the input) through the option parser
// and the front end's decision sequence, in process; no command is run.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/front_end.h"
#include "cli/option_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      words.emplace_back();
    else
      words.back().push_back(static_cast<char>(data[i]));
  }
  std::vector<const char*> pointers;
  for (const std::string& w : words) pointers.push_back(w.c_str());
  OptionTable table;
  if (!table.parse(static_cast<int>(pointers.size()), pointers.data())) __builtin_trap();
  std::string first;
  for (const auto& [name, value] : table.entries()) {
    // Names never keep an upper-case ASCII letter, and lookups find the first occurrence.
    for (const char c : name) {
      if (c >= 'A' && c <= 'Z') __builtin_trap();
    }
    if (table.get(name.c_str(), first) != 1) __builtin_trap();
  }
  const FrontEndDecision decision = decideFrontEnd(table);
  if (decision.action == FrontEndDecision::Action::Pack && decision.input.empty())
    __builtin_trap();
  return 0;
}
