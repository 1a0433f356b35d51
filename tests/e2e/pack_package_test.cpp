// What a pack run leaves on disk, read back with independent tools: the entries of the
// package (python3's zipfile, unzip -t), the Manifest's digests (coreutils) and the Index.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "e2e/pack_fixture.h"
#include "support/zip_inspection.h"

namespace {

// One -hash setting, with the coreutils command whose output must equal each DigestValue and the
// Algorithm URI that each DigestMethod must carry.
struct HashCase {
  std::string option;  // value of -hash; empty: the option without a value
  std::string tool;
  std::string uri;
};

// The first case passes -hash with no value and expects SHA-256. The walk test also compares a run
// without any -hash against this case.
const std::vector<HashCase> kHashCases = {
    {"", "sha256sum", "http://www.w3.org/2001/04/xmlenc#sha256"},
    {"sha1", "sha1sum", "http://www.w3.org/2000/09/xmldsig#sha1"},
    {"s256", "sha256sum", "http://www.w3.org/2001/04/xmlenc#sha256"},
    {"s384", "sha384sum", "http://www.w3.org/2001/04/xmldsig-more#sha384"},
    {"s512", "sha512sum", "http://www.w3.org/2001/04/xmlenc#sha512"},
};

std::string localDosTime(std::time_t time) {
  std::tm parts{};
  ::localtime_r(&time, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
  // Rounds the seconds down to even, because a DOS time stores seconds in two-second steps:
  // 10:20:31 becomes 10:20:30. Index 18 is the last seconds digit of the fixed-width text, and the
  // tens digit is left unchanged.
  text[18] = static_cast<char>('0' + (text[18] - '0') / 2 * 2);
  return text;
}

// Drops only trailing newlines, as printed by the shell commands whose output is compared.
std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

class PackageTest : public PackTest {
 protected:
  // Packs quietly into testdata.zip and reads it back.
  std::vector<InspectedEntry> packAndInspect(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {"-silent", "-force", "-in", "testdata"};
    args.insert(args.end(), extra.begin(), extra.end());
    const ZarvResult r = pack(args);
    // These are EXPECT, not ASSERT, because gtest's ASSERT macros return from the function and
    // only work where it returns void. After a failure the caller still gets whatever entries were
    // read.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::vector<InspectedEntry> entries;
    EXPECT_TRUE(inspectZip(at("testdata.zip"), entries));
    EXPECT_TRUE(unzipTestPasses(at("testdata.zip")));
    return entries;
  }

  // Every Reference names a packaged file, in entry order, with the digest that `tool`
  // computes over the file on disk; only the Manifest itself and directories are left out.
  void expectManifestMatches(const std::vector<InspectedEntry>& entries, const HashCase& hash,
                             const std::string& targetDir = "testdata/") {
    const std::vector<ManifestReference> references =
        manifestReferences(readFile(at(targetDir + "META-INF/Manifest.xml")));
    std::vector<std::string> expectedNames;
    for (const InspectedEntry& e : entries) {
      if (e.name.back() != '/' && e.name != "META-INF/Manifest.xml")
        expectedNames.push_back(e.name);
    }
    // ASSERT stops here, before the loop indexes both vectors, when their sizes differ.
    ASSERT_EQ(references.size(), expectedNames.size()) << hash.tool;
    for (std::size_t i = 0; i < references.size(); ++i) {
      EXPECT_EQ(references[i].uri, expectedNames[i]) << hash.tool;
      EXPECT_EQ(references[i].method, hash.uri) << hash.tool;
      // The digest is recomputed from the file still on disk below targetDir. A test that removes
      // a packaged file therefore cannot use this check.
      EXPECT_EQ(references[i].digest,
                coreutilsDigestBase64(hash.tool, at(targetDir + expectedNames[i])))
          << hash.tool << " " << expectedNames[i];
    }
  }
};

TEST_F(PackageTest, EntriesFollowTheWalkWithTheirMethodsAttributesAndTimes) {
  writeFile(target(".hidden"), "h");
  writeFile(target("zero"), "");
  std::string noise(70000, '\0');
  std::uint32_t state = 99;
  // Pseudo-random bytes from the fixed seed 99, each one the high byte of a step of a linear
  // congruential sequence. Every run packs the same 70000 bytes.
  for (char& c : noise) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
  writeFile(target("noise.bin"), noise);
  writeFile(target("x/y/deep.txt"), std::string(10000, 'd'));
  makeDirectories(target("p/q"));
  // before and after bracket the run. The times are zero-padded and fixed width, so comparing them
  // as strings orders them the same as comparing them in time.
  const std::time_t before = std::time(nullptr);
  const ZarvResult r = pack({"-list", "-in", "testdata"});
  const std::time_t after = std::time(nullptr);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<InspectedEntry> entries;
  ASSERT_TRUE(inspectZip(at("testdata.zip"), entries));
  EXPECT_TRUE(unzipTestPasses(at("testdata.zip")));

  std::string listed;
  std::map<std::string, const InspectedEntry*> byName;
  for (const InspectedEntry& e : entries) {
    listed += "  " + e.name + "\n";
    byName[e.name] = &e;
    // A create system of 0, MS-DOS in the ZIP format, goes with the DOS attribute bits checked
    // below: 0x10 for a directory and 0x20 for an archive file.
    EXPECT_EQ(e.createSystem, 0) << e.name;
    EXPECT_GE(e.dosTime, localDosTime(before)) << e.name;
    EXPECT_LE(e.dosTime, localDosTime(after)) << e.name;
    if (e.name.back() == '/') {
      // Directories are stored as method 0 with no data. Files use deflate, method 8, whatever
      // their size, including the empty file zero.
      EXPECT_EQ(e.method, 0) << e.name;
      EXPECT_EQ(e.externalAttributes, 0x10u) << e.name;
      EXPECT_EQ(e.size, 0u) << e.name;
    } else {
      EXPECT_EQ(e.method, 8) << e.name;
      EXPECT_EQ(e.externalAttributes, 0x20u) << e.name;
      // sha256sum prints the hex digest, then a space and a name. cut keeps the 64 hex characters
      // and trimmed removes the newline.
      EXPECT_EQ(e.sha256, trimmed(captureCommand("sha256sum < " + shellQuoted(target(e.name)) +
                                                 " | cut -c1-64")))
          << e.name;
    }
  }
  // With -list the output ends with the Pack to line and then each entry name, two spaces in, in
  // package order.
  EXPECT_TRUE(r.out.ends_with(kPackToLine + listed)) << r.out;
  std::vector<std::string> names;
  // byName is a std::map, so the names come out in byte order: ".hidden" first, then the uppercase
  // META-INF names before "a.txt". "sub/" and "x/y/" are absent because each of them holds a file.
  for (const auto& [name, entry] : byName) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{
                       ".hidden", "META-INF/Index.xml", "META-INF/Manifest.xml", "a.txt", "empty/",
                       "noise.bin", "p/", "p/q/", "sub/b.txt", "x/", "x/y/deep.txt", "zero"}));
  const auto position = [&](const std::string& name) {
    return std::find_if(entries.begin(), entries.end(),
                        [&](const InspectedEntry& e) { return e.name == name; });
  };
  // A directory holding only directories comes after its subtree; one holding a file
  // has no entry of its own ("sub/", "x/y/").
  EXPECT_LT(position("p/q/"), position("p/"));
  EXPECT_LT(position("x/y/deep.txt"), position("x/"));
  // The run was given no -hash, so this checks that the default matches the first case's SHA-256.
  expectManifestMatches(entries, kHashCases[0]);
}

