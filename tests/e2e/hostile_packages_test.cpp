// Packages made to hurt: a Deflate bomb (checked in constant memory), an entity bomb that
// the parser lets through, central directories that lie about sizes, and Manifests that name
// external entities. Each is unpacked with and
// without the check; nothing may be written outside the extract directory, and nothing that
// was not read whole may pass.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/unpack_fixture.h"

namespace {

// The peak resident set of the largest child this test process has waited for, in bytes.
long long childrenPeakResidentBytes() {
  struct rusage usage {};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<long long>(usage.ru_maxrss) * 1024;
}

// data.bin of the lying packages, as the script makes it.
std::string lyingSample() {
  std::string data(50000, '\0');
  for (std::size_t i = 0; i < data.size(); ++i)
    data[i] = static_cast<char>((i * 7919 + (i >> 8)) & 0xFF);
  return data;
}

class HostilePackagesTest : public UnpackFixture {
 protected:
  // Writes the script's packages `names` into the working directory.
  void makePackages(const std::vector<std::string>& names) {
    std::vector<std::string> args = {dir.path()};
    args.insert(args.end(), names.begin(), names.end());
    ASSERT_TRUE(runFixtureScript("make_hostile_packages.py", args));
  }
  ZarvResult unpackLimited(const std::vector<std::string>& args, const std::string& package,
                           unsigned long long fileSizeLimit) {
    ZarvRun run;
    run.args = {"-unpack", "-in", package};
    run.args.insert(run.args.end(), args.begin(), args.end());
    run.workingDirectory = dir.path();
    run.fileSizeLimit = fileSizeLimit;
    return runZarv(run);
  }
};

TEST_F(HostilePackagesTest, DeflateBombIsCheckedInConstantMemory) {
  makePackages({"deflate_bomb"});
  // One GiB of zeros from one MiB of Deflate, listed with its right digest.
  ZarvResult r = unpack({"-check", "-list"}, "", "deflate_bomb.zip");
  EXPECT_EQ(r.out, "Check from: \"deflate_bomb.zip\"\n  bomb.bin ...ok\n"
                   "  META-INF/Index.xml ...ok\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_LT(childrenPeakResidentBytes(), 256LL << 20);
  // Extracted, it fills the disk: the partial file goes, nothing else is written.
  r = unpackLimited({"-nocheck", "-list"}, "deflate_bomb.zip", 16 << 20);
  EXPECT_EQ(r.out, "Extract to: \"deflate_bomb/\"\n  bomb.bin\n");
  EXPECT_EQ(r.err, "Error: cannot save target file\n" + unpackFailed(-152));
  EXPECT_TRUE(namesIn(dir / "deflate_bomb").empty());
  EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"deflate_bomb", "deflate_bomb.zip"}));
  EXPECT_LT(childrenPeakResidentBytes(), 256LL << 20);
}

TEST_F(HostilePackagesTest, RepeatedEntityBombIsRefusedQuicklyAndSmall) {
  // Each reference is one node to the parser, so the document is well-formed; a gigabyte of
  // text would appear only when the digest value or the Index title was asked for.
  const std::vector<ZipEntrySpec> files = {ZipEntrySpec("a.txt", "hello\n")};
  std::vector<ZipEntrySpec> entries = files;
  entries.emplace_back("META-INF/Index.xml", repeatedEntityBomb("Index", "<Title>", "</Title>"));
  entries.emplace_back("META-INF/Manifest.xml",
                       repeatedEntityBomb("Manifest", "<Reference URI=\"a.txt\"><DigestValue>",
                                          "</DigestValue></Reference>"));
  writePackage(entries);
  const ZarvResult r = unpack({"-info"});
  EXPECT_EQ(r.out, "Package file:\n  testdata.zip\nIndex info:\n\n");
  EXPECT_EQ(r.err, "Error: META-INF/Manifest.xml parse error\n" + unpackFailed(-146));
  EXPECT_FALSE(pathExists(dir / "testdata"));
  EXPECT_LT(childrenPeakResidentBytes(), 256LL << 20);
}

TEST_F(HostilePackagesTest, SizesThatDisagreeWithTheDataAreReadErrors) {
  const std::vector<std::string> lies = {"size_too_small", "size_too_large", "compressed_short",
                                         "stored_too_short"};
  makePackages(lies);
  for (const std::string& name : lies) {
    ZarvResult r = unpack({"-list"}, "", name + ".zip");
    EXPECT_EQ(r.out, "Check from: \"" + name + ".zip\"\n  first.txt ...ok\n  data.bin") << name;
    EXPECT_EQ(r.err, "Error: hash calculate error\n" + unpackFailed(-3)) << name;
    EXPECT_FALSE(pathExists(dir / name)) << name;
    r = unpack({"-nocheck", "-silent"}, "", name + ".zip");
    EXPECT_EQ(r.err, "Error: cannot save target file\n" + unpackFailed(-153)) << name;
    EXPECT_EQ(namesIn(dir / name), std::vector<std::string>{"first.txt"}) << name;
  }
}

