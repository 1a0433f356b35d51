// Faults of the machine in the middle of a run: the disk fills up while the package, its
// documents or an extracted file are written, the package's directory refuses new files, and
// the process is killed while it packs. Each failure is reported with exit status 1, the
// package path holds the old package or nothing (never part of one), and an ordinary failure
// leaves no temporary file behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/unpack_fixture.h"

namespace {

// Bytes that Deflate cannot shrink, from a fixed seed.
void writeNoise(const std::string& path, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::uint64_t state = 0x9E3779B97F4A7C15u;
  std::vector<char> block(1 << 16);
  for (std::size_t written = 0; written < size; written += block.size()) {
    for (char& c : block) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      c = static_cast<char>(state >> 56);
    }
    out.write(block.data(), static_cast<std::streamsize>(std::min(block.size(), size - written)));
  }
}

std::string packFailed(int status) {
  return "Error(" + std::to_string(status) + ") : Pack Function error.\n";
}

const std::string kPackProgress =
    "Target from: t/\n\nCreate META-INF/Index.xml\nCreate META-INF/Manifest.xml\n\n"
    "Pack to: \"t.zip\"\n";

class FaultInjectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFile(dir / "t/a.txt", "small\n");
    writeNoise(dir / "t/big.bin", 1 << 20);
  }

  ZarvResult run(const std::vector<std::string>& args, unsigned long long fileSizeLimit = 0) {
    ZarvRun r;
    r.args = args;
    r.workingDirectory = dir.path();
    r.fileSizeLimit = fileSizeLimit;
    return runZarv(r);
  }

  ScopedTempDir dir;
};

TEST_F(FaultInjectionTest, AFullDiskWhilePackingLeavesNoPackageAndNoTemporaryFile) {
  struct Case {
    unsigned long long limit;
    std::string progress;
    std::string error;
    std::vector<std::string> documents;  // what stays in the target's META-INF
  };
  const Case cases[] = {
      {40, "Target from: t/\n\nCreate META-INF/Index.xml\n",
       "Error: cannot create META-INF/Index.xml\n", {}},
      {300, "Target from: t/\n\nCreate META-INF/Index.xml\nCreate META-INF/Manifest.xml\n",
       "Error: cannot create META-INF/Manifest.xml\n", {"Index.xml"}},
      {64 << 10, kPackProgress, "Error: cannot save package(zip) file\n",
       {"Index.xml", "Manifest.xml"}},
  };
  for (const Case& c : cases) {
    for (const bool oldPackage : {false, true}) {
      const std::string what = std::to_string(c.limit) + (oldPackage ? " over old" : "");
      if (oldPackage) writeFile(dir / "t.zip", "an old package");
      const ZarvResult r = run({"-pack", "-in", "t", "-force"}, c.limit);
      EXPECT_EQ(r.out, c.progress) << what;
      EXPECT_EQ(r.err, c.error + packFailed(-111)) << what;
      EXPECT_EQ(r.status, 1) << what;
      // The confirmed overwrite removed the old package before the fault.
      EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"t"}) << what;
      EXPECT_EQ(namesIn(dir / "t/META-INF"), c.documents) << what;
    }
  }
}

TEST_F(FaultInjectionTest, AFullDiskWhileExtractingRemovesThePartialFile) {
  ASSERT_EQ(run({"-pack", "-in", "t", "-silent"}).status, 0);
  for (const bool nocheck : {false, true}) {
    std::vector<std::string> args = {"-unpack", "-in", "t.zip", "-force", "-list"};
    if (nocheck) args.push_back("-nocheck");
    const std::string option = nocheck ? "-nocheck" : "checked";
    const ZarvResult r = run(args, 64 << 10);
    const std::size_t big = r.out.find("Extract to: \"t/\"\n");
    ASSERT_NE(big, std::string::npos) << option;
    EXPECT_EQ(r.err, "Error: cannot save target file\n" + unpackFailed(-152)) << option;
    EXPECT_EQ(r.status, 1) << option;
    // Entries before the fault stay; the one that did not fit is gone, and nothing after it
    // was written.
    const std::string extracted = r.out.substr(big);
    ASSERT_EQ(extracted.substr(extracted.size() - 10), "  big.bin\n") << option;
    EXPECT_FALSE(pathExists(dir / "t/big.bin")) << option;
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"t", "t.zip"})) << option;
    for (const std::string name : {"a.txt", "META-INF/Index.xml", "META-INF/Manifest.xml"}) {
      const bool listedBefore = extracted.find("  " + name + "\n") != std::string::npos;
      EXPECT_EQ(pathExists(dir / ("t/" + name)), listedBefore) << option << name;
    }
  }
}

TEST_F(FaultInjectionTest, AReadOnlyPackageDirectoryLeavesNothing) {
  if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
  makeDirectories(dir / "out");
  ASSERT_EQ(::chmod((dir / "out").c_str(), 0555), 0);
  const ZarvResult r = run({"-pack", "-in", "t", "-out", "out/t.zip", "-force"});
  EXPECT_EQ(r.err, "Error: cannot save package(zip) file\n" + packFailed(-111));
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(namesIn(dir / "out").empty());
}

TEST_F(FaultInjectionTest, KilledWhilePackingLeavesNoPartialPackage) {
  // Big enough that compressing it takes far longer than noticing the temporary file.
  writeNoise(dir / "t/big.bin", 96 << 20);
  const std::string old = "an old package";
  writeFile(dir / "t.zip", old);
  ZarvRun r;
  r.args = {"-pack", "-in", "t", "-force", "-silent"};
  r.workingDirectory = dir.path();
  BackgroundZarv packing(r);
  // libzip writes the archive into "t.zip.XXXXXX" beside the package and renames it at the
  // end; kill the run once that file has started to grow.
  std::string temporary;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  while (temporary.empty() && packing.running() && std::chrono::steady_clock::now() < deadline) {
    for (const std::string& name : namesIn(dir.path())) {
      struct stat st;
      if (name.rfind("t.zip.", 0) == 0 && ::stat((dir / name).c_str(), &st) == 0 && st.st_size > 0)
        temporary = name;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_FALSE(temporary.empty()) << "the pack ended before it was caught writing";
  packing.kill(SIGKILL);
  EXPECT_EQ(packing.wait(), 128 + SIGKILL);

  // The package path never holds a partial archive: the confirmed overwrite removed the old
  // package, and the new one would only have been renamed into place once complete.
  EXPECT_TRUE(!pathExists(dir / "t.zip") || readFile(dir / "t.zip") == old);
  // Nothing can remove the temporary file of a killed process; it is all that is left, and
  // it does not stand in the way of the next run.
  EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"t", temporary}));
  ASSERT_EQ(run({"-pack", "-in", "t", "-force", "-silent"}).status, 0);
  const ZarvResult check = run({"-unpack", "-in", "t.zip", "-check", "-silent"});
  EXPECT_EQ(check.err, "");
  EXPECT_EQ(check.status, 0);
}

}  // namespace
