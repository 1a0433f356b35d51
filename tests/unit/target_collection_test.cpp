/*
 * Tests collectTargetFiles, which walks a target directory depth first and appends full paths to a
 * TargetList: every file, and optionally an item for each directory that holds no file of its own.
 * It returns the list's new total size. The tests also cover the path helpers
 * normalizedTargetPath, prefixLength and relativeName. expectedWalk is a separate reference walk
 * that the real walk is compared with in both modes, and relativeNames strips the target prefix so
 * that expectations can be written as short names. The fixture's target is "T/" inside a fresh
 * temporary directory.
 */
#include "pack/target_collection.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// An independent statement of the walk: depth first, each directory in the order the
// system enumerates it, a directory item after the subtree of a directory without files.
void expectedWalk(const std::string& dir, bool includeDirectories, TargetList& out) {
  // Becomes true when any entry that is not a directory is seen, which decides whether this
  // directory gets its own item.
  bool hasOwnFile = false;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    // dir must already end in '/', since the name is appended to it directly.
    const std::string full = dir + entry.path().filename().string();
    // is_directory follows symbolic links, so a link to a directory is walked as one.
    if (fs::is_directory(entry.path())) {
      expectedWalk(full + "/", includeDirectories, out);
    } else {
      out.push_back(full);
      hasOwnFile = true;
    }
  }
  // Comes after the loop, so a directory's item follows its whole subtree. This also applies to
  // the root, which appears as "" in relative names.
  if (!hasOwnFile && includeDirectories) out.push_back(dir);
}

TargetList collect(const std::string& dir, bool includeDirectories) {
  TargetList list;
  const std::int32_t count = collectTargetFiles(dir.c_str(), list, includeDirectories);
  // The list starts empty here, so the returned total must equal its size.
  EXPECT_EQ(count, static_cast<std::int32_t>(list.size()));
  return list;
}

std::vector<std::string> relativeNames(const TargetList& list, const std::string& target) {
  std::vector<std::string> names;
  for (const std::string& full : list) names.push_back(relativeName(full, prefixLength(target)));
  return names;
}

TEST(TargetPathTest, NormalizedPathPrefixAndRelativeNames) {
  struct Case {
    std::string typed, normalized;
  };
  // A '/' is appended only when the text does not already end in one. Doubled slashes are kept,
  // and a backslash counts as an ordinary character, so "dir\\" becomes "dir\\/".
  const std::vector<Case> cases = {
      {"testdata", "testdata/"},
      {"testdata/", "testdata/"},
      {"data//", "data//"},
      {"/", "/"},
      {"C:\\work\\docs", "C:\\work\\docs/"},
      {"dir\\", "dir\\/"},
      {".", "./"},
  };
  for (const Case& c : cases) {
    const std::string normalized = normalizedTargetPath(c.typed);
    EXPECT_EQ(normalized, c.normalized) << "typed: " << c.typed;
    // In every case the prefix length is the whole normalized text.
    EXPECT_EQ(prefixLength(normalized), static_cast<std::int32_t>(c.normalized.size()))
        << "typed: " << c.typed;
  }
  EXPECT_EQ(relativeName("C:\\work\\docs/sub/a.txt", prefixLength("C:\\work\\docs/")), "sub/a.txt");
  // A path equal to the prefix yields an empty name.
  EXPECT_EQ(relativeName("T/", prefixLength("T/")), "");
  EXPECT_EQ(relativeName("T/e/", 2), "e/");
  // A path shorter than the prefix (1 character against 2) also yields an empty name.
  EXPECT_EQ(relativeName("T", 2), "");
}

class CollectionTest : public ::testing::Test {
 protected:
  // Ends with '/', so it is already in normalized form.
  std::string target() const { return tmp.path() + "/T/"; }
  ScopedTempDir tmp;
};

