// The digest utility command through the real binary: the printed digest for every algorithm
// word and the hex switch, and the error lines, with the front end's closing line and status.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/run_zarv.h"
#include "support/temp_dir.h"

namespace {

const std::string kCalculateError =
    "Error: hash calculate error\nError(-130) : Option Function error.\n";

std::string unknownAlgorithm(const std::string& shown) {
  return "Error: unknown hash algorithm '" + shown + "'.\nError(-100) : Option Function error.\n";
}

struct DigestCase {
  std::vector<std::string> options;  // after "-opt -in FILE"
  std::string out;
  std::string err;
  int status;
};

class DigestCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFile(dir / "abc.txt", "abc");
    writeFile(dir / "empty.txt", "");
    makeDirectories(dir / "folder");
  }

  void expectOutcomes(const std::string& file, const std::vector<DigestCase>& cases,
                      const std::vector<std::string>& environment = {}) {
    for (const DigestCase& c : cases) {
      ZarvRun run;
      run.args = {"-opt", "-in", dir / file};
      run.args.insert(run.args.end(), c.options.begin(), c.options.end());
      run.environment = environment;
      std::string shown = file;
      for (const std::string& o : c.options) shown += " '" + o + "'";
      const ZarvResult r = runZarv(run);
      EXPECT_EQ(r.out, c.out) << shown;
      EXPECT_EQ(r.err, c.err) << shown;
      EXPECT_EQ(r.status, c.status) << shown;
    }
  }

  ScopedTempDir dir;
};

TEST_F(DigestCommandTest, PrintsTheDigestOfEachAlgorithmWord) {
  const std::string sha256 = "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=\n";
  const std::string sha512Hex =
      "DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A2192992A274FC1A836BA3C2"
      "3A3FEEBBD454D4423643CE80E2A9AC94FA54CA49F\n";
  expectOutcomes(
      "abc.txt",
      {
          {{}, sha256, "", 0},
          {{"-hash"}, sha256, "", 0},
          {{"-hash", "s256"}, sha256, "", 0},
          {{"-hash", "sha1"}, "qZk+NkcGgWq6PiVxeFDCbJzQ2J0=\n", "", 0},
          {{"-hash", "s384"},
           "ywB1P0WjXou1oD1pmsZQBycsMqsO3tFjGotgWkP/W+2AhgcroefMI1i67KE0yCWn\n",
           "",
           0},
          {{"-hash", "s512"},
           "3a81oZNherrMQXNJriBBMRLm+k6JqX6iCp7u5ktV05ohkpkqJ0/BqDa6PCOj/uu9RU1EI2Q86A4qm"
           "slPpUyknw==\n",
           "",
           0},
          {{"-hex"}, "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD\n", "", 0},
          {{"-hex", "no", "-hash", "s512"}, sha512Hex, "", 0},
          {{"-HASH", "sha1", "-Hex"}, "A9993E364706816ABA3E25717850C26C9CD0D89D\n", "", 0},
          {{"-hash", "s512", "-hash", "sha1", "-hex"}, sha512Hex, "", 0},
      });
}

TEST_F(DigestCommandTest, EmptyFileGivesTheDigestOfTheEmptyMessage) {
  expectOutcomes(
      "empty.txt",
      {
          {{}, "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=\n", "", 0},
          {{"-hash", "sha1", "-hex"}, "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709\n", "", 0},
          {{"-hash", "s384"},
           "OLBgp1GsljhM2TJ+sbHjaiH9txEUvgdDTAzHv2P24donTt6/529l+9Ua0vFImLlb\n",
           "",
           0},
      });
}

TEST_F(DigestCommandTest, RefusesWordsOutsideTheTableAsTyped) {
  expectOutcomes("abc.txt", {
                                {{"-hash", "SHA1"}, "", unknownAlgorithm("SHA1"), 1},
                                {{"-hash", "S256", "-hex"}, "", unknownAlgorithm("S256"), 1},
                                {{"-hash", "s224"}, "", unknownAlgorithm("s224"), 1},
                                {{"-hash", "sha256"}, "", unknownAlgorithm("sha256"), 1},
                                {{"-hash", "s256", "x"}, "", unknownAlgorithm("s256 x"), 1},
                            });
  // The word is refused before the file is looked at.
  expectOutcomes("missing", {{{"-hash", "md5"}, "", unknownAlgorithm("md5"), 1}});
}

TEST_F(DigestCommandTest, FailsWithoutADigestForMissingFilesAndDirectories) {
  expectOutcomes("missing", {{{}, "", kCalculateError, 1}, {{"-hex"}, "", kCalculateError, 1}});
  expectOutcomes("folder", {{{"-hash", "s512"}, "", kCalculateError, 1}});
  // A file that opens but fails to read gives no digest of the bytes read so far.
  ZarvRun run;
  run.args = {"-opt", "-in", "/proc/self/mem"};
  const ZarvResult r = runZarv(run);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, kCalculateError);
  EXPECT_EQ(r.status, 1);
}

TEST_F(DigestCommandTest, Utf8SwitchConvertsTheQuotedWord) {
  // Under a plain ASCII locale the local encoding is taken to be UTF-8: valid UTF-8 passes
  // either way, a stray byte is replaced only when printing UTF-8.
  const std::vector<std::string> cLocale = {"LC_ALL=C"};
  expectOutcomes("abc.txt",
                 {
                     {{"-hash", "caf\xC3\xA9"}, "", unknownAlgorithm("caf\xC3\xA9"), 1},
                     {{"-hash", "caf\xC3\xA9", "-utf8"}, "", unknownAlgorithm("caf\xC3\xA9"), 1},
                     {{"-hash", "caf\xE9"}, "", unknownAlgorithm("caf\xE9"), 1},
                     {{"-hash", "caf\xE9", "-utf8"}, "", unknownAlgorithm("caf\xEF\xBF\xBD"), 1},
                 },
                 cLocale);
}

TEST_F(DigestCommandTest, Utf8SwitchConvertsFromANarrowLocale) {
  const std::string locales = dir / "locales";
  makeDirectories(locales);
  const std::string build =
      "localedef -i en_US -f ISO-8859-1 " + locales + "/en_US.ISO-8859-1 >/dev/null 2>&1";
  if (std::system(build.c_str()) != 0) GTEST_SKIP() << "cannot build an ISO-8859-1 locale";
  // glibc keeps its parsed copy of LOCPATH for good; the leak checker of the
  // sanitizer build must not count it against the tool.
  writeFile(dir / "lsan.supp", "leak:__argz_add_sep\n");
  const std::vector<std::string> latin1 = {
      "LOCPATH=" + locales, "LC_ALL=en_US.ISO-8859-1",
      "LSAN_OPTIONS=print_suppressions=0:suppressions=" + dir / "lsan.supp"};
  expectOutcomes("abc.txt",
                 {
                     {{"-hash", "caf\xE9"}, "", unknownAlgorithm("caf\xE9"), 1},
                     {{"-hash", "caf\xE9", "-utf8"}, "", unknownAlgorithm("caf\xC3\xA9"), 1},
                 },
                 latin1);
}

}  // namespace
