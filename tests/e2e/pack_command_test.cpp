// The pack command's progress lines, prompt, hooks and every status it can produce, run
// through the real binary with exact stdout, stderr and exit status.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "e2e/pack_fixture.h"
#include "support/zip_inspection.h"

namespace {

// Builds the closing stderr line for a failed pack; for example failureLine(-101) gives
// "Error(-101) : Pack Function error.\n", and the tests append it after any specific error
// message.
std::string failureLine(int status) {
  return "Error(" + std::to_string(status) + ") : Pack Function error.\n";
}

// The prompt has no newline of its own, so whatever the binary prints next, either the document
// lines or "Canceled.\n", follows it directly in the expected stdout.
const std::string kPrompt = "Do you want to overwrite 'testdata.zip' [yes/no] : ";

// Without -list or -silent, stdout has exactly the start line, the document lines and the pack-to
// line, and unzip's integrity test must accept the archive.
TEST_F(PackTest, SuccessfulRunPrintsTheProgressLines) {
  const ZarvResult r = pack({"-in", "testdata"});
  EXPECT_EQ(r.out, kStartLine + kDocumentLines + kPackToLine);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(unzipTestPasses(at("testdata.zip")));
}

// The expected listing is built from the archive's own entries in stored order, so this checks
// that -list prints names in the order they were written; the fixture target packs to five
// entries.
TEST_F(PackTest, ListPrintsEachEntryNameAfterThePackLine) {
  const ZarvResult r = pack({"-list", "-in", "testdata"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<InspectedEntry> entries;
  ASSERT_TRUE(inspectZip(at("testdata.zip"), entries));
  std::string names;
  for (const InspectedEntry& e : entries) names += "  " + e.name + "\n";
  EXPECT_EQ(r.out, kStartLine + kDocumentLines + kPackToLine + names);
  EXPECT_EQ(entries.size(), 5u);
}

// -silent suppresses the document, pack and list lines even when -list is given; -force is passed
// because the first run leaves testdata.zip behind, and the second run would otherwise stop at the
// prompt.
TEST_F(PackTest, SilentPrintsOnlyTheStartLine) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-silent", "-in", "testdata", "-force"},
        std::vector<std::string>{"-silent", "-list", "-in", "testdata", "-force"}}) {
    const ZarvResult r = pack(args);
    EXPECT_EQ(r.out, kStartLine);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
  }
}

// Each of these names is refused, whatever its case or spelling, with status -100 before any
// META-INF folder or package is created.
TEST_F(PackTest, UnknownHashNameEndsAfterTheStartLine) {
  for (const std::string name : {"SHA1", "sha256", "s224", "md5"}) {
    const ZarvResult r = pack({"-hash", name, "-in", "testdata"});
    EXPECT_EQ(r.out, kStartLine) << name;
    EXPECT_EQ(r.err, "Error: unknown hash algorithm '" + name + "'.\n" + failureLine(-100)) << name;
    EXPECT_EQ(r.status, 1) << name;
  }
  EXPECT_FALSE(pathExists(target("META-INF")));
  EXPECT_FALSE(pathExists(at("testdata.zip")));
}

// Only an answer of exactly "yes", with or without a trailing newline, replaces the package; "y",
// upper case, an empty line, end of input and a trailing space all cancel.
TEST_F(PackTest, OverwritePromptAcceptsOnlyYes) {
  struct Case {
    std::string input;
    bool replaced;
  };
  const std::vector<Case> cases = {
      {"yes\n", true}, {"yes", true}, {"y\n", false},  {"YES\n", false},
      {"\n", false},   {"", false},   {"no\n", false}, {"yes \n", false},
  };
  // The old package is rewritten for each case because an accepted answer replaces it.
  for (const Case& c : cases) {
    writeFile(at("testdata.zip"), "old package");
    const ZarvResult r = pack({"-in", "testdata"}, c.input);
    if (c.replaced) {
      EXPECT_EQ(r.out, kStartLine + kPrompt + kDocumentLines + kPackToLine) << c.input;
      EXPECT_EQ(r.err, "") << c.input;
      EXPECT_EQ(r.status, 0) << c.input;
      EXPECT_TRUE(unzipTestPasses(at("testdata.zip"))) << c.input;
    } else {
      // A cancel prints "Canceled." on stdout and -101 on stderr, and leaves the old package's
      // bytes unchanged.
      EXPECT_EQ(r.out, kStartLine + kPrompt + "Canceled.\n") << c.input;
      EXPECT_EQ(r.err, failureLine(-101)) << c.input;
      EXPECT_EQ(r.status, 1) << c.input;
      EXPECT_EQ(readFile(at("testdata.zip")), "old package") << c.input;
    }
  }
}