TEST_F(CollectionTest, WalksDepthFirstInEnumerationOrder) {
  writeFile(target() + "a.txt", "a");
  writeFile(target() + "sub/b.txt", "b");
  writeFile(target() + "sub/deeper/c.txt", "c");
  makeDirectories(target() + "e");
  makeDirectories(target() + "x/y/z");
  writeFile(target() + "META-INF/Index.xml", "<Index/>");
  writeFile(target() + "META-INF/Manifest.xml", "<Manifest/>");
  writeFile(target() + ".profile", "hidden");
  // The full order is compared in both modes, with and without directory items.
  for (const bool withDirectories : {false, true}) {
    TargetList expected;
    expectedWalk(target(), withDirectories, expected);
    EXPECT_EQ(collect(target(), withDirectories), expected) << "dirs: " << withDirectories;
  }
  const TargetList files = collect(target(), false);
  // The six files are a.txt, sub/b.txt, sub/deeper/c.txt, the two META-INF files and .profile, so
  // hidden names are included.
  EXPECT_EQ(files.size(), 6u);
  EXPECT_NE(std::find(files.begin(), files.end(), target() + ".profile"), files.end());
  // Only directories without a file of their own get an item; "x/y/z/" and "x/y/" and "x/"
  // all qualify, innermost first, each after its subtree.
  const TargetList all = collect(target(), true);
  const std::vector<std::string> names = relativeNames(all, target());
  for (const char* name : {"e/", "x/y/z/", "x/y/", "x/"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  // Each of these directories holds a file of its own; the root holds a.txt, so "" is absent as
  // well.
  for (const char* name : {"sub/", "META-INF/", "", "sub/deeper/"})
    EXPECT_EQ(std::find(names.begin(), names.end(), name), names.end()) << name;
  // Returns iterators, so EXPECT_LT compares positions in the list.
  const auto at = [&](const char* n) { return std::find(names.begin(), names.end(), n); };
  EXPECT_LT(at("x/y/z/"), at("x/y/"));
  EXPECT_LT(at("x/y/"), at("x/"));
}

TEST_F(CollectionTest, DirectoryHoldingOnlyADirectoryComesAfterItsFiles) {
  writeFile(target() + "a/b/c.txt", "c");
  EXPECT_EQ(relativeNames(collect(target(), true), target()),
            (std::vector<std::string>{"a/b/c.txt", "a/", ""}));
  EXPECT_EQ(relativeNames(collect(target(), false), target()),
            (std::vector<std::string>{"a/b/c.txt"}));
}

TEST_F(CollectionTest, EmptyTargetAndAbsentArguments) {
  makeDirectories(target());
  EXPECT_EQ(collect(target(), true), TargetList{target()});
  EXPECT_TRUE(collect(target(), false).empty());
  TargetList list{"kept"};
  // For a null, empty or missing path the list is left untouched, and the return value is its
  // unchanged size of 1.
  EXPECT_EQ(collectTargetFiles(nullptr, list, true), 1);
  EXPECT_EQ(collectTargetFiles("", list, true), 1);
  EXPECT_EQ(collectTargetFiles((tmp.path() + "/missing").c_str(), list, true), 1);
  EXPECT_EQ(list, TargetList{"kept"});
}

TEST_F(CollectionTest, AppendsToEntriesAlreadyThereAndCountsThem) {
  writeFile(target() + "one", "1");
  writeFile(target() + "two", "2");
  TargetList list{"p", "q", "r"};
  // The count includes the three entries already present (3 + 2 = 5), and the new entries are
  // appended after them.
  EXPECT_EQ(collectTargetFiles(target().c_str(), list, false), 5);
  EXPECT_EQ(list[0], "p");
  EXPECT_EQ(list.size(), 5u);
}

TEST_F(CollectionTest, JoinsWithSlashBelowATargetTypedWithoutOne) {
  writeFile(target() + "sub/x.txt", "x");
  const std::string typed = tmp.path() + "/T";
  // A target typed without a trailing slash still gets one between it and the names below it.
  EXPECT_EQ(collect(typed, false), TargetList{typed + "/sub/x.txt"});
  // A backslash is part of a name here: a directory called "w\" is walked as "w\/...".
  writeFile(tmp.path() + "/w\\/f", "f");
  EXPECT_EQ(collect(tmp.path() + "/w\\", false), TargetList{tmp.path() + "/w\\/f"});
}

TEST_F(CollectionTest, FollowsLinksButNotBackIntoTheWalkPath) {
  writeFile(target() + "d/f.txt", "f");
  writeFile(tmp.path() + "/outside/o.txt", "o");
  // "d/up" and "self" both resolve to T itself, which is already on the walk path, so neither is
  // walked again.
  ASSERT_EQ(::symlink("..", (target() + "d/up").c_str()), 0);
  ASSERT_EQ(::symlink(".", (target() + "self").c_str()), 0);
  ASSERT_EQ(::symlink("../outside", (target() + "out").c_str()), 0);
  ASSERT_EQ(::symlink("d/f.txt", (target() + "filelink").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere", (target() + "dangling").c_str()), 0);
  ASSERT_EQ(::symlink("loop2", (target() + "loop1").c_str()), 0);
  ASSERT_EQ(::symlink("loop1", (target() + "loop2").c_str()), 0);
  // The dangling link and the two links that point at each other yield nothing, not even file
  // items. No directory gets an item, because each holds a file.
  std::vector<std::string> names = relativeNames(collect(target(), true), target());
  // Sorted because enumeration order is not fixed.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"d/f.txt", "filelink", "out/o.txt"}));
}

TEST_F(CollectionTest, WalksATreeTwoHundredLevelsDeep) {
  std::string deep = target();
  for (int level = 0; level < 200; ++level) deep += "d/";
  writeFile(deep + "leaf", "x");
  EXPECT_EQ(collect(target(), false), TargetList{deep + "leaf"});
  // Every ancestor of the leaf's directory holds no file of its own, innermost first.
  TargetList expected{deep + "leaf"};
  // Each step strips one "d/": the names go from 199 levels down to target() itself, which gives
  // 200 directory items, innermost first.
  for (std::string dir = deep.substr(0, deep.size() - 2); dir.size() >= target().size();
       dir.resize(dir.size() - 2))
    expected.push_back(dir);
  EXPECT_EQ(collect(target(), true), expected);
}

}  // namespace
