// Extracted trees: every byte, name and empty directory restored, and file times taken from
// the entries' MS-DOS date and time read as local time in the extracting zone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/unpack_fixture.h"

namespace {

// Packs a date in MS-DOS form: years since 1980 from bit 9 up, the month in bits 5 to 8 and the
// day in bits 0 to 4. For example, 2021-06-15 gives (41<<9)|(6<<5)|15 = 21199. Only years 1980 to
// 2107 fit in the 16 bits.
std::uint16_t dosDate(int year, int month, int day) {
  return static_cast<std::uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}
// Stores hours from bit 11 up, minutes in bits 5 to 10 and half the seconds in bits 0 to 4, so
// only even seconds can be stored. For example, 12:34:56 gives (12<<11)|(34<<5)|28 = 25692, and
// 12:34:57 would store the same value.
std::uint16_t dosTime(int hour, int minute, int second) {
  return static_cast<std::uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}

// timegm reads the fields as UTC whatever TZ holds, so this gives a zone-free base that each case
// then shifts by its offset.
std::int64_t utcSeconds(int year, int month, int day, int hour, int minute, int second) {
  struct tm parts {};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  return static_cast<std::int64_t>(::timegm(&parts));
}

// Returns -1 when stat fails. That never equals one of the positive expected times, so a missing
// file makes the comparison fail without stopping the test.
std::int64_t modificationTime(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_mtime) : -1;
}

using UnpackRoundTripTest = UnpackFixture;

// The package is written once and unpacked into the same directory under each zone in turn, which
// is why each run passes -force.
TEST_F(UnpackRoundTripTest, FileTimesAreTheEntryTimesInTheLocalZone) {
  const std::vector<ZipEntrySpec> files = {
      ZipEntrySpec("summer.txt", "s").withDosTime(dosDate(2021, 6, 15), dosTime(12, 34, 56)),
      ZipEntrySpec("winter.txt", "w").withDosTime(dosDate(1999, 12, 31), dosTime(23, 59, 58)),
  };
  writePackage(packageEntries(files));
  struct ZoneCase {
    std::string tz;
    std::int64_t summerOffset;  // seconds to add to the wall clock to get UTC
    std::int64_t winterOffset;
  };
  // The offsets follow the POSIX TZ strings. JST-9 is nine hours ahead, so UTC is the wall clock
  // minus 9 h. EST5EDT keeps daylight time from the second Sunday of March to the first Sunday of
  // November, so the June entry is 4 h behind UTC and the December entry 5 h.
  const std::vector<ZoneCase> zones = {
      {"UTC0", 0, 0},
      {"JST-9", -9 * 3600, -9 * 3600},
      {"EST5EDT,M3.2.0,M11.1.0", 4 * 3600, 5 * 3600},
  };
  for (const ZoneCase& zone : zones) {
    ZarvRun run;
    run.args = {"-unpack", "-in", "testdata.zip", "-force", "-silent"};
    run.workingDirectory = dir.path();
    // Only TZ is overridden; the rest of the test's environment is inherited through
    // buildEnvironment.
    run.environment = {"TZ=" + zone.tz};
    const ZarvResult r = runZarv(run);
    ASSERT_EQ(r.status, 0) << zone.tz << r.err;
    // For example, under JST-9 the wall time 2021-06-15 12:34:56 is 03:34:56 UTC, which is
    // utcSeconds(...) minus 32400.
    EXPECT_EQ(modificationTime(dir / "testdata/summer.txt"),
              utcSeconds(2021, 6, 15, 12, 34, 56) + zone.summerOffset)
        << zone.tz;
    EXPECT_EQ(modificationTime(dir / "testdata/winter.txt"),
              utcSeconds(1999, 12, 31, 23, 59, 58) + zone.winterOffset)
        << zone.tz;
  }
}

