/*
 * Tests OptionTable, which turns argv-style words into (name, value) entries kept sorted by name.
 * A word counts as an option when it starts with '-' and an ASCII letter. Its name is lower-cased
 * and opens an entry, and later non-option words are joined with spaces into that entry's value.
 * Words before any option go under the empty name. parse resets the table each time, get reads the
 * first entry with an exact name, and knownOptionNames lists the names the tool accepts.
 */
#include "cli/option_table.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// The pointers stay valid because words outlives the parse call, and the entries are copied out
// before the local table goes away.
Entries parse(const std::vector<std::string>& words) {
  std::vector<const char*> pointers;
  for (const std::string& w : words) pointers.push_back(w.c_str());
  OptionTable table;
  EXPECT_TRUE(table.parse(static_cast<int>(pointers.size()), pointers.data()));
  return Entries(table.entries().begin(), table.entries().end());
}

struct ParseCase {
  std::vector<std::string> words;
  Entries expected;
};

TEST(OptionTableTest, ParsesWordsIntoOrderedEntries) {
  // Names sort with duplicates in word order ("in" a before "in" b). "-5", "--pack", "-?" and the
  // non-ASCII "-é" are values, not options. A space is added only when the value already has text,
  // so "", "x" gives "x" while "x", "" gives "x ". An empty first word still creates the "" entry.
  const std::vector<ParseCase> cases = {
      {{"-PACK", "-IN", "Data"}, {{"in", "Data"}, {"pack", ""}}},
      {{"-pack", "mydir"}, {{"pack", "mydir"}}},
      {{"-in", "My", "Documents"}, {{"in", "My Documents"}}},
      {{"-in", "a", "-in", "b"}, {{"in", "a"}, {"in", "b"}}},
      {{"-zz", "-aa", "-zz"}, {{"aa", ""}, {"zz", ""}, {"zz", ""}}},
      {{"foo", "-pack"}, {{"", "foo"}, {"pack", ""}}},
      {{"-in", "-5"}, {{"in", "-5"}}},
      {{"-in", "-data"}, {{"data", ""}, {"in", ""}}},
      {{"-in", "", "x"}, {{"in", "x"}}},
      {{"-in", "x", ""}, {{"in", "x "}}},
      {{"-hash=s512"}, {{"hash=s512", ""}}},
      {{"--pack", "-?", "-", "-.", "-1"}, {{"", "--pack -? - -. -1"}}},
      {{"-\xC3\xA9", "-in", "x"}, {{"", "-\xC3\xA9"}, {"in", "x"}}},
      {{"", "-pack"}, {{"", ""}, {"pack", ""}}},
      {{"x"}, {{"", "x"}}},
      {{"-In", "A B"}, {{"in", "A B"}}},
  };
  for (const ParseCase& c : cases) {
    std::string shown;
    for (const std::string& w : c.words) shown += "'" + w + "' ";
    EXPECT_EQ(parse(c.words), c.expected) << "words: " << shown;
  }
}

TEST(OptionTableTest, ParseEmptiesTheTableAndRefusesAbsentWords) {
  OptionTable table;
  const char* first[] = {"-pack", "-in", "a"};
  ASSERT_TRUE(table.parse(3, first));
  // A null word array fails and still clears what the earlier parse stored.
  EXPECT_FALSE(table.parse(3, nullptr));
  EXPECT_TRUE(table.entries().empty());
  const char* second[] = {nullptr, "-opt"};
  // The absent first word is skipped, but the option word still closes an (empty) entry.
  EXPECT_TRUE(table.parse(2, second));
  EXPECT_EQ(table.entries().size(), 2u);
  EXPECT_TRUE(table.has("opt"));
}

TEST(OptionTableTest, GetReturnsFirstOccurrenceAndLeavesOutAloneWhenAbsent) {
  OptionTable table;
  const char* words[] = {"-in", "a", "-out", "-in", "b"};
  ASSERT_TRUE(table.parse(5, words));
  std::string value = "untouched";
  // get returns 1 and writes the first value found. "out" exists with an empty value, so it writes
  // "".
  EXPECT_EQ(table.get("in", value), 1);
  EXPECT_EQ(value, "a");
  value = "untouched";
  EXPECT_EQ(table.get("out", value), 1);
  EXPECT_EQ(value, "");
  value = "untouched";
  // Names must match exactly: "i" and "inx" do not find "in". A miss returns 0 and leaves value
  // alone.
  EXPECT_EQ(table.get("i", value), 0);
  EXPECT_EQ(table.get("inx", value), 0);
  EXPECT_EQ(value, "untouched");
  EXPECT_EQ(OptionTable().get("in", value), 0);
}

TEST(OptionTableTest, ParsesHugeCommandLines) {
  std::vector<std::string> words;
  // Words 0, 2, …, 9998 are values and 1, 3, …, 9999 are "-opt". That gives one "" entry plus 5000
  // "opt" entries, 5001 in all. The final 1 MiB word joins the last "opt" entry, which sorts last.
  for (int i = 0; i < 10000; ++i) words.push_back(i % 2 ? "-opt" : std::string(100, 'v'));
  words.push_back(std::string(1 << 20, 'x'));
  const Entries entries = parse(words);
  ASSERT_EQ(entries.size(), 5001u);
  EXPECT_EQ(entries.back().second.size(), std::size_t{1} << 20);
}

TEST(OptionTableTest, KnowsSeventeenNamesWithoutHelp) {
  const auto names = knownOptionNames();
  // "help" is handled apart from the seventeen names in the table.
  EXPECT_EQ(names.size(), 17u);
  EXPECT_EQ(names.count("help"), 0u);
  for (const char* n : {"in", "out", "utf8", "pack", "hash", "force", "list", "silent", "pre",
                        "post", "unpack", "info", "check", "nocheck", "verify", "opt", "hex"})
    EXPECT_EQ(names.count(n), 1u) << n;
}

}  // namespace
