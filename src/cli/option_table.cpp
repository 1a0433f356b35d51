/*
 * Splits argument words into entries: a '-' followed by a letter opens an entry, and later
 * non-option words join its value. Names are lower-cased and kept in a multimap, so get and has
 * see each name's first occurrence.
 */
#include "cli/option_table.h"

namespace {

bool isAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string optionNameOf(const char* word) {
  // Drops the '-' and lower-cases ASCII letters only: "-IN" becomes "in".
  std::string name(word + 1);
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

}  // namespace

bool isOptionWord(const char* word) {
  // "-5" and "-" are values, because the second character must be a letter.
  return word[0] == '-' && isAsciiLetter(static_cast<unsigned char>(word[1]));
}

bool OptionTable::parse(int count, const char* const* words) {
  entries_.clear();
  if (words == nullptr) return false;
  std::string name;
  std::string value;
  for (int i = 0; i < count; ++i) {
    const char* word = words[i];
    if (word == nullptr) continue;
    if (isOptionWord(word)) {
      // The words before the first option word (if any) form an entry with the empty name.
      if (i > 0) entries_.emplace(std::move(name), std::move(value));
      name = optionNameOf(word);
      value.clear();
    } else if (value.empty()) {
      value = word;
    } else {
      value.push_back(' ');
      value.append(word);
    }
  }
  // multimap places an equal key after the ones already there: command-line order is kept.
  entries_.emplace(std::move(name), std::move(value));
  // The final emplace always adds an entry, so this is true whenever `words` is present.
  return !entries_.empty();
}

int OptionTable::get(const char* name, std::string& out) const {
  // lower_bound lands on the first of equal names, and the multimap keeps those in insertion
  // order.
  const auto found = entries_.lower_bound(name);
  if (found == entries_.end() || found->first != name) return 0;
  out = found->second;
  return 1;
}

bool OptionTable::has(const char* name) const {
  std::string ignored;
  return get(name, ignored) == 1;
}

std::set<std::string> knownOptionNames() {
  return {"in",   "out",    "utf8", "pack",  "hash",    "force",  "list", "silent", "pre",
          "post", "unpack", "info", "check", "nocheck", "verify", "opt",  "hex"};
}
