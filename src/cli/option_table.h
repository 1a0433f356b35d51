// The option table: the command line parsed once into an ordered multi-map from option name
// to value, and the fixed set of option names the tool recognises. Commands read it only.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

// Orders names by their bytes taken as unsigned values; a proper prefix sorts first.
struct OptionNameLess {
  bool operator()(const std::string& a, const std::string& b) const {
    return std::string_view(a).compare(b) < 0;
  }
};

class OptionTable {
 public:
  // Fills the table from `count` argument words (the program name excluded); an absent word
  // is skipped. Empties the table first. False when `words` is absent; otherwise true exactly
  // when the table holds an entry afterwards.
  bool parse(int count, const char* const* words);

  // 1 and the value of the first occurrence of `name` in `out`; 0 with `out` untouched when
  // there is none.
  int get(const char* name, std::string& out) const;
  bool has(const char* name) const;

  // Entries in table order: by name, equal names in command-line order.
  const std::multimap<std::string, std::string, OptionNameLess>& entries() const {
    return entries_;
  }

 private:
  std::multimap<std::string, std::string, OptionNameLess> entries_;
};

// The seventeen recognised option names; `help` is not one of them.
std::set<std::string> knownOptionNames();

// True when `word` begins with '-' and an ASCII letter (C-locale letter class).
bool isOptionWord(const char* word);
