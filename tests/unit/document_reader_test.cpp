// Reading the package documents back: the Manifest into the reference table, the Index as
// the "Index info:" block, and entry bytes that are whole or nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "digest/text_encoding.h"
#include "support/package_fixture.h"
#include "support/temp_dir.h"
#include "support/zip_builder.h"
#include "unpack/document_reader.h"

namespace {

// Copies the characters byte for byte, with no encoding step.
ByteBuffer bytesOf(const std::string& text) { return ByteBuffer(text.begin(), text.end()); }

// Base64 text that decodes to 32 bytes, as ReadsTheWritersDocument asserts. The tests use it
// wherever a real SHA-256 sized value is needed.
const std::string kEmptySha256 = "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=";

// Builds one Reference with its DigestMethod and DigestValue in the explicit open/close form.
// Arguments are inserted raw, so callers must escape any '&' themselves.
std::string reference(const std::string& uri, const std::string& algorithmUri,
                      const std::string& value) {
  return "<Reference URI=\"" + uri + "\"><DigestMethod Algorithm=\"" + algorithmUri +
         "\"></DigestMethod><DigestValue>" + value + "</DigestValue></Reference>";
}

// Wraps the References in a root carrying the xmldsig namespace and the Id attribute.
std::string manifest(const std::string& references) {
  return "<Manifest xmlns=\"http://www.w3.org/2000/09/xmldsig#\" Id=\"zarv-Manifest-0\">" +
         references + "</Manifest>";
}

// Parses into a fresh table and checks the status, printing the document when it differs. The
// table comes back even after a rejection.
ReferenceTable parsed(const std::string& document, std::int32_t expectedStatus = 0) {
  ReferenceTable table;
  EXPECT_EQ(parseManifest(bytesOf(document), table), expectedStatus) << document;
  return table;
}

// The URI attribute is stored unescaped ("R&amp;D.txt" becomes the key "R&D.txt"), and each new
// record starts with matched false.
TEST(ParseManifestTest, ReadsTheWritersDocument) {
  const ReferenceTable table = parsed(manifest(
      reference("META-INF/Index.xml", "http://www.w3.org/2001/04/xmlenc#sha256", kEmptySha256) +
      reference("R&amp;D.txt", "http://www.w3.org/2001/04/xmlenc#sha256", kEmptySha256)));
  ASSERT_EQ(table.size(), 2u);
  const ManifestReference& r = table.at("R&D.txt");
  EXPECT_EQ(r.algorithm, Sha256);
  EXPECT_EQ(r.expected, fromBase64Text(kEmptySha256.c_str()));
  EXPECT_EQ(r.expected.size(), 32u);
  EXPECT_FALSE(r.matched);
  EXPECT_EQ(table.count("META-INF/Index.xml"), 1u);
}

TEST(ParseManifestTest, EachAlgorithmUriSelectsItsCode) {
  struct Case {
    std::string uri;
    std::int32_t code;
  };
  // The last three URIs differ from a known one by letter case, a leading space or a name the
  // parser does not accept. Each falls back to the Sha256 code, so URI matching is exact.
  const std::vector<Case> cases = {
      {"http://www.w3.org/2000/09/xmldsig#sha1", Sha1},
      {"http://www.w3.org/2001/04/xmlenc#sha256", Sha256},
      {"http://www.w3.org/2001/04/xmldsig-more#sha384", Sha384},
      {"http://www.w3.org/2001/04/xmlenc#sha512", Sha512},
      {"http://www.w3.org/2001/04/XMLENC#SHA512", Sha256},
      {" http://www.w3.org/2001/04/xmlenc#sha512", Sha256},
      {"http://www.w3.org/2001/04/xmldsig-more#sha224", Sha256},
  };
  for (const Case& c : cases) {
    const ReferenceTable table = parsed(manifest(reference("a", c.uri, "AAAA")));
    ASSERT_EQ(table.size(), 1u) << c.uri;
    EXPECT_EQ(table.at("a").algorithm, c.code) << c.uri;
  }
}

// Elements are matched by local name, so the "ds:" prefix makes no difference.
TEST(ParseManifestTest, PrefixedElementsReadLikeUnprefixedOnes) {
  const ReferenceTable table = parsed(
      "<ds:Manifest xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\"><ds:Reference URI=\"a\">"
      "<ds:DigestMethod Algorithm=\"http://www.w3.org/2001/04/xmldsig-more#sha384\"/>"
      "<ds:DigestValue>" + kEmptySha256 + "</ds:DigestValue></ds:Reference></ds:Manifest>");
  ASSERT_EQ(table.count("a"), 1u);
  EXPECT_EQ(table.at("a").algorithm, Sha384);
  EXPECT_EQ(table.at("a").expected, fromBase64Text(kEmptySha256.c_str()));
}

TEST(ParseManifestTest, WalksOnlyDirectChildElementsAndLaterOnesWin) {
  // The comment and processing instruction are skipped. "deep" sits inside Wrapper, so it is not a
  // direct child and gets no record. The second "dup" replaces the first. Its later DigestValue
  // wins over "AAAA", and the whitespace inside that Base64 text is dropped. The DigestValue under
  // Other is ignored.
  const ReferenceTable table = parsed(manifest(
      "\n  <!-- comment --><?pi x?>" +
      reference("dup", "http://www.w3.org/2000/09/xmldsig#sha1", "AAAA") +
      "<Wrapper>" + reference("deep", "http://www.w3.org/2000/09/xmldsig#sha1", "AAAA") +
      "</Wrapper>"
      "<Reference URI=\"dup\"><DigestMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#sha512\"/>"
      "<DigestMethod/><DigestValue>AAAA</DigestValue><DigestValue>\n  47DEQpj8HBSa+/TImW+5JCeu\n"
      "  QeRkm5NMpJWZG3hSuFU=\n</DigestValue><Other><DigestValue>AAAA</DigestValue></Other>"
      "</Reference><reference URI=\"lower\"/><Reference URI=\"\"/>"));
  EXPECT_EQ(table.count("deep"), 0u);
  // "reference" in lower case is not a Reference element, so names are compared case-sensitively.
  EXPECT_EQ(table.count("lower"), 0u);
  ASSERT_EQ(table.count("dup"), 1u);
  EXPECT_EQ(table.at("dup").algorithm, Sha512);
  EXPECT_EQ(table.at("dup").expected, fromBase64Text(kEmptySha256.c_str()));
  // A Reference with an empty URI still gets a record: default Sha256 code and empty expected
  // bytes.
  ASSERT_EQ(table.count(""), 1u);
  EXPECT_EQ(table.at("").algorithm, Sha256);
  EXPECT_TRUE(table.at("").expected.empty());
}

// Ordering is plain unsigned byte order. "B" (0x42) sorts before "a" (0x61), and the 0xC3 lead
// byte of the accented letter sorts last instead of first, as it would with signed chars.
TEST(ParseManifestTest, KeysAreOrderedByUnsignedBytes) {
  const ReferenceTable table = parsed(manifest(
      "<Reference URI=\"b\"/><Reference URI=\"\xC3\xA9\"/><Reference URI=\"a/b\"/>"
      "<Reference URI=\"a\"/><Reference URI=\"\"/><Reference URI=\"B\"/>"));
  std::vector<std::string> keys;
  for (const auto& [uri, record] : table) keys.push_back(uri);
  EXPECT_EQ(keys, (std::vector<std::string>{"", "B", "a", "a/b", "b", "\xC3\xA9"}));
}

TEST(ParseManifestTest, RejectedDocuments) {
  // A classic nested-entity expansion: l0 is 12 characters and each level repeats the one below
  // ten times. l9 would therefore expand to 12 * 10^9 characters.
  std::string bomb = "<?xml version=\"1.0\"?><!DOCTYPE Manifest [<!ENTITY l0 \"lollollollol\">";
  for (int i = 1; i < 10; ++i) {
    bomb += "<!ENTITY l" + std::to_string(i) + " \"";
    for (int k = 0; k < 10; ++k) bomb += "&l" + std::to_string(i - 1) + ";";
    bomb += "\">";
  }
  bomb += "]><Manifest><Reference URI=\"a\"><DigestValue>&l9;</DigestValue></Reference></Manifest>";
  // Each case fails in a different way: empty input, an unclosed root, two roots, a lower-case
  // root, the wrong root, and a Reference with no URI. The valid Reference before the URI-less one
  // does not save that document.
  const std::vector<std::string> cases = {
      "",
      "<Manifest>",
      "<Manifest></Manifest><Manifest></Manifest>",
      "<manifest></manifest>",
      "<Index><Reference URI=\"a\"/></Index>",
      manifest(reference("a", "x", "AAAA") + "<Reference><DigestValue>AAAA</DigestValue></Reference>"),
      bomb,
      repeatedEntityBomb("Manifest", "<Reference URI=\"a\"><DigestValue>", "</DigestValue></Reference>"),
      repeatedEntityBomb("Manifest", "<Reference URI=\"", "\"/>"),
  };
  // Only the status is checked here; the returned table is discarded.
  for (const std::string& c : cases) parsed(c, kManifestRejected);
}

// Small internal entities are expanded in both attribute values and element text, giving the keys
// "dir/a" and "dir/b".
TEST(ParseManifestTest, DeclaredEntitiesWithinReasonAreExpanded) {
  const ReferenceTable table = parsed(
      "<!DOCTYPE Manifest [<!ENTITY d \"" + kEmptySha256 + "\"><!ENTITY n \"dir/\">]><Manifest>" +
      reference("&n;a", "http://www.w3.org/2001/04/xmlenc#sha256", "&d;") +
      reference("&n;b", "http://www.w3.org/2001/04/xmlenc#sha256", "&d;") + "</Manifest>");
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table.at("dir/a").expected, fromBase64Text(kEmptySha256.c_str()));
  EXPECT_EQ(table.at("dir/b").expected, fromBase64Text(kEmptySha256.c_str()));
}

