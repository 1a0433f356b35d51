// The front end's decisions, run through the real binary: usage, warnings, input checks and
// the dispatch errors, with exact stdout, stderr and exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_zarv.h"
#include "support/temp_dir.h"

namespace {

// The usage text is whatever a run without arguments prints; the static keeps it to one run of the
// binary, and the other cases compare against it rather than a fixed copy.
std::string usage() {
  static const std::string text = runZarv(std::vector<std::string>{}).out;
  return text;
}

// The status -100 message when no -in is found; every case here still exits with status 1,
// whatever status the message prints.
const std::string kNoInput = "Error(-100) : no input. you should specify '-in <package>' option.\n";
const std::string kNoCommand =
    "Error(-100) : no command. you should specify '-pack' or '-unpack' or '-util'.\n";

// One run: usageOnStdout selects whether stdout must equal the usage text or be empty, while err
// and status must match exactly.
struct FrontEndCase {
  std::vector<std::string> args;
  bool usageOnStdout;
  std::string err;
  int status;
};

class FrontEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    makeDirectories(dir / "somedir");
    writeFile(dir / "somefile", "x");
  }
  ScopedTempDir dir;
};

TEST_F(FrontEndTest, DecisionSequenceOutcomes) {
  const std::string somedir = dir / "somedir";
  const std::string somefile = dir / "somefile";
  const std::string missing = dir / "missing";
  // Among the cases: -help and -HELP print usage even beside -pack; -in with no value or an empty
  // one adds a second period; a word without a leading dash, and --pack, warn as a bare '-';
  // warnings come out sorted, a repeated one twice; option names ignore letter case.
  const std::vector<FrontEndCase> cases = {
      {{}, true, "", 1},
      {{"-help"}, true, "", 1},
      {{"-zz", "-HELP", "-in", "x", "-pack"}, true, "", 1},
      {{"-pack"}, false, kNoInput, 1},
      {{"-pack", "mydir"}, false, kNoInput, 1},
      {{"-pack", "-in"}, false,
       "Error(-100) : no input. you should specify '-in <package>' option..\n", 1},
      {{"-pack", "-in", ""}, false,
       "Error(-100) : no input. you should specify '-in <package>' option..\n", 1},
      {{"x"}, false, "Warning : unknown command = -\n" + kNoInput, 1},
      {{"-in", "x"}, true, kNoCommand, 1},
      {{"-zz", "-aa", "-zz", "-in", "x"}, true,
       "Warning : unknown command = -aa\nWarning : unknown command = -zz\n"
       "Warning : unknown command = -zz\n" + kNoCommand,
       1},
      {{"-h", "-in", "x"}, true, "Warning : unknown command = -h\n" + kNoCommand, 1},
      {{"-hash=s512", "-in", "x"}, true,
       "Warning : unknown command = -hash=s512\n" + kNoCommand, 1},
      {{"-pack", "-in", somefile}, false,
       "Error(-100) : specified path is not directory.\n", 1},
      {{"-pack", "-in", missing}, false, "Error(-100) : specified path is not directory.\n", 1},
      {{"-unpack", "-in", somedir}, false,
       "Error(-100) : specified input path is directory.\n", 1},
      {{"-unpack", "-in", missing}, false,
       "Error(-100) : specified input path is not found.\n", 1},
      {{"-UNPACK", "-In", missing}, false,
       "Error(-100) : specified input path is not found.\n", 1},
      {{"-opt", "-in", missing}, false,
       "Error: hash calculate error\nError(-130) : Option Function error.\n", 1},
      {{"--pack", "-in", "x"}, true, "Warning : unknown command = -\n" + kNoCommand, 1},
  };
  for (const FrontEndCase& c : cases) {
    std::string shown;
    // Quoting each word keeps an empty argument visible in the failure message.
    for (const std::string& a : c.args) shown += "'" + a + "' ";
    const ZarvResult r = runZarv(c.args);
    EXPECT_EQ(r.out, c.usageOnStdout ? usage() : "") << shown;
    EXPECT_EQ(r.err, c.err) << shown;
    EXPECT_EQ(r.status, c.status) << shown;
  }
}

// The command switches are ranked -pack, then -unpack, then -opt; which one ran is told apart by
// the input check it fails.
TEST_F(FrontEndTest, PackWinsOverUnpackAndOpt) {
  // A file input: pack's directory test fails first, so pack was chosen.
  const ZarvResult r = runZarv({"-opt", "-unpack", "-pack", "-in", dir / "somefile"});
  EXPECT_EQ(r.err, "Error(-100) : specified path is not directory.\n");
  // Without -pack, unpack's own directory test shows it was preferred to -opt.
  const ZarvResult u = runZarv({"-opt", "-unpack", "-in", dir / "somedir"});
  EXPECT_EQ(u.err, "Error(-100) : specified input path is directory.\n");
}

// Checks the usage text's shape: one hundred lines, each ending in a line feed, 22 of them empty,
// with a few rows pinned word for word.
TEST(UsageTest, HasOneHundredLinesWithFixedRows) {
  const std::string text = usage();
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  // After the loop, start sits just past the last line feed, so it equals the size only when
  // nothing follows that line feed.
  ASSERT_EQ(start, text.size()) << "text must end with a line feed";
  ASSERT_EQ(lines.size(), 100u);
  int empty = 0;
  for (const std::string& l : lines) empty += l.empty();
  EXPECT_EQ(empty, 22);
  EXPECT_EQ(lines[0], "Zarvex : Quillary (zarvtool) Beta5");
  EXPECT_NE(lines[1].find("Zarvex"), std::string::npos);
  EXPECT_EQ(lines[9], std::string(26, ' ') + "[default package name is \"<target-dir>.zip\"]");
  EXPECT_EQ(lines[17], "       sha1: SHA-1(20bytes). [not recommended]");
  EXPECT_EQ(lines[70], "      > zarv -unpack -check -in testdata.zip -out \"C:\\temp\\\"");
  EXPECT_EQ(lines[90], "       sha1: SHA-1(20bytes).");
  EXPECT_EQ(lines[98], "      > zarv -opt -hash s512 -hex -in tagert.file");
  EXPECT_EQ(lines[99], "");
}

TEST(FrontEndRobustnessTest, SurvivesHostileArgumentVectors) {
  std::vector<std::string> many;
  // Every third word, from the first, is -q; the others are the bytes FF FE, so no word is -in and
  // the run must end in the no-input error.
  for (int i = 0; i < 10000; ++i) many.push_back(i % 3 ? "\xFF\xFE" : "-q");
  const ZarvResult r = runZarv(many);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(kNoInput), std::string::npos);

  // Linux refuses a single argument word above 128 KiB; take the largest it passes.
  const ZarvResult big = runZarv({"-in", std::string(128 * 1024 - 1, 'a'), "-unpack"});
  EXPECT_EQ(big.status, 1);
  EXPECT_EQ(big.err, "Error(-100) : specified input path is not found.\n");

  // Three empty words give a single bare '-' warning before the no-input error.
  const ZarvResult empties = runZarv({"", "", ""});
  EXPECT_EQ(empties.err, "Warning : unknown command = -\n" + kNoInput);
}

}  // namespace