TEST_F(UnpackRoundTripTest, EveryByteNameAndEmptyDirectoryComesBack) {
  std::string binary(256 * 1024, '\0');
  // Multiplying by the odd 131 hits each byte value exactly once per 256 bytes (i = 1 gives 131, i
  // = 2 gives 6), so zero and every other value appear throughout the 256 KiB.
  for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i * 131 % 256);
  const std::vector<ZipEntrySpec> files = {
      ZipEntrySpec("zero", ""),
      ZipEntrySpec("binary.bin", binary),
      ZipEntrySpec(".hidden", "dot"),
      ZipEntrySpec("with space/and 'quote\".txt", "q"),
      ZipEntrySpec("caf\xC3\xA9/\xE6\x97\xA5\xE6\x9C\xAC.txt", "utf8"),
      ZipEntrySpec("a/b/c/d/e/deep.txt", "deep"),
      directoryEntry("empty/"),
      directoryEntry("a/empty too/"),
  };
  writePackage(packageEntries(files));
  const ZarvResult r = unpack({"-silent", "-out", "restored"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Only the caller's entries are checked here, not the Index and Manifest that packageEntries
  // appended.
  for (const ZipEntrySpec& f : files) {
    // Entries are expected under a directory named after the package, inside the -out directory.
    const std::string path = dir / ("restored/testdata/" + f.name);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0) << f.name;
    // A trailing slash marks a directory entry, which must come back as a directory even though
    // nothing is stored inside it.
    if (f.name.back() == '/') {
      EXPECT_TRUE(S_ISDIR(st.st_mode)) << f.name;
    } else {
      EXPECT_EQ(readFile(path), f.data) << f.name;
    }
  }
}

// Every item below `root` by relative name: file contents, or "<dir>" for a directory.
std::map<std::string, std::string> treeOf(const std::string& root) {
  std::map<std::string, std::string> tree;
  namespace fs = std::filesystem;
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    // The keys are relative to root, so two trees in different places compare equal when their
    // layout and contents match.
    const std::string name = fs::relative(item.path(), root).string();
    tree[name] = item.is_directory() ? "<dir>" : readFile(item.path().string());
  }
  return tree;
}

TEST_F(UnpackRoundTripTest, PackThenUnpackRestoresTheTree) {
  std::string binary(300 * 1024, '\0');
  for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i * 167 % 256);
  const std::vector<std::pair<std::string, std::string>> files = {
      {"zero", ""},
      {"binary.bin", binary},
      {".hidden", "dot file"},
      {"R&D <1>.txt", "markup characters"},
      {"with space/it's \"quoted\".txt", "quotes"},
      {"caf\xC3\xA9/\xE6\x97\xA5\xE6\x9C\xAC.txt", "utf8 names"},
      {"a/b/c/d/deep.txt", "deep"},
      {"META-INFO.txt", "looks like META-INF"},
  };
  // The empty string runs the packer with no -hash option; the other names are passed to -hash
  // exactly as written.
  for (const std::string hash : {"", "sha1", "s384", "s512"}) {
    ScopedTempDir work;
    for (const auto& [name, data] : files) writeFile(work / ("src/" + name), data);
    // Empty directories hold no file, so they reappear only if the round trip keeps them; treeOf
    // records them as "<dir>".
    makeDirectories(work / "src/empty");
    makeDirectories(work / "src/a/empty too/nested");
    ZarvRun pack;
    pack.args = {"-pack", "-in", "src", "-silent"};
    if (!hash.empty()) pack.args.insert(pack.args.end(), {"-hash", hash});
    pack.workingDirectory = work.path();
    // before and after bracket the pack run, giving the window in which the restored file times
    // must fall.
    const std::int64_t before = static_cast<std::int64_t>(std::time(nullptr));
    ZarvResult r = runZarv(pack);
    const std::int64_t after = static_cast<std::int64_t>(std::time(nullptr));
    ASSERT_EQ(r.status, 0) << hash << r.err;
    ZarvRun unpack;
    unpack.args = {"-unpack", "-in", "src.zip", "-out", "out", "-list"};
    unpack.workingDirectory = work.path();
    r = runZarv(unpack);
    EXPECT_EQ(r.err, "") << hash;
    EXPECT_EQ(r.status, 0) << hash;
    // A failed check line ends in "...ng", so its absence means every Manifest reference was
    // verified.
    EXPECT_EQ(r.out.find("...ng"), std::string::npos) << hash << r.out;
    // The markup characters must appear literally in the check listing.
    EXPECT_NE(r.out.find("  R&D <1>.txt ...ok\n"), std::string::npos) << hash << r.out;
    // Comparing whole maps catches missing, extra or changed items, including the empty
    // directories.
    EXPECT_EQ(treeOf(work / "out/src"), treeOf(work / "src")) << hash;
    for (const auto& [name, data] : files) {
      const std::int64_t time = modificationTime(work / ("out/src/" + name));
      // Entry times hold only even seconds, so every restored time must be even.
      EXPECT_EQ(time % 2, 0) << hash << name;
      // Two seconds of slack cover a file written in the second just before `before` whose time
      // then loses its odd second.
      EXPECT_GE(time, before - 2) << hash << name;
      EXPECT_LE(time, after) << hash << name;
    }
  }
}

}  // namespace

