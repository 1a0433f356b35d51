// Hostile and unusual packages: names that try to leave the extract directory, names that are
// not UTF-8, things in the way, duplicates, and archives laid out by other writers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/unpack_fixture.h"

namespace {

const std::string kCannotSave = "Error: cannot save target file\n";

using UnpackBadInputTest = UnpackFixture;

TEST_F(UnpackBadInputTest, NamesThatLeaveTheExtractDirectoryAreRefused) {
  // Each name climbs out of the extract directory with "/" or "\" as the separator, or is ".."
  // itself, or ends in it.
  for (const std::string name : {"../x", "a/../../x", "..\\x", "a\\..\\..\\x", "sub/..", ".."}) {
    const std::vector<ZipEntrySpec> files = {ZipEntrySpec("first.txt", "1"),
                                             ZipEntrySpec(name, "escaped")};
    // first.txt comes before the bad entry, so the checks below show that entries before it stay
    // extracted when the run stops at the bad name.
    writePackage(packageEntries(files));
    // The run is made with and without -nocheck, so the refusal happens during extraction, not in
    // the digest check.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-force"}, std::vector<std::string>{"-force", "-nocheck"}}) {
      const ZarvResult r = unpack(args);
      EXPECT_EQ(r.err, kCannotSave + unpackFailed(-150)) << name;
      EXPECT_EQ(r.status, 1) << name;
      EXPECT_EQ(readFile(dir / "testdata/first.txt"), "1") << name;
      EXPECT_FALSE(pathExists(dir / "x")) << name;
      EXPECT_FALSE(pathExists(dir / "testdata/x")) << name;
      EXPECT_FALSE(pathExists(dir.path() + "/../x")) << name;
    }
  }
}

TEST_F(UnpackBadInputTest, AbsoluteNamesLandInsideTheExtractDirectory) {
  // A leading "/" or "\" is dropped and "\" splits directories, so "/abs/x" lands at
  // testdata/abs/x and "\win\y" at testdata/win/y.
  writePackage(packageEntries({ZipEntrySpec("/abs/x", "slash"), ZipEntrySpec("\\win\\y", "back")}));
  const ZarvResult r = unpack({"-silent"});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(readFile(dir / "testdata/abs/x"), "slash");
  EXPECT_EQ(readFile(dir / "testdata/win/y"), "back");
}