TEST_F(HostilePackagesTest, SizeFieldsThatCannotChangeTheDataAreHarmless) {
  // The Deflate data ends by itself, and the central directory is the record that counts:
  // a compressed size running past the data, or a local header disagreeing with the
  // directory, leaves the very bytes that were checked to be extracted.
  const std::vector<std::string> lies = {"compressed_beyond", "local_differs"};
  makePackages(lies);
  for (const std::string& name : lies) {
    for (const std::string option : {"-check", "-nocheck"}) {
      const ZarvResult r = unpack({"-silent", "-force", option}, "", name + ".zip");
      EXPECT_EQ(r.err, "") << name << option;
      EXPECT_EQ(r.status, 0) << name << option;
      if (option == "-nocheck") {
        EXPECT_EQ(readFile(dir / (name + "/data.bin")), lyingSample()) << name;
      }
    }
  }
}

// A TCP port on the loopback address that the test listens on, to see whether anything
// connects.
class LoopbackListener {
 public:
  LoopbackListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd_, 8) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("cannot listen on the loopback address");
    port_ = ntohs(address.sin_port);
  }
  ~LoopbackListener() { ::close(fd_); }
  int port() const { return port_; }
  bool anyoneConnected() const {
    const int connection = ::accept(fd_, nullptr, nullptr);
    if (connection < 0) return errno != EAGAIN && errno != EWOULDBLOCK;
    ::close(connection);
    return true;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

TEST_F(HostilePackagesTest, ExternalEntitiesAreNeitherReadNorFetched) {
  LoopbackListener listener;
  const std::string url = "http://127.0.0.1:" + std::to_string(listener.port());
  // Base64 text, so that a digest read from it would show in the MANI line.
  writeFile(dir / "secret", "c2VjcmV0");
  const std::string indexReference =
      manifestReference("META-INF/Index.xml", kSha256Uri, referenceDigest("sha256", kIndexDocument));
  const std::string rightDigest = referenceDigest("sha256", "hello\n");
  struct Case {
    std::string doctype;
    std::string digestValue;  // of a.txt
    std::string err;
  };
  const std::string mismatch = "   ERROR: digest not match.\n    MANI: \n    FILE: " +
                               referenceHexDigest("sha256", "hello\n") + "\n" +
                               unpackFailed(-147);
  const Case cases[] = {
      {"<!DOCTYPE Manifest SYSTEM \"" + url + "/manifest.dtd\">", rightDigest, ""},
      {"<!DOCTYPE Manifest [<!ENTITY % p SYSTEM \"" + url + "/parameter\"> %p;]>", rightDigest, ""},
      {"<!DOCTYPE Manifest [<!ENTITY e SYSTEM \"" + url + "/entity\">]>", "&e;", mismatch},
      {"<!DOCTYPE Manifest [<!ENTITY e SYSTEM \"file://" + dir.path() + "/secret\">]>", "&e;",
       mismatch},
      {"<!DOCTYPE Manifest [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>", "&e;", mismatch},
  };
  for (const Case& c : cases) {
    const std::string manifest =
        c.doctype + manifestDocument(manifestReference("a.txt", kSha256Uri, c.digestValue) +
                                     indexReference);
    writePackage({ZipEntrySpec("a.txt", "hello\n"), ZipEntrySpec("META-INF/Index.xml", kIndexDocument),
                  ZipEntrySpec("META-INF/Manifest.xml", manifest)});
    ZarvResult r = unpack({"-force", "-silent"});
    EXPECT_EQ(r.err, c.err) << c.doctype;
    EXPECT_EQ(r.status, c.err.empty() ? 0 : 1) << c.doctype;
    // Extracted as it is, the Manifest still names the entity and nothing was read for it.
    r = unpack({"-force", "-silent", "-nocheck"});
    EXPECT_EQ(r.err, "") << c.doctype;
    EXPECT_EQ(readFile(dir / "testdata/META-INF/Manifest.xml"), manifest) << c.doctype;
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"secret", "testdata", "testdata.zip"}));
    EXPECT_FALSE(listener.anyoneConnected()) << c.doctype;
  }
}

}  // namespace