// The second run has no -force and empty input, which shows that -silent does not suppress the
// prompt and that end of input counts as no.
TEST_F(PackTest, ForceReplacesWithoutAskingAndSilentStillAsks) {
  writeFile(at("testdata.zip"), "old package");
  ZarvResult r = pack({"-force", "-in", "testdata"});
  EXPECT_EQ(r.out, kStartLine + kDocumentLines + kPackToLine);
  EXPECT_TRUE(unzipTestPasses(at("testdata.zip")));

  r = pack({"-silent", "-in", "testdata"});
  EXPECT_EQ(r.out, kStartLine + kPrompt + "Canceled.\n");
  EXPECT_EQ(r.status, 1);
}

TEST_F(PackTest, PackageLinkToARegularFileIsReplaced) {
  writeFile(at("old.zip"), "old");
  ASSERT_EQ(::symlink("old.zip", at("link.zip").c_str()), 0);
  const ZarvResult r = pack({"-force", "-silent", "-in", "testdata", "-out", "link.zip"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(unzipTestPasses(at("link.zip")));
  EXPECT_EQ(readFile(at("old.zip")), "old");
}

// A directory, a FIFO and a bound Unix socket at the output path are each refused with -113;
// stdout ends at the start line even though "yes" is supplied and -force is given.
TEST_F(PackTest, PackagePathThatIsNoRegularFileIsRefusedBeforeAsking) {
  makeDirectories(at("dir.zip"));
  ASSERT_EQ(::mkfifo(at("fifo.zip").c_str(), 0644), 0);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = at("socket.zip");
  // The address is zero-initialised and copy() adds no terminator, so the path must be strictly
  // shorter than sun_path to stay null-terminated.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  for (const std::string name : {"dir.zip", "fifo.zip", "socket.zip"}) {
    const ZarvResult r = pack({"-force", "-in", "testdata", "-out", name}, "yes\n");
    EXPECT_EQ(r.out, kStartLine) << name;
    EXPECT_EQ(r.err, "Error: cannot open output file '" + name + "'.\n" + failureLine(-113))
        << name;
    EXPECT_EQ(r.status, 1) << name;
    // The refused path is left in place, and the absence of META-INF afterwards shows the check
    // runs before any document is made.
    EXPECT_TRUE(pathExists(at(name))) << name;
  }
  ::close(fd);
  EXPECT_FALSE(pathExists(target("META-INF")));
}

// A regular file named META-INF stops the run with -100 before any document line is printed, and
// the file's content is not touched.
TEST_F(PackTest, MetaInfThatIsAFileEndsTheRun) {
  writeFile(target("META-INF"), "not a folder");
  const ZarvResult r = pack({"-in", "testdata"});
  EXPECT_EQ(r.out, kStartLine);
  EXPECT_EQ(r.err, "Error: META-INF is not directory\n" + failureLine(-100));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(readFile(target("META-INF")), "not a folder");
}

// Here only the generic failure line appears, with no specific message, and the run stops before
// the Manifest or the package exists.
TEST_F(PackTest, IndexThatIsADirectoryEndsTheRunWithoutAMessage) {
  makeDirectories(target("META-INF/Index.xml"));
  const ZarvResult r = pack({"-in", "testdata"});
  EXPECT_EQ(r.out, kStartLine);
  EXPECT_EQ(r.err, failureLine(-100));
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(pathExists(target("META-INF/Manifest.xml")));
  EXPECT_FALSE(pathExists(at("testdata.zip")));
}

TEST_F(PackTest, DocumentsThatCannotBeCreated) {
  // A META-INF link that leads nowhere can be neither used nor created.
  ASSERT_EQ(::symlink("nowhere/META-INF", target("META-INF").c_str()), 0);
  ZarvResult r = pack({"-in", "testdata"});
  // The "Create META-INF/Index.xml" line is printed before the creation attempt, so it appears
  // even though creation fails with -111.
  EXPECT_EQ(r.out, kStartLine + "\nCreate META-INF/Index.xml\n");
  EXPECT_EQ(r.err, "Error: cannot create META-INF/Index.xml\n" + failureLine(-111));
  EXPECT_EQ(r.status, 1);

  // Removing the dangling link lets the Index step succeed, so the full document lines print; the
  // directory at Manifest.xml then fails the Manifest step with -111.
  ASSERT_EQ(::unlink(target("META-INF").c_str()), 0);
  makeDirectories(target("META-INF/Manifest.xml"));
  r = pack({"-in", "testdata"});
  EXPECT_EQ(r.out, kStartLine + kDocumentLines);
  EXPECT_EQ(r.err, "Error: cannot create META-INF/Manifest.xml\n" + failureLine(-111));
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(pathExists(at("testdata.zip")));
}

// Index.xml and Manifest.xml are regenerated, while any other file in META-INF, such as
// Signature.xml, is kept as it was.
TEST_F(PackTest, OldDocumentsAreReplacedAndOtherMetaInfFilesKept) {
  writeFile(target("META-INF/Index.xml"), "old index");
  writeFile(target("META-INF/Manifest.xml"), "old manifest");
  writeFile(target("META-INF/Signature.xml"), "old signature");
  const ZarvResult r = pack({"-in", "testdata"});
  EXPECT_EQ(r.out, kStartLine + kDocumentLines + kPackToLine);
  EXPECT_NE(readFile(target("META-INF/Index.xml")), "old index");
  EXPECT_NE(readFile(target("META-INF/Manifest.xml")), "old manifest");
  EXPECT_EQ(readFile(target("META-INF/Signature.xml")), "old signature");
}

// The pre hook is shown as run through sh with the target path in double quotes, and its log
// records one argument, testdata/ with its trailing slash.
TEST_F(PackTest, PreExecHookGetsTheQuotedTargetPath) {
  const std::string hook = recorder("pre.sh");
  const ZarvResult r = pack({"-pre", hook, "-in", "testdata"});
  EXPECT_EQ(r.out, kStartLine + "Pre Execute: 'sh pre.sh \"testdata/\"'\n\n" + kDocumentLines +
                       kPackToLine);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(readFile(at("pre.sh.log")), "1\n[testdata/]");
}

// When the hook has already written Index.xml, the run prints no Index creation lines, keeps the
// hook's bytes and packs them unchanged; only the Manifest line follows.
TEST_F(PackTest, PreExecHookThatWritesTheIndexReplacesTheIndexLines) {
  const std::string hook =
      recorder("pre.sh", "printf '<Index>mine</Index>' > \"$1META-INF/Index.xml\"");
  const ZarvResult r = pack({"-pre", hook, "-in", "testdata"});
  EXPECT_EQ(r.out, kStartLine +
                       "Pre Execute: 'sh pre.sh \"testdata/\"'\n\n"
                       "\nCreate META-INF/Manifest.xml\n" +
                       kPackToLine);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(readFile(target("META-INF/Index.xml")), "<Index>mine</Index>");
  std::vector<InspectedEntry> entries;
  ASSERT_TRUE(inspectZip(at("testdata.zip"), entries));
  bool packed = false;
  for (const InspectedEntry& e : entries)
    packed = packed || (e.name == "META-INF/Index.xml" && e.data == "<Index>mine</Index>");
  EXPECT_TRUE(packed);
}

// A non-zero exit, a kill by signal and a missing command all end with -121; the hook's output
// line and error are checked after the prompt is answered.
TEST_F(PackTest, FailingPreExecHookEndsTheRunAfterTheFolderIsReady) {
  struct Case {
    std::string hook, shownLine;
  };
  const std::vector<Case> cases = {
      {recorder("fail.sh", "exit 1"), "sh fail.sh \"testdata/\""},
      {recorder("killed.sh", "kill -9 $$"), "sh killed.sh \"testdata/\""},
      {"./no-such-hook", "./no-such-hook \"testdata/\""},
  };
  for (const Case& c : cases) {
    writeFile(at("testdata.zip"), "old package");
    writeFile(target("META-INF/Index.xml"), "old index");
    const ZarvResult r = pack({"-pre", c.hook, "-in", "testdata"}, "yes\n");
    // A hook that does not end in .sh is shown as given, without the sh prefix.
    EXPECT_EQ(r.out, kStartLine + kPrompt + "Pre Execute: '" + c.shownLine + "'\n") << c.hook;
    // The shell may report the failure itself first.
    EXPECT_TRUE(
        r.err.ends_with("\nError: pre-exec '" + c.hook + "' execute error\n" + failureLine(-121)) ||
        r.err == "Error: pre-exec '" + c.hook + "' execute error\n" + failureLine(-121))
        << c.hook << ": " << r.err;
    EXPECT_EQ(r.status, 1) << c.hook;
    // After a failed pre hook, neither the confirmed old package nor the old Index remains.
    EXPECT_FALSE(pathExists(at("testdata.zip"))) << c.hook;
    EXPECT_FALSE(pathExists(target("META-INF/Index.xml"))) << c.hook;
    EXPECT_FALSE(pathExists(target("META-INF/Manifest.xml"))) << c.hook;
  }
}

// The post hook gets the target and the Manifest path. Because Signature.xml is written by the
// hook, its appearing in the zip but not in the Manifest shows that the Manifest is finished
// before the hook runs and the archive is built after it.
TEST_F(PackTest, PostExecHookGetsTargetAndManifestPaths) {
  const std::string hook = recorder("post.sh", "echo signed > \"${1}META-INF/Signature.xml\"");
  const ZarvResult r = pack({"-post", hook, "-in", "testdata"});
  EXPECT_EQ(r.out, kStartLine + kDocumentLines +
                       "\nPost Execute: 'sh post.sh \"testdata/\" "
                       "\"testdata/META-INF/Manifest.xml\"'\n" +
                       kPackToLine);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(readFile(at("post.sh.log")), "2\n[testdata/][testdata/META-INF/Manifest.xml]");
  // The signature is packed but not listed in the Manifest it signs.
  std::vector<InspectedEntry> entries;
  ASSERT_TRUE(inspectZip(at("testdata.zip"), entries));
  std::vector<std::string> names;
  for (const InspectedEntry& e : entries) names.push_back(e.name);
  EXPECT_NE(std::find(names.begin(), names.end(), "META-INF/Signature.xml"), names.end());
  EXPECT_EQ(readFile(target("META-INF/Manifest.xml")).find("Signature.xml"), std::string::npos);
}

// A post hook exiting 3 gives -123; the message names only "sh post.sh" and ends with a period.
// Both documents stay on disk, but no package is written.
TEST_F(PackTest, FailingPostExecHookLeavesTheDocumentsAndNoPackage) {
  const std::string hook = recorder("post.sh", "exit 3");
  const ZarvResult r = pack({"-post", hook, "-in", "testdata"});
  EXPECT_EQ(r.out, kStartLine + kDocumentLines +
                       "\nPost Execute: 'sh post.sh \"testdata/\" "
                       "\"testdata/META-INF/Manifest.xml\"'\n");
  EXPECT_EQ(r.err, "Error: post-exec 'sh post.sh' execute error.\n" + failureLine(-123));
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(pathExists(target("META-INF/Index.xml")));
  EXPECT_TRUE(pathExists(target("META-INF/Manifest.xml")));
  EXPECT_FALSE(pathExists(at("testdata.zip")));
}

// The name contains spaces, both quote kinds, $, a backtick, a backslash, a dash word and a
// newline; the logs must match it byte for byte, so no shell expansion or splitting may touch it.
TEST_F(PackTest, HooksReceiveAnyTargetPathLiterally) {
  const std::string odd = "we ird \"q\" 'a' $HOME `id` \\ -x\n";
  writeFile(at(odd + "/f"), "f");
  const std::string pre = recorder("pre.sh");
  const std::string post = recorder("post.sh");
  const ZarvResult r = pack({"-silent", "-pre", pre, "-post", post, "-in", odd});
  EXPECT_EQ(r.out, "Target from: " + odd + "/\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(readFile(at("pre.sh.log")), "1\n[" + odd + "/]");
  EXPECT_EQ(readFile(at("post.sh.log")), "2\n[" + odd + "/][" + odd + "/META-INF/Manifest.xml]");
  EXPECT_TRUE(unzipTestPasses(at(odd + ".zip")));
}

// A FIFO in the target makes the Manifest step fail with -110 before Manifest.xml or the package
// exists.
TEST_F(PackTest, UnopenableFileFailsTheManifest) {
  ASSERT_EQ(::mkfifo(target("sub/fifo").c_str(), 0644), 0);
  const ZarvResult r = pack({"-in", "testdata"});
  EXPECT_EQ(r.out, kStartLine + kDocumentLines);
  EXPECT_EQ(r.err, "Error: cannot make Manifest info\n" + failureLine(-110));
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(pathExists(target("META-INF/Manifest.xml")));
  EXPECT_FALSE(pathExists(at("testdata.zip")));
}

// The hook runs with the target path appended, so it creates testdata/mem; the digest failure
// prints two messages and gives -130.
TEST_F(PackTest, UnreadableFileFailsTheDigest) {
  // The process's own memory file opens as a regular file but reading it from the start
  // fails.
  const std::string hook = "ln -s /proc/self/mem";
  const ZarvResult r = pack({"-silent", "-pre", hook, "-in", "testdata"});
  EXPECT_EQ(r.out, kStartLine);
  EXPECT_EQ(r.err,
            "Error: hash calculate error\nError: cannot make Manifest info\n" + failureLine(-130));
  EXPECT_EQ(r.status, 1);
}

// The post hook swaps a.txt for a FIFO after the Manifest is done, so the failure happens while
// storing. The trailing "true" absorbs the appended path arguments and keeps the hook's status
// zero.
TEST_F(PackTest, FileThatCannotBeOpenedWhenStoredFailsThePackage) {
  const std::string hook = "rm testdata/a.txt && mkfifo testdata/a.txt; true";
  const ZarvResult r = pack({"-list", "-post", hook, "-in", "testdata"});
  EXPECT_EQ(r.err, "Error: cannot open target file\n" + failureLine(-110));
  EXPECT_EQ(r.status, 1);
  // The failing entry's name is the last line before the error.
  EXPECT_EQ(r.out.substr(r.out.size() - 8), "  a.txt\n");
  EXPECT_FALSE(pathExists(at("testdata.zip")));
}

TEST_F(PackTest, TargetGoneBeforeTheSecondWalkLeavesNothingToPack) {
  // The "#" turns the appended quoted paths into a shell comment, so the hook runs exactly "rm -rf
  // testdata"; the second walk then fails with -112.
  const ZarvResult r = pack({"-silent", "-post", "rm -rf testdata #", "-in", "testdata"});
  EXPECT_EQ(r.out, kStartLine);
  EXPECT_EQ(r.err, "Error: cannot re-get target file\n" + failureLine(-112));
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(pathExists(at("testdata.zip")));
}

TEST_F(PackTest, TargetEmptiedByThePostExecHookGivesAnEmptyPackage) {
  // The same "#" trick leaves an empty target, and packing it still succeeds with status 0.
  const ZarvResult r = pack({"-silent", "-post", "rm -rf testdata/* #", "-in", "testdata"});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  std::vector<InspectedEntry> entries;
  EXPECT_TRUE(inspectZip(at("testdata.zip"), entries));
  EXPECT_TRUE(entries.empty());
  // Only the end record; unzip calls such an archive empty rather than valid.
  EXPECT_EQ(readFile(at("testdata.zip")).size(), 22u);
}

// A path with a missing parent and an empty -out are both refused with -111, and the missing
// parent directory is not created.
TEST_F(PackTest, PackagePathThatCannotBeCreated) {
  for (const std::string& out : {std::string("missing/p.zip"), std::string()}) {
    const ZarvResult r = pack({"-silent", "-in", "testdata", "-out", out});
    EXPECT_EQ(r.err, "Error: cannot create package(zip) file\n" + failureLine(-111)) << out;
    EXPECT_EQ(r.status, 1) << out;
  }
  EXPECT_FALSE(pathExists(at("missing")));
}

TEST_F(PackTest, RefusedRenameLeavesNoTemporaryFile) {
  // A directory that appears at the package path makes the final rename fail.
  const ZarvResult r =
      pack({"-silent", "-post", "mkdir -p p.zip/x #", "-in", "testdata", "-out", "p.zip"});
  EXPECT_EQ(r.err, "Error: cannot save package(zip) file\n" + failureLine(-111));
  EXPECT_EQ(r.status, 1);
  // Only p.zip and testdata remain in the working directory, so the temporary archive was removed
  // after the rename failed.
  EXPECT_EQ(directoryNames(at("")), (std::vector<std::string>{"p.zip", "testdata"}));
  EXPECT_EQ(directoryNames(at("p.zip")), std::vector<std::string>{"x"});
}

TEST_F(PackTest, FailedSaveLeavesNothingAtThePackagePath) {
  // A full disk: the package does not fit under the file size limit.
  std::string noise(1 << 20, '\0');
  // A linear congruential generator fills 1 MiB with pseudo-random high bytes, which Deflate
  // cannot shrink under the 256 KiB file size limit passed to pack.
  std::uint32_t state = 12345;
  for (char& c : noise) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
  writeFile(target("noise.bin"), noise);
  // The failure is checked both without and with a confirmed old package; in both cases the
  // working directory must end holding only testdata.
  for (const bool oldPackage : {false, true}) {
    if (oldPackage) writeFile(at("full.zip"), "old package");
    const ZarvResult r =
        pack({"-silent", "-force", "-in", "testdata", "-out", "full.zip"}, "", 256 * 1024);
    EXPECT_EQ(r.err, "Error: cannot save package(zip) file\n" + failureLine(-111));
    EXPECT_EQ(r.status, 1);
    // The confirmed old package is gone, and no temporary file is left.
    EXPECT_EQ(directoryNames(at("")), std::vector<std::string>{"testdata"});
  }
}

}  // namespace
