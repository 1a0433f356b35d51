/*
 * Tests building the Index and Manifest documents of a package. The fixture fixes the clock, user
 * and host through setSystemInfoOverride and sets the time zone through TZ, so the documents can
 * be compared as exact text. Manifest digests are checked against the output of the system sha*sum
 * tools. Failure cases check that the output buffer keeps its old content and that only an
 * unreadable file prints a message.
 */
#include "pack/package_documents.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/system_info.h"
#include "support/temp_dir.h"
#include "support/zip_inspection.h"

namespace {

constexpr std::int64_t kPackTime = 1554081630;  // 2019-04-01T01:20:30Z

// Turns the output buffer into a string for whole-text comparison.
std::string text(const ByteBuffer& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Fixes clock, user, host and time zone so that documents compare byte for byte.
class DocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Keeps the caller's TZ so TearDown can restore it or, if it was unset, unset it again.
    if (const char* tz = std::getenv("TZ")) oldZone_ = tz;
    ::setenv("TZ", "JST-9", 1);
    ::tzset();
    fixed_.now = kPackTime;
    fixed_.userName = "alice";
    fixed_.hostName = "box";
    // From here on the document builders use fixed_, so changes to fixed_ within a test take
    // effect on the next build.
    setSystemInfoOverride(&fixed_);
  }
  void TearDown() override {
    // The override is removed before TZ is restored, the reverse of SetUp.
    setSystemInfoOverride(nullptr);
    if (oldZone_)
      ::setenv("TZ", oldZone_->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }
  // Ends with '/', as the builders expect a target directory to.
  std::string target() const { return tmp.path() + "/T/"; }
  TargetList files() const {
    TargetList list;
    collectTargetFiles(target().c_str(), list, false);
    return list;
  }
  std::string sha256(const std::string& relative) const {
    // Base64 digest of one target file, computed by the external tool rather than by the code
    // under test.
    return coreutilsDigestBase64("sha256sum", target() + relative);
  }

  SystemInfoOverride fixed_;
  ScopedTempDir tmp;

 private:
  std::optional<std::string> oldZone_;
};

const std::string kSha256Method =
    "<DigestMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#sha256\"></DigestMethod>";

std::string reference(const std::string& uri, const std::string& method,
                      const std::string& digest) {
  return "<Reference URI=\"" + uri + "\">" + method + "<DigestValue>" + digest +
         "</DigestValue></Reference>";
}

TEST_F(DocumentTest, IndexDocumentIsExactlyTheFourElements) {
  struct Case {
    std::string target, title;
  };
  const std::vector<Case> cases = {
      {"testdata/", "testdata"},
      {"data//", "data/"},
      {"R&D <\"x\">/", "R&amp;D &lt;&quot;x&quot;&gt;"},
      {"C:\\work\\docs\\/", "C:\\work\\docs\\"},
      {"/home/caf\xC3\xA9/", "/home/caf\xC3\xA9"},
      {"bad\xFF/", "bad\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    ByteBuffer out;
    ASSERT_EQ(buildIndexDocument(c.target.c_str(), out), 0) << c.target;
    EXPECT_EQ(text(out), "<Index><Title>" + c.title +
                             "</Title><Date>2019-04-01T10:20:30+09:00</Date>"
                             "<User>alice</User><Host>box</Host></Index>")
        << c.target;
  }
}

TEST_F(DocumentTest, IndexEscapesUserAndHostAndKeepsEmptyElements) {
  fixed_.userName = "a&b";
  // An empty host name still gives an empty Host element rather than dropping it.
  fixed_.hostName = "";
  ByteBuffer out;
  ASSERT_EQ(buildIndexDocument("T/", out), 0);
  EXPECT_EQ(text(out),
            "<Index><Title>T</Title><Date>2019-04-01T10:20:30+09:00</Date>"
            "<User>a&amp;b</User><Host></Host></Index>");
}

TEST_F(DocumentTest, IndexRefusesAbsentAndRootPaths) {
  ByteBuffer out{'k'};
  // A null path gives -1, while "/" and "" give -2. In every case the buffer keeps its old
  // content.
  EXPECT_EQ(buildIndexDocument(nullptr, out), -1);
  EXPECT_EQ(buildIndexDocument("/", out), -2);
  EXPECT_EQ(buildIndexDocument("", out), -2);
  EXPECT_EQ(out, ByteBuffer{'k'});
}

TEST_F(DocumentTest, ManifestOfTheWorkedExample) {
  writeFile(target() + "a.txt", "");
  ByteBuffer index;
  ASSERT_EQ(buildIndexDocument(target().c_str(), index), 0);
  // Placing the Index in META-INF makes it one of the two listed files, so the Manifest covers it.
  writeFile(target() + "META-INF/Index.xml", text(index));
  const TargetList list = files();
  ASSERT_EQ(list.size(), 2u);
  // The References follow the enumeration order of the target directory.
  std::string references;
  for (const std::string& full : list) {
    const std::string name = relativeName(full, prefixLength(target()));
    references +=
        reference(name, kSha256Method,
                  name == "a.txt" ? "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=" : sha256(name));
  }
  ByteBuffer out;
  // prefixLength of the target lets each Reference URI be relative to the target directory.
  ASSERT_EQ(buildManifestDocument(prefixLength(target()), list, Sha256, out), 0);
  EXPECT_EQ(text(out),
            "<Manifest xmlns=\"http://www.w3.org/2000/09/xmldsig#\" Id=\"zarv-Manifest-0\">" +
                references + "</Manifest>");
}

TEST_F(DocumentTest, ManifestListsEveryFileButTheManifestInAnyLetterCase) {
  writeFile(target() + "META-INF/Index.xml", "<Index/>");
  writeFile(target() + "META-INF/Manifest.xml", "old");
  writeFile(target() + "META-INF/Signature.xml", "sig");
  writeFile(target() + "meta-inf/MANIFEST.XML", "other case");
  writeFile(target() + "R&D.txt", "r");
  writeFile(target() + "caf\xC3\xA9", "c");
  writeFile(target() + "raw\xFF", "f");
  ByteBuffer out;
  ASSERT_EQ(buildManifestDocument(prefixLength(target()), files(), Sha256, out), 0);
  const std::string manifest = text(out);
  for (const char* present :
       {"URI=\"META-INF/Index.xml\"", "URI=\"META-INF/Signature.xml\"", "URI=\"R&amp;D.txt\"",
        "URI=\"caf\xC3\xA9\"", "URI=\"raw\xEF\xBF\xBD\""})
    EXPECT_NE(manifest.find(present), std::string::npos) << present;
  // "anifest.xml\"" matches the closing quote of both "Manifest.xml" and "manifest.xml", so
  // neither may appear as a URI.
  EXPECT_EQ(manifest.find("anifest.xml\""), std::string::npos);
  EXPECT_EQ(manifest.find("MANIFEST.XML"), std::string::npos);
  EXPECT_NE(manifest.find(reference("R&amp;D.txt", kSha256Method, sha256("R&D.txt"))),
            std::string::npos);
}

TEST_F(DocumentTest, ManifestDigestsMatchCoreutilsForEveryAlgorithm) {
  struct Case {
    std::int32_t algorithm;
    const char* tool;
    const char* uri;
    std::size_t length;
  };
  const std::vector<Case> cases = {
      {Sha1, "sha1sum", "http://www.w3.org/2000/09/xmldsig#sha1", 28},
      {Sha256, "sha256sum", "http://www.w3.org/2001/04/xmlenc#sha256", 44},
      {Sha384, "sha384sum", "http://www.w3.org/2001/04/xmldsig-more#sha384", 64},
      {Sha512, "sha512sum", "http://www.w3.org/2001/04/xmlenc#sha512", 88},
  };
  // The 102400-byte file sits at the size used for chunked reads, checking whole-file digests
  // across that edge.
  writeFile(target() + "sub/block", std::string(102400, 'b'));
  writeFile(target() + "one", "1");
  for (const Case& c : cases) {
    ByteBuffer out;
    ASSERT_EQ(buildManifestDocument(prefixLength(target()), files(), c.algorithm, out), 0);
    const std::string method =
        std::string("<DigestMethod Algorithm=\"") + c.uri + "\"></DigestMethod>";
    for (const char* name : {"sub/block", "one"}) {
      const std::string digest = coreutilsDigestBase64(c.tool, target() + name);
      EXPECT_EQ(digest.size(), c.length) << c.tool;
      EXPECT_NE(text(out).find(reference(name, method, digest)), std::string::npos)
          << c.tool << " " << name;
    }
  }
}

TEST_F(DocumentTest, ManifestFailuresLeaveTheBufferUntouched) {
  writeFile(target() + "f", "f");
  ASSERT_EQ(::mkfifo((tmp.path() + "/fifo").c_str(), 0644), 0);
  struct Case {
    const char* what;
    TargetList list;
    std::int32_t algorithm;
    std::int32_t status;
  };
  const std::vector<Case> cases = {
      {"no files", {}, Sha256, -112},
      {"sha224", {target() + "f"}, Sha224, -131},
      {"code 7", {target() + "f"}, 7, -131},
      {"missing", {target() + "f", target() + "missing"}, Sha256, -110},
      {"fifo", {tmp.path() + "/fifo"}, Sha256, -110},
      {"directory", {tmp.path()}, Sha256, -110},
  };
  for (const Case& c : cases) {
    ByteBuffer out{'k'};
    testing::internal::CaptureStderr();
    EXPECT_EQ(buildManifestDocument(0, c.list, c.algorithm, out), c.status) << c.what;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.what;
    EXPECT_EQ(out, ByteBuffer{'k'}) << c.what;
  }
}

TEST_F(DocumentTest, UnreadableFileFailsTheDigestWithItsMessage) {
  // Reading this process's memory file from offset 0 fails with an I/O error.
  ByteBuffer out{'k'};
  testing::internal::CaptureStderr();
  // A read failure during digesting gives -130 and is the one case that prints an error.
  EXPECT_EQ(buildManifestDocument(0, {"/proc/self/mem"}, Sha256, out), -130);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: hash calculate error\n");
  EXPECT_EQ(out, ByteBuffer{'k'});
}

}  // namespace