namespace {

// Entry names are local-encoding bytes; their UTF-8 form is what the Manifest lists, and the
// utf8 switch decides only how names, URIs and Index texts are printed.
TEST_F(UnpackRoundTripTest, NarrowLocaleNamesMatchTheirUtf8References) {
  // The locale is built inside the test directory, so LOCPATH can point at it without touching
  // system locales.
  const std::string locales = dir / "locales";
  makeDirectories(locales);
  const std::string build =
      "localedef -i en_US -f ISO-8859-1 " + locales + "/en_US.ISO-8859-1 >/dev/null 2>&1";
  // The test is skipped when localedef, the en_US source or the charset is unavailable.
  if (std::system(build.c_str()) != 0) GTEST_SKIP() << "cannot build an ISO-8859-1 locale";
  const std::string index = "<Index><Title>caf\xC3\xA9</Title></Index>";
  const std::string manifest = manifestDocument(
      manifestReference("caf\xC3\xA9.txt", kSha256Uri, referenceDigest("sha256", "latin")) +
      manifestReference("META-INF/Index.xml", kSha256Uri, referenceDigest("sha256", index)) +
      manifestReference("gone\xC3\xA9", kSha256Uri, ""));
  // The entry name holds the single local-encoding byte, while the Manifest lists the UTF-8
  // spelling; the check passes only if the two are matched.
  writePackage({ZipEntrySpec("caf\xE9.txt", "latin"), ZipEntrySpec("META-INF/Index.xml", index),
                ZipEntrySpec("META-INF/Manifest.xml", manifest)});
  ZarvRun run;
  run.workingDirectory = dir.path();
  // glibc keeps a few bytes of a locale loaded from LOCPATH; that is not the tool's leak.
  run.environment = {"LOCPATH=" + locales, "LC_ALL=en_US.ISO-8859-1", "ASAN_OPTIONS=detect_leaks=0"};
  for (const bool utf8 : {false, true}) {
    run.args = {"-unpack", "-in", "testdata.zip", "-info", "-list", "-check"};
    if (utf8) run.args.push_back("-utf8");
    // The expected byte for the printed names and the Index title depends on -utf8, while the
    // check outcome stays the same.
    const std::string e = utf8 ? "\xC3\xA9" : "\xE9";
    const ZarvResult r = runZarv(run);
    EXPECT_EQ(r.out, "Package file:\n  testdata.zip\nIndex info:\n  Title: caf" + e +
                         "\nFile list:\n  caf" + e + ".txt (5 bytes)\n  META-INF/Index.xml (" +
                         std::to_string(index.size()) + " bytes)\n  META-INF/Manifest.xml (" +
                         std::to_string(manifest.size()) + " bytes)\n\nCheck from: \"testdata.zip\"\n  caf" +
                         e + ".txt ...ok\n  META-INF/Index.xml ...ok\n  gone" + e + " ...ng\n")
        << utf8;
    // The missing file is reported on stderr, followed by the failure text that unpackFailed
    // builds for code -148.
    EXPECT_EQ(r.err, "   ERROR: manifest ref file not found = gone" + e + "\n" + unpackFailed(-148))
        << utf8;
  }
}

}  // namespace