TEST_F(UnpackBadInputTest, NamesThatAreNotUtf8AreNotListedAnywhere) {
  std::vector<ZipEntrySpec> entries = packageEntries({ZipEntrySpec("ok.txt", "ok")});
  // The bad name goes first and is not in the Manifest, which packageEntries built from ok.txt
  // alone.
  entries.insert(entries.begin(), ZipEntrySpec("bad\xFF.txt", "bytes"));
  writePackage(entries);
  ZarvResult r = unpack({});
  // Without -utf8 the error echoes the raw byte; with it, the byte becomes EF BF BD.
  EXPECT_EQ(r.err, "   ERROR: file not found = bad\xFF.txt\n" + unpackFailed(-146));
  r = unpack({"-utf8"});
  EXPECT_EQ(r.err, "   ERROR: file not found = bad\xEF\xBF\xBD.txt\n" + unpackFailed(-146));
  // The failed checks created no extract directory. With -nocheck the entry is saved under its raw
  // bytes.
  EXPECT_FALSE(pathExists(dir / "testdata"));
  r = unpack({"-nocheck", "-silent"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(readFile(dir / "testdata/bad\xFF.txt"), "bytes");
}

TEST_F(UnpackBadInputTest, AFileInTheWayOfADirectoryCannotBeSaved) {
  // Saving "a/b" needs a directory "a" at the place where the file "a" was just written.
  writePackage(packageEntries({ZipEntrySpec("a", "file"), ZipEntrySpec("a/b", "below")}));
  const ZarvResult r = unpack({"-silent"});
  EXPECT_EQ(r.err, kCannotSave + unpackFailed(-151));
  EXPECT_EQ(readFile(dir / "testdata/a"), "file");
}

TEST_F(UnpackBadInputTest, DuplicateNamesNeverReplaceACheckedFile) {
  // Both copies match the Manifest, yet the second would silently replace the first.
  writePackage(packageEntries({ZipEntrySpec("a.txt", "same"), ZipEntrySpec("a.txt", "same")}));
  ZarvResult r = unpack({"-list"});
  // Both copies pass the check and both are listed for extraction. The second copy is refused with
  // -154 rather than written over the first.
  EXPECT_EQ(r.out,
            "Check from: \"testdata.zip\"\n  a.txt ...ok\n  a.txt ...ok\n"
            "  META-INF/Index.xml ...ok\n\nExtract to: \"testdata/\"\n  a.txt\n  a.txt\n");
  EXPECT_EQ(r.err, kCannotSave + unpackFailed(-154));
  // Different copies fail the check.
  std::vector<ZipEntrySpec> entries = packageEntries({ZipEntrySpec("b.txt", "one")});
  // begin() + 1 puts the second b.txt straight after the first, and only one of the two can match
  // the Manifest's digest.
  entries.insert(entries.begin() + 1, ZipEntrySpec("b.txt", "two"));
  writePackage(entries);
  r = unpack({"-force", "-silent"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("   ERROR: digest not match.\n"), std::string::npos);
  // The failed check ends the run before anything is extracted.
  EXPECT_FALSE(pathExists(dir / "testdata/b.txt"));
  // A second Manifest, which the check never read, is not extracted over the first.
  entries = packageEntries({ZipEntrySpec("c.txt", "c")});
  entries.emplace_back("META-INF/Manifest.xml", "<Manifest/>");
  writePackage(entries);
  r = unpack({"-force", "-silent"});
  EXPECT_EQ(r.err, kCannotSave + unpackFailed(-154));
  EXPECT_EQ(readFile(dir / "testdata/META-INF/Manifest.xml"),
            manifestFor({ZipEntrySpec("c.txt", "c")}));
}

TEST_F(UnpackBadInputTest, OtherWritersLayoutsAreCheckedAndExtracted) {
  std::string big(150000, '\0');
  // A repeating byte pattern: byte i is i*31 mod 256.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31 % 256);
  // Each entry uses a different layout: stored data, a data descriptor, Zip64 fields, both of
  // those together, the UTF-8 name flag, and a bare directory entry.
  const std::vector<ZipEntrySpec> files = {
      ZipEntrySpec("stored.bin", big).withMethod(0),
      ZipEntrySpec("descriptor.bin", big).withDataDescriptor(),
      ZipEntrySpec("zip64.bin", big).withZip64(),
      ZipEntrySpec("both.bin", "tiny").withZip64().withDataDescriptor(),
      ZipEntrySpec("caf\xC3\xA9.txt", "utf8 flag").withUtf8Flag(),
      directoryEntry("empty/"),
  };
  writeFile(dir / "testdata.zip", buildZip(packageEntries(files), true));
  const ZarvResult r = unpack({"-list"});
  // The check lists the files and the Index but neither the directory nor the Manifest. The
  // extraction lists every entry in package order, with the two documents last.
  EXPECT_EQ(r.out,
            "Check from: \"testdata.zip\"\n  stored.bin ...ok\n  descriptor.bin ...ok\n"
            "  zip64.bin ...ok\n  both.bin ...ok\n  caf\xC3\xA9.txt ...ok\n"
            "  META-INF/Index.xml ...ok\n\nExtract to: \"testdata/\"\n  stored.bin\n"
            "  descriptor.bin\n  zip64.bin\n  both.bin\n  caf\xC3\xA9.txt\n  empty/\n"
            "  META-INF/Index.xml\n  META-INF/Manifest.xml\n");
  EXPECT_EQ(r.err, "");
  for (const ZipEntrySpec& f : files) {
    if (f.name.back() != '/') {
      EXPECT_EQ(readFile(dir / ("testdata/" + f.name)), f.data) << f.name;
    }
  }
  struct stat st;
  // The directory entry must produce a real directory.
  EXPECT_TRUE(::stat((dir / "testdata/empty").c_str(), &st) == 0 && S_ISDIR(st.st_mode));
}

TEST_F(UnpackBadInputTest, PackagesMadeByPythonZipfileCheckAndExtract) {
  const std::vector<std::pair<std::string, std::string>> tree = {
      {"a.txt", "hello\n"},
      {"R&D <x>.txt", "ampersand"},
      {"sub/caf\xC3\xA9.txt", std::string(70000, 'z') + "end"},
      {"sub/deeper/zero", ""},
  };
  const std::vector<std::vector<std::string>> variants = {
      {},
      {"--prefix"},
      {"--hash", "sha1"},
      {"--hash", "sha384", "--prefix"},
      {"--hash", "sha512"},
      {"--stored"},
      {"--zip64"},
      {"--stream"},
  };
  for (const std::vector<std::string>& variant : variants) {
    std::string shown;
    for (const std::string& v : variant) shown += v + " ";
    // A fresh source tree for each variant, removed when source goes out of scope.
    ScopedTempDir source;
    for (const auto& [name, data] : tree) writeFile(source / name, data);
    makeDirectories(source / "empty");
    std::vector<std::string> args = {source.path(), dir / "py.zip"};
    args.insert(args.end(), variant.begin(), variant.end());
    // The fixture script builds py.zip from the source tree with this variant's flags.
    ASSERT_TRUE(runFixtureScript("make_package.py", args)) << shown;
    // -out x with the package py.zip extracts into x/py, named after the package's base name.
    const ZarvResult r = unpack({"-force", "-list", "-out", "x"}, "", "py.zip");
    EXPECT_EQ(r.err, "") << shown;
    EXPECT_EQ(r.status, 0) << shown;
    // No "...ng" verdict may appear anywhere, and the name with XML specials must match once
    // decoded.
    EXPECT_EQ(r.out.find("...ng"), std::string::npos) << shown;
    EXPECT_NE(r.out.find("  R&D <x>.txt ...ok\n"), std::string::npos) << shown << r.out;
    for (const auto& [name, data] : tree) {
      EXPECT_EQ(readFile(dir / ("x/py/" + name)), data) << shown << name;
    }
    EXPECT_TRUE(pathExists(dir / "x/py/empty")) << shown;
  }
}

}  // namespace