TEST(ParseManifestTest, NoReferenceGivesAnEmptyTable) {
  EXPECT_TRUE(parsed("<Manifest/>").empty());
  // The root may be in any namespace if its local name is Manifest. Children that are not
  // Reference give no records, and the status is still 0.
  EXPECT_TRUE(parsed("<x:Manifest xmlns:x=\"urn:x\"><Other/></x:Manifest>").empty());
}

// The file holds Base64 text, so loading it would leave non-empty expected bytes. The empty
// result, with status 0, shows the entity is left unexpanded and the missing DTD is not fetched.
TEST(ParseManifestTest, ExternalEntitiesAndDtdsAreNeverLoaded) {
  ScopedTempDir dir;
  writeFile(dir / "secret", "c2VjcmV0");  // Base64 of "secret"
  const std::string document =
      "<!DOCTYPE Manifest SYSTEM \"file://" + dir.path() + "/missing.dtd\" [<!ENTITY e SYSTEM \"file://" +
      dir.path() + "/secret\">]><Manifest><Reference URI=\"a\"><DigestValue>&e;</DigestValue>"
      "</Reference></Manifest>";
  const ReferenceTable table = parsed(document);
  ASSERT_EQ(table.count("a"), 1u);
  EXPECT_TRUE(table.at("a").expected.empty());
}

