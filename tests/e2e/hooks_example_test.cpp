// The example hooks of examples/hooks through a real pack and unpack: a richer Index that
// -info shows, a signature over the Manifest added after it is written, and the check of
// that signature after extraction, which must fail the run when the signature is wrong.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/run_zarv.h"
#include "support/temp_dir.h"

namespace {

const std::string kComment = "R&D <v1> \"x\"";

// `text` as one literal word for /bin/sh.
std::string shellWord(const std::string& text) {
  std::string word = "'";
  for (const char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

bool runShell(const std::string& command) { return std::system(command.c_str()) == 0; }

std::string hook(const char* name) {
  return shellWord(std::string(ZARV_SOURCE_DIR) + "/examples/hooks/" + name);
}

std::string userName() {
  const passwd* entry = ::getpwuid(::geteuid());
  return entry != nullptr ? entry->pw_name : "";
}

std::string hostName() {
  utsname names{};
  return ::uname(&names) == 0 ? names.nodename : "";
}

// True when `text` has the form of `mask`: 'd' stands for a digit, 's' for '+' or '-', any
// other character for itself.
bool matchesMask(const std::string& text, const std::string& mask) {
  if (text.size() != mask.size()) return false;
  for (std::size_t i = 0; i < mask.size(); ++i) {
    const char c = text[i];
    const bool ok = mask[i] == 'd'   ? c >= '0' && c <= '9'
                    : mask[i] == 's' ? c == '+' || c == '-'
                                     : c == mask[i];
    if (!ok) return false;
  }
  return true;
}

// The Date line varies with the clock: check its form, then replace its value with "<date>".
std::string withDatePlaceholder(std::string out) {
  const std::string label = "\n  Date: ";
  const std::size_t start = out.find(label);
  if (start == std::string::npos) return out;
  const std::size_t value = start + label.size();
  const std::size_t end = out.find('\n', value);
  if (end == std::string::npos) return out;
  if (matchesMask(out.substr(value, end - value), "dddd-dd-ddTdd:dd:ddsdd:dd"))
    out.replace(value, end - value, "<date>");
  return out;
}

class HooksExampleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!runShell("command -v openssl >/dev/null")) GTEST_SKIP() << "openssl is not installed";
    ASSERT_TRUE(makeKeyPair(key, pub));
    writeFile(data + "/a.txt", "alpha\n");
    writeFile(data + "/sub/b.txt", "beta\n");
    makeDirectories(data + "/empty");
  }

  static bool makeKeyPair(const std::string& privateKey, const std::string& publicKey) {
    return runShell("openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out " +
                    shellWord(privateKey) + " 2>/dev/null") &&
           runShell("openssl pkey -in " + shellWord(privateKey) + " -pubout -out " +
                    shellWord(publicKey));
  }

  ZarvResult pack(const std::string& signKey) const {
    ZarvRun run;
    run.args = {"-pack", "-force", "-in", data, "-out", package, "-pre", preValue, "-post",
                postValue};
    run.environment = {"ZARV_SIGN_KEY=" + signKey, "ZARV_INDEX_COMMENT=" + kComment};
    return runZarv(run);
  }

  ZarvResult unpack(const std::string& verifyValue) const {
    return runZarv(
        {"-unpack", "-force", "-info", "-in", package, "-out", out, "-verify", verifyValue});
  }

  std::string verifyValue(const std::string& publicKey) const {
    return hook("verify_sign.sh") + " " + shellWord(publicKey);
  }

  std::string expectedPackOutput() const {
    return "Target from: " + data + "/\n"
           "Pre Execute: '" + preValue + " \"" + data + "/\"'\n"
           "\n"
           "\n"
           "Create META-INF/Manifest.xml\n"
           "\n"
           "Post Execute: '" + postValue + " \"" + data + "/\" \"" + data +
           "/META-INF/Manifest.xml\"'\n"
           "\n"
           "Pack to: \"" + package + "\"\n";
  }

  std::string expectedUnpackOutput(const std::string& verify) const {
    return "Package file:\n"
           "  " + package + "\n"
           "Index info:\n"
           "  Title: " + data + "\n"
           "  Date: <date>\n"
           "  User: " + userName() + "\n"
           "  Host: " + hostName() + "\n"
           "  Files: 2\n"
           "  Comment: " + kComment + "\n"
           "\n"
           "Check from: \"" + package + "\"\n"
           "  All hash values are ok.\n"
           "\n"
           "Extract to: \"" + extracted + "\"\n"
           "\n"
           "Verify Execute: '" + verify + " \"" + extracted + "\"'\n";
  }

  ScopedTempDir dir;
  const std::string data = dir / "data";
  const std::string package = dir / "pkg.zip";
  const std::string out = dir / "out";
  const std::string extracted = dir / "out/pkg/";
  const std::string key = dir / "key.pem";
  const std::string pub = dir / "pub.pem";
  const std::string preValue = hook("index_make.sh");
  const std::string postValue = hook("add_sign.sh");
};

