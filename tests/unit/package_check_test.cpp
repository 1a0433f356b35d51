// Which entries the digest check leaves out, and when a computed digest matches the
// recorded one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unpack/package_check.h"

namespace {

struct LeftOutCase {
  std::string name;
  bool listed;
  bool leftOut;
};

// Directory names ending in '/' are always left out, and Manifest.xml under META-INF in any letter
// case is always left out. Signature.xml is left out only when the Manifest does not list it.
// Index.xml is checked either way. "META-INFO.txt", a bare "META-INF" and lower-case
// "meta-inf/sig.xml" are treated as ordinary files.
TEST(IsLeftOutOfCheckTest, OnlyDirectoriesTheManifestAndUnlistedMetaInfFiles) {
  const std::vector<LeftOutCase> cases = {
      {"dir/", false, true},
      {"dir/", true, true},
      {"META-INF/", false, true},
      {"META-INF/Manifest.xml", false, true},
      {"META-INF/Manifest.xml", true, true},
      {"meta-inf/MANIFEST.XML", false, true},
      {"META-INF/Signature.xml", false, true},
      {"META-INF/Signature.xml", true, false},
      {"META-INF/Index.xml", false, false},
      {"META-INF/Index.xml", true, false},
      {"META-INFO.txt", false, false},
      {"META-INF", false, false},
      {"meta-inf/sig.xml", false, false},
      {"a.txt", false, false},
      {"a.txt", true, false},
      {"", false, false},
  };
  for (const LeftOutCase& c : cases) {
    EXPECT_EQ(isLeftOutOfCheck(c.name, c.listed), c.leftOut)
        << "'" << c.name << "' listed " << c.listed;
  }
}

// The expected bytes must begin with the whole computed digest. Extra trailing bytes are allowed,
// but a shorter, empty or shifted expected value fails: {0,1,2,3,4} has the right bytes in the
// wrong place.
TEST(DigestMatchesTest, ExpectedMustStartWithTheWholeDigest) {
  const ByteBuffer digest = {1, 2, 3, 4};
  EXPECT_TRUE(digestMatches({1, 2, 3, 4}, digest));
  EXPECT_TRUE(digestMatches({1, 2, 3, 4, 9}, digest));
  EXPECT_FALSE(digestMatches({1, 2, 3}, digest));
  EXPECT_FALSE(digestMatches({}, digest));
  EXPECT_FALSE(digestMatches({1, 2, 3, 5}, digest));
  EXPECT_FALSE(digestMatches({0, 1, 2, 3, 4}, digest));
}

}  // namespace