class ShowIndexInfoTest : public ::testing::Test {
 protected:
  // Captures stdout around the call, since showIndexInfo reports only by printing.
  std::string shown(const std::string& document, bool utf8 = true) {
    ::testing::internal::CaptureStdout();
    showIndexInfo(bytesOf(document), utf8);
    return ::testing::internal::GetCapturedStdout();
  }
};

TEST_F(ShowIndexInfoTest, OneLinePerChildElementInDocumentOrder) {
  // Each child prints as "  Name: text". An empty Host still prints its separator and trailing
  // space, the comment is skipped, the entity is decoded, and Extra shows its descendant text "x"
  // and "y" joined.
  EXPECT_EQ(shown("<Index><Title>testdata</Title><Date>2019-04-01T10:20:30+09:00</Date>"
                  "<User>R&amp;D</User><Host></Host><!-- c --><Extra><b>x</b>y</Extra></Index>"),
            "Index info:\n  Title: testdata\n  Date: 2019-04-01T10:20:30+09:00\n  User: R&D\n"
            "  Host: \n  Extra: xy\n");
  // A prefixed root is accepted, and UTF-8 text is printed unchanged when utf8 is true.
  EXPECT_EQ(shown("<p:Index xmlns:p=\"urn:p\"><p:Title>caf\xC3\xA9</p:Title></p:Index>"),
            "Index info:\n  Title: caf\xC3\xA9\n");
}

TEST_F(ShowIndexInfoTest, AnythingWrongShowsOnlyTheHeading) {
  for (const std::string& document :
       {std::string(), std::string("<Index>"), std::string("<index><Title>t</Title></index>"),
        std::string("<Manifest><Title>t</Title></Manifest>"),
        repeatedEntityBomb("Index", "<Title>", "</Title>")}) {
    // Empty input, an unclosed root, a wrong-case or wrong root, and an entity bomb all fall back
    // to the bare heading.
    EXPECT_EQ(shown(document), "Index info:\n") << document;
  }
}

class ReadEntryBytesTest : public ::testing::Test {
 protected:
  ScopedTempDir dir;
  ZipReader reader;
};

// The data is 300001 bytes of i % 241. A wrong CRC, the encrypted flag and a truly empty entry all
// give an empty buffer, so callers cannot tell an empty entry from a failed read.
TEST_F(ReadEntryBytesTest, WholeDataOrNothing) {
  std::string big(300001, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i % 241);
  writeFile(dir / "p.zip", buildZip({ZipEntrySpec("big", big),
                                     ZipEntrySpec("crc", big).withWrongCrc(),
                                     ZipEntrySpec("enc", "x").withEncryptedFlag(),
                                     ZipEntrySpec("empty", "")}));
  // open returns 0 on success; the indexes below follow the order given to buildZip.
  ASSERT_EQ(reader.open(dir / "p.zip"), 0);
  EXPECT_EQ(readEntryBytes(reader, 0), bytesOf(big));
  EXPECT_TRUE(readEntryBytes(reader, 1).empty());
  EXPECT_TRUE(readEntryBytes(reader, 2).empty());
  EXPECT_TRUE(readEntryBytes(reader, 3).empty());
}

}  // namespace