TEST_F(HooksExampleTest, SignedPackageIsCheckedExtractedAndVerified) {
  const ZarvResult packed = pack(key);
  EXPECT_EQ(packed.out, expectedPackOutput());
  EXPECT_EQ(packed.err, "");
  ASSERT_EQ(packed.status, 0);

  // The hook's Index is listed; the signature, made after the Manifest, is not.
  const std::string manifest = readFile(data + "/META-INF/Manifest.xml");
  EXPECT_NE(manifest.find("<Reference URI=\"META-INF/Index.xml\">"), std::string::npos);
  EXPECT_NE(manifest.find("<Reference URI=\"sub/b.txt\">"), std::string::npos);
  EXPECT_EQ(manifest.find("Signature.xml"), std::string::npos);
  const std::string signature = readFile(data + "/META-INF/Signature.xml");
  ASSERT_NE(signature.find("<SignatureValue>"), std::string::npos);

  const std::string verify = verifyValue(pub);
  const ZarvResult unpacked = unpack(verify);
  EXPECT_EQ(withDatePlaceholder(unpacked.out), expectedUnpackOutput(verify));
  EXPECT_EQ(unpacked.err, "");
  EXPECT_EQ(unpacked.status, 0);
  EXPECT_EQ(readFile(extracted + "META-INF/Signature.xml"), signature);
  EXPECT_EQ(readFile(extracted + "sub/b.txt"), "beta\n");
}

// Each case spoils the signature in its own way; the package itself still passes the
// digest check, so only the verify hook can tell.
struct BrokenSignatureCase {
  const char* name;
  // Shell commands run in the scratch directory holding the package as pkg.zip, the
  // package's Signature.xml copied to stage/META-INF/Signature.xml, and other.pub, a public
  // key that does not match the signing key.
  const char* spoil;
  bool verifyWithOtherKey;
};

TEST_F(HooksExampleTest, BrokenSignatureFailsTheUnpackWith125) {
  const std::vector<BrokenSignatureCase> cases = {
      {"tampered signature value",
       // One Base64 character inside the signature changed to another one.
       "sed -i -e 's|<SignatureValue>\\(.\\{20\\}\\)A|<SignatureValue>\\1B|;t' "
       "-e 's|<SignatureValue>\\(.\\{20\\}\\).|<SignatureValue>\\1A|' "
       "stage/META-INF/Signature.xml && (cd stage && zip -q ../pkg.zip META-INF/Signature.xml)",
       false},
      {"signature removed", "zip -q -d pkg.zip META-INF/Signature.xml", false},
      {"verified with another key", "true", true},
  };
  ASSERT_EQ(pack(key).status, 0);
  ASSERT_TRUE(makeKeyPair(dir / "other.pem", dir / "other.pub"));
  const std::string pristine = readFile(package);
  for (const BrokenSignatureCase& c : cases) {
    writeFile(package, pristine);
    writeFile(dir / "stage/META-INF/Signature.xml", readFile(data + "/META-INF/Signature.xml"));
    ASSERT_TRUE(runShell("cd " + shellWord(dir.path()) + " && " + c.spoil)) << c.name;

    const std::string verify = verifyValue(c.verifyWithOtherKey ? dir / "other.pub" : pub);
    const ZarvResult r = unpack(verify);
    EXPECT_EQ(withDatePlaceholder(r.out), expectedUnpackOutput(verify)) << c.name;
    EXPECT_EQ(r.err, "verify_sign.sh: bad or missing signature of " + extracted +
                         "META-INF/Manifest.xml\n"
                         "Error: verify-exec '" + verify + "' execute error.\n"
                         "Error(-125) : UnPack Function error.\n")
        << c.name;
    EXPECT_EQ(r.status, 1) << c.name;
    // The extraction had finished before the hook ran, and stays.
    EXPECT_EQ(readFile(extracted + "a.txt"), "alpha\n") << c.name;
  }
}

TEST_F(HooksExampleTest, PackWithoutSigningKeyFailsInThePostExecHook) {
  const ZarvResult r = pack("");
  EXPECT_EQ(r.err,
            "add_sign.sh: no private key: set ZARV_SIGN_KEY or pass it before the paths\n"
            "Error: post-exec '" + postValue + "' execute error.\n"
            "Error(-123) : Pack Function error.\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(pathExists(package));
  EXPECT_TRUE(pathExists(data + "/META-INF/Manifest.xml"));
}

// Packing the same directory again must not list the first run's signature in the new
// Manifest, or the second signature would fail the package's own check.
TEST_F(HooksExampleTest, RepackedDirectoryStillPassesCheckAndVerify) {
  ASSERT_EQ(pack(key).status, 0);
  const ZarvResult again = pack(key);
  EXPECT_EQ(again.err, "");
  ASSERT_EQ(again.status, 0);
  EXPECT_EQ(readFile(data + "/META-INF/Manifest.xml").find("Signature.xml"), std::string::npos);

  const std::string verify = verifyValue(pub);
  const ZarvResult r = unpack(verify);
  EXPECT_EQ(withDatePlaceholder(r.out), expectedUnpackOutput(verify));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

}  // namespace
