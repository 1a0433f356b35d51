// Extracted trees: every byte, name and empty directory restored, and file times taken from
// the entries' MS-DOS date and time read as local time in the extracting zone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/unpack_fixture.h"

namespace {

std::uint16_t dosDate(int year, int month, int day) {
  return static_cast<std::uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}
std::uint16_t dosTime(int hour, int minute, int second) {
  return static_cast<std::uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}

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

std::int64_t modificationTime(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_mtime) : -1;
}

using UnpackRoundTripTest = UnpackFixture;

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
  const std::vector<ZoneCase> zones = {
      {"UTC0", 0, 0},
      {"JST-9", -9 * 3600, -9 * 3600},
      {"EST5EDT,M3.2.0,M11.1.0", 4 * 3600, 5 * 3600},
  };
  for (const ZoneCase& zone : zones) {
    ZarvRun run;
    run.args = {"-unpack", "-in", "testdata.zip", "-force", "-silent"};
    run.workingDirectory = dir.path();
    run.environment = {"TZ=" + zone.tz};
    const ZarvResult r = runZarv(run);
    ASSERT_EQ(r.status, 0) << zone.tz << r.err;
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
  for (const ZipEntrySpec& f : files) {
    const std::string path = dir / ("restored/testdata/" + f.name);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0) << f.name;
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
  for (const std::string hash : {"", "sha1", "s384", "s512"}) {
    ScopedTempDir work;
    for (const auto& [name, data] : files) writeFile(work / ("src/" + name), data);
    makeDirectories(work / "src/empty");
    makeDirectories(work / "src/a/empty too/nested");
    ZarvRun pack;
    pack.args = {"-pack", "-in", "src", "-silent"};
    if (!hash.empty()) pack.args.insert(pack.args.end(), {"-hash", hash});
    pack.workingDirectory = work.path();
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
    EXPECT_EQ(r.out.find("...ng"), std::string::npos) << hash << r.out;
    EXPECT_NE(r.out.find("  R&D <1>.txt ...ok\n"), std::string::npos) << hash << r.out;
    EXPECT_EQ(treeOf(work / "out/src"), treeOf(work / "src")) << hash;
    for (const auto& [name, data] : files) {
      const std::int64_t time = modificationTime(work / ("out/src/" + name));
      EXPECT_EQ(time % 2, 0) << hash << name;
      EXPECT_GE(time, before - 2) << hash << name;
      EXPECT_LE(time, after) << hash << name;
    }
  }
}

}  // namespace
