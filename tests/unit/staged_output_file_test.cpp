/*
 * Tests StagedOutputFile, which stages written bytes in a sibling of the final path whose name
 * starts with the final name and a dot, and moves them to the final path on commit. Each test gets
 * a fresh ScopedTempDir from the fixture and inspects it through namesIn, so a stray staged file
 * shows up as an extra name. The calls run in the order create, then write, seek, position or
 * size, then commit. A file dropped without commit, or whose commit fails, must leave no staged
 * file behind.
 */
#include "platform/staged_output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

// Sorted so that comparisons do not depend on the order the system lists the directory.
std::vector<std::string> namesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class StagedOutputFileTest : public ::testing::Test {
 protected:
  std::string final() const { return tmp / "out.bin"; }
  bool put(StagedOutputFile& file, const std::string& bytes) {
    return file.write(bytes.data(), bytes.size());
  }
  ScopedTempDir tmp;
};

TEST_F(StagedOutputFileTest, NothingAppearsAtTheFinalPathBeforeTheCommit) {
  StagedOutputFile file;
  ASSERT_TRUE(file.create(final()));
  ASSERT_TRUE(put(file, "hello"));
  const std::vector<std::string> staged = namesIn(tmp.path());
  ASSERT_EQ(staged.size(), 1u);
  // rfind with a start of 0 is a starts-with test: the staged name begins with "out.bin.".
  EXPECT_EQ(staged[0].rfind("out.bin.", 0), 0u);
  EXPECT_FALSE(pathExists(final()));
  ASSERT_TRUE(file.commit());
  // Only the final name is left, so the staged file was moved into place rather than copied beside
  // it.
  EXPECT_EQ(namesIn(tmp.path()), std::vector<std::string>{"out.bin"});
  EXPECT_EQ(readFile(final()), "hello");
}

TEST_F(StagedOutputFileTest, RewritesEarlierBytesInTheBufferAndInTheFile) {
  // Past the buffer limit part of the data is in the file and part still in memory; a
  // rewrite that spans both must land in the right place.
  std::string expected(3 << 20, '\0');
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<char>(i * 7);
  StagedOutputFile file;
  ASSERT_TRUE(file.create(final()));
  ASSERT_TRUE(put(file, expected.substr(0, 10)));
  ASSERT_TRUE(file.seek(2));
  ASSERT_TRUE(put(file, "ab"));
  expected.replace(2, 2, "ab");
  ASSERT_TRUE(file.seek(10));
  // In pieces: the buffer is written out each time it passes 1 MiB, at 1,100,010 and at
  // 2,200,010; the rewrites below straddle both points.
  for (std::size_t at = 10; at < expected.size(); at += 100000)
    ASSERT_TRUE(put(file, expected.substr(at, 100000)));
  EXPECT_EQ(file.size(), expected.size());
  // 5 lies in the first part written out; 1,100,008 and 2,200,008 straddle the two flush points;
  // the last four bytes come after the last flush point.
  for (const std::size_t at :
       {std::size_t{5}, std::size_t{1100008}, std::size_t{2200008}, expected.size() - 4}) {
    ASSERT_TRUE(file.seek(at));
    ASSERT_TRUE(put(file, "WXYZ"));
    expected.replace(at, 4, "WXYZ");
    EXPECT_EQ(file.position(), at + 4);
  }
  // Seeking to exactly the current size is allowed and appends; one byte past the end is refused.
  ASSERT_TRUE(file.seek(expected.size()));
  ASSERT_TRUE(put(file, "tail"));
  expected += "tail";
  EXPECT_FALSE(file.seek(expected.size() + 1));
  ASSERT_TRUE(file.commit());
  EXPECT_EQ(readFile(final()), expected);
}

TEST_F(StagedOutputFileTest, NewFileGetsTheModeOfAnyNewFile) {
  const mode_t old = ::umask(022);
  StagedOutputFile file;
  // The umask is restored before any assertion, so a failing ASSERT cannot leave it changed for
  // later tests.
  const bool committed = file.create(final()) && put(file, "x") && file.commit();
  ::umask(old);
  ASSERT_TRUE(committed);
  struct stat st;
  ASSERT_EQ(::stat(final().c_str(), &st), 0);
  // With umask 022, 0666 & ~022 = 0644, the mode a plainly created file would get.
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(StagedOutputFileTest, DiscardedOrFailedFilesLeaveNothing) {
  {
    StagedOutputFile dropped;
    ASSERT_TRUE(dropped.create(final()));
    ASSERT_TRUE(put(dropped, "dropped"));
  }
  // Destroying the object without a commit removes its staged file.
  EXPECT_TRUE(namesIn(tmp.path()).empty());

  StagedOutputFile file;
  // Create fails when the parent directory does not exist, and the object can still be created
  // again afterwards.
  EXPECT_FALSE(file.create(tmp / "missing/out.bin"));
  ASSERT_TRUE(file.create(final()));
  ASSERT_TRUE(put(file, "x"));
  // This puts a non-empty directory at the final path, so moving the staged file there must fail.
  writeFile(final() + "/inside", "a directory stands at the final path");
  EXPECT_FALSE(file.commit());
  // The failed commit removed the staged file; only the directory remains.
  EXPECT_EQ(namesIn(tmp.path()), std::vector<std::string>{"out.bin"});
  // A second commit after a failed one also reports failure.
  EXPECT_FALSE(file.commit());
}

}  // namespace
