// The unpack command end to end: every option, every status with its exact lines on the
// right stream, and the -146/-147/-148 precedence of the digest check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/unpack_fixture.h"

namespace {

// a.txt is 6 bytes and b/c.txt is 9, the sizes the -info -list output expects.
const std::vector<ZipEntrySpec> kFiles = {ZipEntrySpec("a.txt", "hello\n"),
                                          ZipEntrySpec("b/c.txt", "c content")};
const std::string kCheckLine = "Check from: \"testdata.zip\"\n";
const std::string kExtractLine = "Extract to: \"testdata/\"\n";
// Printed after the check line when the check passes without -list.
const std::string kAllOk = "  All hash values are ok.\n";

// The files, the Index, and `manifest` as the Manifest.
std::vector<ZipEntrySpec> withManifest(const std::vector<ZipEntrySpec>& files,
                                       const std::string& manifest) {
  // The entries are ordered files, Index, Manifest. The Index is always kIndexDocument, while the
  // Manifest text is whatever the case needs, valid or not.
  std::vector<ZipEntrySpec> entries = files;
  entries.emplace_back("META-INF/Index.xml", kIndexDocument);
  entries.emplace_back("META-INF/Manifest.xml", manifest);
  return entries;
}

std::string sha256Reference(const std::string& uri, const std::string& data) {
  // The Reference a correct Manifest holds for a file with this content: the SHA-256 method and
  // the digest of data.
  return manifestReference(uri, kSha256Uri, referenceDigest("sha256", data));
}

// Returns a fresh string on each call: the correct Reference for the standard Index.
const std::string kIndexReference() {
  return sha256Reference("META-INF/Index.xml", kIndexDocument);
}

std::string mismatchLines(const std::string& recorded, const std::string& actual) {
  // MANI shows the digest recorded in the Manifest and FILE the one computed from the entry, both
  // in hex.
  return "   ERROR: digest not match.\n    MANI: " + referenceHexDigest("sha256", recorded) +
         "\n    FILE: " + referenceHexDigest("sha256", actual) + "\n";
}

using UnpackCommandTest = UnpackFixture;

TEST_F(UnpackCommandTest, PlainRunChecksThenExtracts) {
  writePackage(packageEntries(kFiles));
  const ZarvResult r = unpack({});
  // A passing plain run prints the check line, the all-ok line, a blank line and the extract line,
  // and nothing else.
  EXPECT_EQ(r.out, kCheckLine + kAllOk + "\n" + kExtractLine);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(readFile(dir / "testdata/a.txt"), "hello\n");
  EXPECT_EQ(readFile(dir / "testdata/b/c.txt"), "c content");
  EXPECT_EQ(readFile(dir / "testdata/META-INF/Index.xml"), kIndexDocument);
  EXPECT_EQ(readFile(dir / "testdata/META-INF/Manifest.xml"), manifestFor(kFiles));
}

TEST_F(UnpackCommandTest, ListNamesEachCheckedAndEachExtractedEntry) {
  writePackage(packageEntries(kFiles));
  const ZarvResult r = unpack({"-list"});
  // The check lists each file and the Index but not the Manifest. The extraction lists every
  // entry, the Manifest included.
  EXPECT_EQ(r.out, kCheckLine + "  a.txt ...ok\n  b/c.txt ...ok\n  META-INF/Index.xml ...ok\n\n" +
                       kExtractLine +
                       "  a.txt\n  b/c.txt\n  META-INF/Index.xml\n  META-INF/Manifest.xml\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

TEST_F(UnpackCommandTest, InfoShowsPackageIndexAndWithListTheSizes) {
  writePackage(packageEntries(kFiles));
  const std::string head =
      "Package file:\n  testdata.zip\nIndex info:\n  Title: testdata\n"
      "  Date: 2019-04-01T10:20:30+09:00\n  User: alice\n  Host: box\n";
  // Title, Date, User and Host come from kIndexDocument. -check ends the run after the check, so
  // nothing is extracted.
  ZarvResult r = unpack({"-info", "-check"});
  EXPECT_EQ(r.out, head + "\n" + kCheckLine + kAllOk);
  EXPECT_EQ(r.status, 0);
  r = unpack({"-info", "-check", "-list"});
  // With -list the File list gives each entry's size: 6 and 9 bytes for the two files.
  EXPECT_EQ(r.out, head + "File list:\n  a.txt (6 bytes)\n  b/c.txt (9 bytes)\n" +
                       "  META-INF/Index.xml (" + std::to_string(kIndexDocument.size()) +
                       " bytes)\n  META-INF/Manifest.xml (" +
                       std::to_string(manifestFor(kFiles).size()) + " bytes)\n\n" + kCheckLine +
                       "  a.txt ...ok\n  b/c.txt ...ok\n  META-INF/Index.xml ...ok\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(UnpackCommandTest, SilentAndNocheckLeaveOutTheDisplay) {
  writePackage(packageEntries(kFiles));
  // -silent removes all output, yet the files are still extracted.
  ZarvResult r = unpack({"-info", "-list", "-silent"});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(readFile(dir / "testdata/b/c.txt"), "c content");
  // With -nocheck neither the Index info nor the verify command runs. `false` would fail the run,
  // as the last test shows for a failing hook, yet the status is 0.
  r = unpack({"-info", "-nocheck", "-force", "-verify", "false"});
  EXPECT_EQ(r.out, kExtractLine);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

TEST_F(UnpackCommandTest, CheckStopsAfterAPassingCheck) {
  writePackage(packageEntries(kFiles));
  ZarvResult r = unpack({"-check"});
  EXPECT_EQ(r.out, kCheckLine + kAllOk);
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(pathExists(dir / "testdata"));
  // Given together with -check, -nocheck wins: no check line is printed and extraction happens.
  r = unpack({"-check", "-nocheck"});
  EXPECT_EQ(r.out, kExtractLine);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(readFile(dir / "testdata/a.txt"), "hello\n");
}

TEST_F(UnpackCommandTest, NocheckExtractsWithoutTheDocuments) {
  // A package with neither document extracts under -nocheck, and its directory entry becomes a
  // directory.
  writePackage({ZipEntrySpec("only.txt", "x"), directoryEntry("empty/")});
  const ZarvResult r = unpack({"-nocheck", "-list"});
  EXPECT_EQ(r.out, kExtractLine + "  only.txt\n  empty/\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(pathExists(dir / "testdata/empty"));
}

struct CheckCase {
  std::string description;
  std::vector<ZipEntrySpec> entries;
  std::string out;  // after the check line
  std::string listedOut;  // the same with -list
  std::string err;  // before the front end's line
  int status;
};

TEST_F(UnpackCommandTest, CheckFailuresReportEveryFileAndPickTheStatus) {
  // In every case the status is the code of the last error line in err. "mismatch then unlisted"
  // ends on the unlisted file and gives -146, while "unlisted then mismatch" gives -147. Unmatched
  // references are reported after all the files, so any case that has one gives -148.
  const std::string index = kIndexReference();
  const std::string aRef = sha256Reference("a.txt", "hello\n");
  const std::string cRef = sha256Reference("b/c.txt", "c content");
  const std::string aWrong = sha256Reference("a.txt", "HELLO\n");
  const std::string cWrong = sha256Reference("b/c.txt", "C CONTENT");
  const std::string gone = sha256Reference("gone.txt", "x");
  // With -list, a file missing from the Manifest gets no verdict and no newline, so the next name
  // follows on the same line. An empty or non-Base64 DigestValue shows an empty MANI line. The
  // trailing space makes the SHA-512 URI unknown, so the file is hashed with SHA-256 while MANI
  // shows the recorded SHA-512 value. A Reference to the Manifest itself or to a directory never
  // matches an entry.
  const std::vector<CheckCase> cases = {
      {"mismatch", withManifest(kFiles, manifestDocument(aWrong + cRef + index)), "",
       "  a.txt ...ng\n  b/c.txt ...ok\n  META-INF/Index.xml ...ok\n",
       mismatchLines("HELLO\n", "hello\n"), -147},
      {"unlisted file", withManifest(kFiles, manifestDocument(aRef + index)), "",
       "  a.txt ...ok\n  b/c.txt  META-INF/Index.xml ...ok\n",
       "   ERROR: file not found = b/c.txt\n", -146},
      {"unmatched reference", withManifest(kFiles, manifestDocument(gone + aRef + cRef + index)),
       "", "  a.txt ...ok\n  b/c.txt ...ok\n  META-INF/Index.xml ...ok\n  gone.txt ...ng\n",
       "   ERROR: manifest ref file not found = gone.txt\n", -148},
      {"mismatch and unmatched reference",
       withManifest(kFiles, manifestDocument(aWrong + cRef + index + gone)), "",
       "  a.txt ...ng\n  b/c.txt ...ok\n  META-INF/Index.xml ...ok\n  gone.txt ...ng\n",
       mismatchLines("HELLO\n", "hello\n") + "   ERROR: manifest ref file not found = gone.txt\n",
       -148},
      {"two mismatches", withManifest(kFiles, manifestDocument(aWrong + cWrong + index)), "",
       "  a.txt ...ng\n  b/c.txt ...ng\n  META-INF/Index.xml ...ok\n",
       mismatchLines("HELLO\n", "hello\n") + mismatchLines("C CONTENT", "c content"), -147},
      {"mismatch then unlisted", withManifest(kFiles, manifestDocument(aWrong + index)), "",
       "  a.txt ...ng\n  b/c.txt  META-INF/Index.xml ...ok\n",
       mismatchLines("HELLO\n", "hello\n") + "   ERROR: file not found = b/c.txt\n", -146},
      {"unlisted then mismatch", withManifest(kFiles, manifestDocument(cWrong + index)), "",
       "  a.txt  b/c.txt ...ng\n  META-INF/Index.xml ...ok\n",
       "   ERROR: file not found = a.txt\n" + mismatchLines("C CONTENT", "c content"), -147},
      {"empty and non-Base64 digest values",
       withManifest(kFiles, manifestDocument(manifestReference("a.txt", kSha256Uri, "") +
                                             manifestReference("b/c.txt", kSha256Uri, "!!") +
                                             index)),
       "", "  a.txt ...ng\n  b/c.txt ...ng\n  META-INF/Index.xml ...ok\n",
       "   ERROR: digest not match.\n    MANI: \n    FILE: " +
           referenceHexDigest("sha256", "hello\n") +
           "\n   ERROR: digest not match.\n    MANI: \n    FILE: " +
           referenceHexDigest("sha256", "c content") + "\n",
       -147},
      {"unknown algorithm keeps SHA-256 and mismatches a SHA-512 value",
       withManifest({kFiles[0]},
                    manifestDocument(manifestReference("a.txt", kSha512Uri + " ",
                                                       referenceDigest("sha512", "hello\n")) +
                                     index)),
       "", "  a.txt ...ng\n  META-INF/Index.xml ...ok\n",
       "   ERROR: digest not match.\n    MANI: " + referenceHexDigest("sha512", "hello\n") +
           "\n    FILE: " + referenceHexDigest("sha256", "hello\n") + "\n",
       -147},
      {"Index not listed", withManifest(kFiles, manifestDocument(aRef + cRef)), "",
       "  a.txt ...ok\n  b/c.txt ...ok\n  META-INF/Index.xml",
       "   ERROR: file not found = META-INF/Index.xml\n", -146},
      {"Manifest and directory listed",
       withManifest({kFiles[0], directoryEntry("d/")},
                    manifestDocument(aRef + index + sha256Reference("d/", "") +
                                     sha256Reference("META-INF/Manifest.xml", ""))),
       "", "  a.txt ...ok\n  META-INF/Index.xml ...ok\n  META-INF/Manifest.xml ...ng\n  d/ ...ng\n",
       "   ERROR: manifest ref file not found = META-INF/Manifest.xml\n"
       "   ERROR: manifest ref file not found = d/\n",
       -148},
  };
  // Each case runs plain, with -list and with -silent. err and its code are the same in all three
  // runs, and no extract directory is made.
  for (const CheckCase& c : cases) {
    writePackage(c.entries);
    ZarvResult r = unpack({});
    EXPECT_EQ(r.out, kCheckLine + c.out) << c.description;
    EXPECT_EQ(r.err, c.err + unpackFailed(c.status)) << c.description;
    // The exit status is 1 whatever code appears in err.
    EXPECT_EQ(r.status, 1) << c.description;
    r = unpack({"-list"});
    EXPECT_EQ(r.out, kCheckLine + c.listedOut) << c.description << " (-list)";
    EXPECT_EQ(r.err, c.err + unpackFailed(c.status)) << c.description << " (-list)";
    r = unpack({"-silent"});
    EXPECT_EQ(r.out, "") << c.description << " (-silent)";
    EXPECT_EQ(r.err, c.err + unpackFailed(c.status)) << c.description << " (-silent)";
    EXPECT_FALSE(pathExists(dir / "testdata")) << c.description;
  }
}

TEST_F(UnpackCommandTest, MetaInfFilesOutsideTheManifestAreLeftOutOnlyWhenUnlisted) {
  const std::string index = kIndexReference();
  // META-INFO.txt shares the prefix but not the slash, so it is checked as an ordinary file.
  const std::string info = sha256Reference("META-INFO.txt", "top level");
  const std::vector<ZipEntrySpec> files = {ZipEntrySpec("META-INFO.txt", "top level"),
                                           ZipEntrySpec("META-INF/Signature.xml", "<Sig/>")};
  // A signature added after the Manifest was made: not listed, not checked.
  writePackage(withManifest(files, manifestDocument(info + index)));
  ZarvResult r = unpack({"-list", "-check"});
  EXPECT_EQ(r.out, kCheckLine + "  META-INFO.txt ...ok\n  META-INF/Index.xml ...ok\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  // The same file listed (a re-packed extraction) is checked like any other.
  writePackage(withManifest(
      files, manifestDocument(info + sha256Reference("META-INF/Signature.xml", "<Sig/>") + index)));
  r = unpack({"-list", "-check"});
  EXPECT_EQ(r.out, kCheckLine +
                       "  META-INFO.txt ...ok\n  META-INF/Signature.xml ...ok\n"
                       "  META-INF/Index.xml ...ok\n");
  EXPECT_EQ(r.status, 0);
  writePackage(withManifest(
      files, manifestDocument(info + sha256Reference("META-INF/Signature.xml", "<Other/>") + index)));
  // A listed META-INF file with a wrong digest fails like any other file.
  r = unpack({"-check"});
  EXPECT_EQ(r.err, mismatchLines("<Other/>", "<Sig/>") + unpackFailed(-147));
}

struct StatusCase {
  std::string description;
  std::string packageBytes;
  std::vector<std::string> args;
  std::string out;
  std::string err;
};

// Each case fails before anything is extracted. Truncated, empty, text and 0-byte files all report
// the missing Manifest (-145); with -nocheck the same files give -112. Among these cases, only the
// damaged directory offset gives -115.
TEST_F(UnpackCommandTest, EarlyFailuresEndTheRunAtOnce) {
  const std::string good = buildZip(packageEntries(kFiles));
  std::string badDirectory = good;
  // The end record's directory offset points past the end of the file.
  badDirectory[badDirectory.size() - 3] = '\x7F';
  const std::string manifestMissing =
      "Error: cannot open META-INF/Manifest.xml entry\n" + unpackFailed(-145);
  const std::string noEntry = "Error: package(zip) file no entry\n" + unpackFailed(-112);
  const std::string parseError = "Error: META-INF/Manifest.xml parse error\n" + unpackFailed(-146);
  auto manifestPackage = [](const std::string& manifest) {
    return buildZip(withManifest(kFiles, manifest));
  };
  // These cases show the order of the early checks. The Manifest entry must exist, and even with
  // -info nothing is printed before that; then the Index must exist (-141); then the Index info is
  // printed; then the Manifest is parsed. Entry names match case-sensitively, and a Manifest whose
  // data fails its CRC counts as a parse error.
  const std::vector<StatusCase> cases = {
      {"unreadable archive", badDirectory, {}, "",
       "Error: cannot open package(zip) file\n" + unpackFailed(-115)},
      {"0-byte file", "", {}, "", manifestMissing},
      {"0-byte file, nocheck", "", {"-nocheck"}, "", noEntry},
      {"text file", "just text\n", {}, "", manifestMissing},
      {"empty archive", buildZip({}), {}, "", manifestMissing},
      {"empty archive, nocheck", buildZip({}), {"-nocheck"}, "", noEntry},
      {"truncated archive", good.substr(0, good.size() / 2), {}, "", manifestMissing},
      {"no Manifest", buildZip({kFiles[0], ZipEntrySpec("META-INF/Index.xml", kIndexDocument)}),
       {"-info"}, "", manifestMissing},
      {"no Index", buildZip({kFiles[0], ZipEntrySpec("META-INF/Manifest.xml", "<Manifest/>")}),
       {}, "", "Error: cannot open META-INF/Index.xml entry\n" + unpackFailed(-141)},
      {"Manifest in another letter case",
       buildZip({ZipEntrySpec("META-INF/manifest.xml", "<Manifest/>")}), {}, "", manifestMissing},
      {"ill-formed Manifest", manifestPackage("<Manifest><Reference URI=\"a\">"), {"-info"},
       "Package file:\n  testdata.zip\nIndex info:\n  Title: testdata\n"
       "  Date: 2019-04-01T10:20:30+09:00\n  User: alice\n  Host: box\n\n",
       parseError},
      {"empty Manifest", manifestPackage(""), {}, "", parseError},
      {"wrong root", manifestPackage("<Index/>"), {}, "", parseError},
      {"Reference without URI",
       manifestPackage(manifestDocument(kIndexReference() + "<Reference><DigestValue/></Reference>")),
       {}, "", parseError},
      {"unreadable Manifest data",
       buildZip({kFiles[0], ZipEntrySpec("META-INF/Index.xml", kIndexDocument),
                 ZipEntrySpec("META-INF/Manifest.xml", manifestFor({kFiles[0]})).withWrongCrc()}),
       {}, "", parseError},
  };
  for (const StatusCase& c : cases) {
    writeFile(dir / "testdata.zip", c.packageBytes);
    const ZarvResult r = unpack(c.args);
    EXPECT_EQ(r.out, c.out) << c.description;
    EXPECT_EQ(r.err, c.err) << c.description;
    EXPECT_EQ(r.status, 1) << c.description;
    EXPECT_FALSE(pathExists(dir / "testdata")) << c.description;
  }
}

TEST_F(UnpackCommandTest, EntityBombInTheManifestIsAParseError) {
  // l0 is 12 characters and each later entity is ten copies of the one before, so &l11; would
  // expand to 12 × 10^11 characters. The expected result is a parse error with nothing printed.
  std::string bomb = "<?xml version=\"1.0\"?><!DOCTYPE Manifest [<!ENTITY l0 \"lollollollol\">";
  for (int i = 1; i < 12; ++i) {
    bomb += "<!ENTITY l" + std::to_string(i) + " \"";
    for (int k = 0; k < 10; ++k) bomb += "&l" + std::to_string(i - 1) + ";";
    bomb += "\">";
  }
  bomb += "]><Manifest><Reference URI=\"&l11;\"><DigestValue>&l11;</DigestValue></Reference>"
          "</Manifest>";
  writePackage(withManifest(kFiles, bomb));
  const ZarvResult r = unpack({});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Error: META-INF/Manifest.xml parse error\n" + unpackFailed(-146));
}

TEST_F(UnpackCommandTest, UnreadableEntryDataIsAHashErrorInTheCheck) {
  // Four ways the entry's data cannot be read back: a CRC that does not match, replaced stored
  // bytes, the encryption flag, and method 6. Each one makes hashing a.txt fail during the check.
  const std::vector<std::vector<ZipEntrySpec>> damaged = {
      {ZipEntrySpec("a.txt", "hello\n").withWrongCrc()},
      {ZipEntrySpec("a.txt", "hello\n").withStoredBytes(std::string("\x01\x06\x00\xF9\xFF" "hel", 8))},
      {ZipEntrySpec("a.txt", "hello\n").withEncryptedFlag()},
      {ZipEntrySpec("a.txt", "hello\n").withMethod(6)},
  };
  for (const auto& files : damaged) {
    std::vector<ZipEntrySpec> entries = withManifest(files, manifestFor({kFiles[0]}));
    writePackage(entries);
    const ZarvResult r = unpack({"-list"});
    // The check line for a.txt is cut off with no verdict or newline, and the code -3 takes the
    // place of the check codes.
    EXPECT_EQ(r.out, kCheckLine + "  a.txt");
    EXPECT_EQ(r.err, "Error: hash calculate error\n" + unpackFailed(-3));
    EXPECT_FALSE(pathExists(dir / "testdata"));
  }
}

TEST_F(UnpackCommandTest, UnreadableEntryDataCannotBeSavedWithNocheck) {
  // first.txt is saved, then a.txt is listed and fails with -153, and the run stops there.
  // later.txt is never reached and no partial a.txt is left.
  writePackage({ZipEntrySpec("first.txt", "ok"), ZipEntrySpec("a.txt", "hello\n").withWrongCrc(),
                ZipEntrySpec("later.txt", "never")});
  ZarvResult r = unpack({"-nocheck", "-list"});
  EXPECT_EQ(r.out, kExtractLine + "  first.txt\n  a.txt\n");
  EXPECT_EQ(r.err, "Error: cannot save target file\n" + unpackFailed(-153));
  EXPECT_EQ(readFile(dir / "testdata/first.txt"), "ok");
  EXPECT_FALSE(pathExists(dir / "testdata/a.txt"));
  EXPECT_FALSE(pathExists(dir / "testdata/later.txt"));
  writePackage({ZipEntrySpec("a.txt", "hello\n").withEncryptedFlag()});
  r = unpack({"-nocheck", "-force"});
  EXPECT_EQ(r.err, "Error: cannot save target file\n" + unpackFailed(-153));
}

TEST_F(UnpackCommandTest, OverwriteQuestionNeedsExactlyYes) {
  writePackage(packageEntries(kFiles));
  makeDirectories(dir / "testdata");
  writeFile(dir / "testdata/a.txt", "old content that is longer");
  writeFile(dir / "testdata/keep.txt", "kept");
  const std::string question = "Do you want to overwrite 'testdata/' [yes/no] : ";
  // Only the exact line "yes" followed by a newline goes ahead. A different case, spaces around
  // it, an empty line, end of input or a trailing carriage return all cancel with code -101.
  for (const std::string answer : {"y\n", "YES\n", "yes \n", " yes\n", "\n", "", "yes\r\n"}) {
    ZarvResult r = unpack({}, answer);
    EXPECT_EQ(r.out, kCheckLine + kAllOk + "\n" + question + "Canceled.\n") << answer;
    EXPECT_EQ(r.err, unpackFailed(-101)) << answer;
    r = unpack({"-silent"}, answer);
    // The question is printed even with -silent.
    EXPECT_EQ(r.out, question + "Canceled.\n") << answer;
    EXPECT_EQ(readFile(dir / "testdata/a.txt"), "old content that is longer") << answer;
  }
  ZarvResult r = unpack({"-silent"}, "yes\n");
  EXPECT_EQ(r.out, question);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(readFile(dir / "testdata/a.txt"), "hello\n");
  // Extraction writes into the existing directory: keep.txt survives, and the longer old a.txt is
  // replaced with no tail left over.
  EXPECT_EQ(readFile(dir / "testdata/keep.txt"), "kept");
  writeFile(dir / "testdata/a.txt", "changed");
  // -force skips the question.
  r = unpack({"-force"});
  EXPECT_EQ(r.out, kCheckLine + kAllOk + "\n" + kExtractLine);
  EXPECT_EQ(readFile(dir / "testdata/a.txt"), "hello\n");
}

TEST_F(UnpackCommandTest, ExtractDirectoryThatIsAFile) {
  writePackage(packageEntries(kFiles));
  // A file standing where the extract directory out/testdata should be fails the run with -114,
  // after the check output has already been printed.
  writeFile(dir / "out/testdata", "a file");
  const ZarvResult r = unpack({"-out", "out"});
  EXPECT_EQ(r.out, kCheckLine + kAllOk + "\n");
  EXPECT_EQ(r.err, "Error: cannot open output directory 'out/testdata'.\n" + unpackFailed(-114));
}

TEST_F(UnpackCommandTest, OutCreatesTheWholeChain) {
  writePackage(packageEntries(kFiles));
  // -out creates every missing directory of x/y/z/, and the trailing slash is accepted.
  const ZarvResult r = unpack({"-out", "x/y/z/", "-silent"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(readFile(dir / "x/y/z/testdata/b/c.txt"), "c content");
}

TEST_F(UnpackCommandTest, PackageWithoutABaseNameHasNoExtractDirectory) {
  // The package d/.zip has an empty base name, so after the check there is no extract directory to
  // use and the run ends with -100.
  writeFile(dir / "d/.zip", buildZip(packageEntries(kFiles)));
  const ZarvResult r = unpack({}, "", "d/.zip");
  EXPECT_EQ(r.out, "Check from: \"d/.zip\"\n" + kAllOk + "\n");
  EXPECT_EQ(r.err, unpackFailed(-100));
}

TEST_F(UnpackCommandTest, VerifyHookGetsTheQuotedExtractDirectory) {
  // p$q.zip is for the first run, testdata.zip for the later ones.
  writePackage(packageEntries(kFiles), "p$q.zip");
  writePackage(packageEntries(kFiles));
  // The hook saves its first argument and succeeds only if a.txt has already been extracted there.
  writeFile(dir / "hook.sh", "printf '%s' \"$1\" > seen; test -f \"$1/a.txt\"\n");
  ZarvResult r = unpack({"-verify", "sh hook.sh", "-out", "o`x\""}, "", "p$q.zip");
  // Inside double quotes the backquote, the double quote and the dollar are each escaped with a
  // backslash. The directory is o`x"/p$q/, trailing slash included.
  const std::string quoted = "\"o\\`x\\\"/p\\$q/\"";
  EXPECT_EQ(r.out, "Check from: \"p$q.zip\"\n" + kAllOk + "\nExtract to: \"o`x\"/p$q/\"\n\n" +
                       "Verify Execute: 'sh hook.sh " + quoted + "'\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(readFile(dir / "seen"), "o`x\"/p$q/");
  writeFile(dir / "fail.sh", "exit 3\n");
  // A hook that exits non-zero fails the run with -125, but the extracted files stay.
  r = unpack({"-verify", "sh fail.sh", "-force", "-silent"});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Error: verify-exec 'sh fail.sh' execute error.\n" + unpackFailed(-125));
  EXPECT_EQ(readFile(dir / "testdata/a.txt"), "hello\n");
  r = unpack({"-verify", "no-such-command-here", "-force", "-silent"});
  EXPECT_EQ(r.status, 1);
  // Searched with find, since the shell may add its own message about the unknown command to err.
  EXPECT_NE(r.err.find("Error: verify-exec 'no-such-command-here' execute error.\n" +
                       unpackFailed(-125)),
            std::string::npos);
  // -nocheck also skips the verify hook, so the failing script leaves the status at 0.
  r = unpack({"-verify", "sh fail.sh", "-force", "-nocheck", "-silent"});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

}  // namespace