TEST_F(PackageTest, ManifestDigestsMatchCoreutilsForEveryHashOption) {
  writeFile(target("big.bin"), std::string(300000, 'z'));
  for (const HashCase& hash : kHashCases) {
    std::vector<std::string> extra = {"-hash"};
    // An empty option passes -hash alone. Each pass packs again into the same testdata.zip with
    // -force and reads the Manifest that this run just wrote.
    if (!hash.option.empty()) extra.push_back(hash.option);
    expectManifestMatches(packAndInspect(extra), hash);
  }
}

// True when `text` is a date like 2019-04-01T10:20:30+09:00.
bool isTimestamp(const std::string& text) {
  // 'd' takes a digit, '+' takes either sign of the offset, and every other character must match
  // exactly. "2019-04-01T10:20:30-05:00" fits; a trailing "Z" does not, because the length
  // differs.
  const std::string shape = "dddd-dd-ddTdd:dd:dd+dd:dd";
  if (text.size() != shape.size()) return false;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    const char c = text[i];
    const bool fits = shape[i] == 'd'   ? (c >= '0' && c <= '9')
                      : shape[i] == '+' ? (c == '+' || c == '-')
                                        : c == shape[i];
    if (!fits) return false;
  }
  return true;
}

TEST_F(PackageTest, IndexRecordsTitleDateUserAndHost) {
  packAndInspect();
  const std::string user = trimmed(captureCommand("id -un"));
  const std::string host = trimmed(captureCommand("uname -n"));
  const std::string index = readFile(target("META-INF/Index.xml"));
  const std::string head = "<Index><Title>testdata</Title><Date>";
  const std::string tail = "</Date><User>" + user + "</User><Host>" + host + "</Host></Index>";
  // Guarantees the date is at least one character long and keeps the subtraction in the substr
  // length from wrapping around.
  ASSERT_GT(index.size(), head.size() + tail.size()) << index;
  EXPECT_EQ(index.substr(0, head.size()), head);
  EXPECT_TRUE(index.ends_with(tail)) << index;
  EXPECT_TRUE(isTimestamp(index.substr(head.size(), index.size() - head.size() - tail.size())))
      << index;
}

TEST_F(PackageTest, OddNamesArePackedByteForByte) {
  // Names with shell metacharacters, a newline, a leading dash, XML specials, a backslash, a UTF-8
  // letter and a directory holding a quote and a dollar must each reach the package unchanged with
  // their content. The Manifest check then compares the URIs after entity decoding.
  const std::vector<std::string> names = {
      "with space.txt",  "quote\"s'.txt",       "dollar$HOME.txt", "back`tick`.txt",
      "new\nline.txt",   "-leading-dash",       "R&D <x>.txt",     "back\\slash.txt",
      "caf\xC3\xA9.txt", "dir \"$x\"/inner.txt"};
  for (const std::string& name : names) writeFile(target(name), "content of " + name);
  const std::vector<InspectedEntry> entries = packAndInspect();
  for (const std::string& name : names) {
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const InspectedEntry& e) { return e.name == name; });
    ASSERT_NE(found, entries.end()) << name;
    EXPECT_EQ(found->data, "content of " + name) << name;
  }
  expectManifestMatches(entries, kHashCases[0]);
}

TEST_F(PackageTest, NameThatIsNotUtf8KeepsItsBytesInTheEntryOnly) {
  const std::string name = "raw\xFF\xFE.bin";
  writeFile(target(name), "raw");
  ZarvResult r = pack({"-list", "-in", "testdata"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("  " + name + "\n"), std::string::npos);
  std::vector<InspectedEntry> entries;
  ASSERT_TRUE(inspectZip(at("testdata.zip"), entries));
  EXPECT_NE(std::find_if(entries.begin(), entries.end(),
                         [&](const InspectedEntry& e) { return e.name == name; }),
            entries.end());
  // A document is UTF-8: the bytes that are no character become U+FFFD there, and in
  // what is printed with the utf8 switch.
  const std::string replaced = "raw\xEF\xBF\xBD\xEF\xBF\xBD.bin";
  // Each of the two bytes 0xFF and 0xFE becomes the three bytes EF BF BD.
  EXPECT_NE(readFile(target("META-INF/Manifest.xml")).find("URI=\"" + replaced + "\""),
            std::string::npos);
  // -force is needed because testdata.zip now exists. With -utf8 the raw name must not appear
  // anywhere in the output.
  r = pack({"-list", "-utf8", "-force", "-in", "testdata"});
  EXPECT_NE(r.out.find("  " + replaced + "\n"), std::string::npos);
  EXPECT_EQ(r.out.find(name), std::string::npos);
}

TEST_F(PackageTest, PackageInsideTheTargetIsNeverPackedIntoItself) {
  // On the second pass self.zip is already inside the target from the first pass, so this also
  // checks that an existing package is left out of the walk.
  for (int run = 0; run < 2; ++run) {
    const ZarvResult r =
        pack({"-silent", "-force", "-in", "testdata", "-out", "testdata/self.zip"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<InspectedEntry> entries;
    ASSERT_TRUE(inspectZip(target("self.zip"), entries));
    for (const InspectedEntry& e : entries) EXPECT_EQ(e.name.find("self.zip"), std::string::npos);
  }
}

TEST_F(PackageTest, LinksAreFollowedButALoopIsWalkedOnce) {
  // sub/up points back at testdata itself, alias.txt points at a file and dangling points at
  // nothing.
  ASSERT_EQ(::symlink("..", target("sub/up").c_str()), 0);
  ASSERT_EQ(::symlink("a.txt", target("alias.txt").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere", target("dangling").c_str()), 0);
  std::vector<std::string> names;
  for (const InspectedEntry& e : packAndInspect()) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  // The loop through sub/up adds no entries and the file link is packed under its own name. The
  // dangling link is skipped without failing the run, since packAndInspect expects status 0.
  EXPECT_EQ(names, (std::vector<std::string>{"META-INF/Index.xml", "META-INF/Manifest.xml", "a.txt",
                                             "alias.txt", "empty/", "sub/b.txt"}));
}

TEST_F(PackageTest, FileRemovedAfterTheManifestIsMissingFromThePackageOnly) {
  // The trailing # makes the shell treat anything appended to the command after it as a comment,
  // so the hook only removes a.txt.
  const std::vector<InspectedEntry> entries = packAndInspect({"-post", "rm testdata/a.txt #"});
  for (const InspectedEntry& e : entries) EXPECT_NE(e.name, "a.txt");
  // The Manifest was written before the hook ran, so it still lists a.txt. expectManifestMatches
  // is not used here because a.txt is no longer on disk.
  EXPECT_NE(readFile(target("META-INF/Manifest.xml")).find("URI=\"a.txt\""), std::string::npos);
}

TEST_F(PackageTest, DeepTreeIsPackedWhole) {
  std::string deep;
  // 200 levels of "d/" make a 400-character directory path above the leaf.
  for (int level = 0; level < 200; ++level) deep += "d/";
  writeFile(target(deep + "leaf"), "leaf");
  const std::vector<InspectedEntry> entries = packAndInspect();
  // a.txt, sub/b.txt, empty/, the leaf, the two documents and 200 levels of d/ but the
  // innermost, which holds the leaf.
  EXPECT_EQ(entries.size(), 6u + 199u);
  EXPECT_NE(std::find_if(entries.begin(), entries.end(),
                         [&](const InspectedEntry& e) { return e.name == deep + "leaf"; }),
            entries.end());
}

TEST_F(PackageTest, HundredThousandFilesGetZip64Records) {
#if defined(__SANITIZE_ADDRESS__)
  // Under AddressSanitizer every entry's compressor costs two fresh mappings, which makes
  // this run take minutes; the smaller tests take the same paths.
  GTEST_SKIP() << "too slow under AddressSanitizer";
#endif
  // More entries than the classic end record can count.
  constexpr int kFiles = 100000;
  // i % 100 spreads the empty files 1000 to a folder: file 12345 goes to many/45/12345.
  constexpr int kFolders = 100;
  for (int folder = 0; folder < kFolders; ++folder)
    makeDirectories(target("many/" + std::to_string(folder)));
  for (int i = 0; i < kFiles; ++i)
    writeFile(target("many/" + std::to_string(i % kFolders) + "/" + std::to_string(i)), "");
  const std::vector<InspectedEntry> entries = packAndInspect();
  // With a.txt, sub/b.txt, empty/, many/ and the two documents.
  EXPECT_EQ(entries.size(), kFiles + 6u);
}

TEST_F(PackageTest, PackageGetsTheModeOfANewFile) {
  // With umask 027, a new file's usual 0666 becomes 0640. The umask is restored before any ASSERT
  // can return from the test, so a failure does not leave it changed for later tests.
  const mode_t old = ::umask(027);
  const ZarvResult r = pack({"-silent", "-in", "testdata"});
  ::umask(old);
  ASSERT_EQ(r.status, 0) << r.err;
  struct stat st;
  ASSERT_EQ(::stat(at("testdata.zip").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

}  // namespace
