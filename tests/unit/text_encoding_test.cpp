// Base64 and hex text of digests, the lenient Base64 decoder, and the text conversions under
// the default (UTF-8) local encoding.
#include "digest/text_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Byte-for-byte copies, so embedded NUL bytes survive in both directions.
ByteBuffer bytesOf(const std::string& text) { return ByteBuffer(text.begin(), text.end()); }

std::string textOf(const ByteBuffer& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(TextEncodingTest, Base64EncodesStandardPaddedText) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"abc", "YWJj"},         {"ab", "YWI="},           {"a", "YQ=="},
      {"abcd", "YWJjZA=="},    {"\xFF\xFE\xFD", "//79"}, {std::string("\0\0", 2), "AAA="},
      {"\xFB\xEF\xBE", "++++"}};
  for (const auto& [bytes, text] : cases) {
    // Starts with other text to show that the output is replaced, not appended to.
    std::string out = "stale";
    EXPECT_STREQ(toBase64Text(bytesOf(bytes), out), text.c_str()) << text;
    EXPECT_EQ(out, text);
    ByteBuffer encoded;
    EXPECT_EQ(base64Encode(bytesOf(bytes).data(), bytes.size(), encoded), 1);
    // base64Encode returns 1 and leaves a terminating NUL byte at the end of its buffer.
    EXPECT_EQ(textOf(encoded), text + '\0') << text;
  }
  std::string out = "stale";
  // Empty input gives nullptr and clears the output string.
  EXPECT_EQ(toBase64Text(ByteBuffer(), out), nullptr);
  EXPECT_EQ(out, "");
}

TEST(TextEncodingTest, Base64OfDigestLengths) {
  struct LengthCase {
    std::size_t bytes;
    std::size_t characters;
    std::size_t padding;
  };
  for (const LengthCase& c :
       std::vector<LengthCase>{{20, 28, 1}, {32, 44, 1}, {48, 64, 0}, {64, 88, 2}}) {
    std::string out;
    ASSERT_NE(toBase64Text(ByteBuffer(c.bytes, 0x5C), out), nullptr);
    EXPECT_EQ(out.size(), c.characters) << c.bytes;
    EXPECT_EQ(out.find('='), c.padding == 0 ? std::string::npos : c.characters - c.padding)
        << c.bytes;
  }
}

struct DecodeCase {
  const char* text;
  std::string bytes;
};

TEST(TextEncodingTest, Base64DecodesLenientlyAndStopsAtTheFirstShortGroup) {
  // Whitespace and characters outside the alphabet are skipped ('-', '_' and non-ASCII bytes
  // included). Unpadded tails still decode. Extra bits in a final character, as in "YR==", are
  // ignored. Decoding stops at the first group cut short by '=', and a lone character yields
  // nothing.
  const std::vector<DecodeCase> cases = {
      {"YWJj", "abc"},
      {"YW Jj\n", "abc"},
      {"YWI", "ab"},
      {"YQ", "a"},
      {"YQ==YWJj", "a"},
      {"Y===", ""},
      {"Y=Jj", ""},
      {"!!!!", ""},
      {"", ""},
      {"Y", ""},
      {"YR==", "a"},
      {"-Y_W\xC3\xA9Jj", "abc"},
      {"YWJjZGVm====", "abcdef"},
      {"YWJj=YWJj", "abc"},
      {"//79", "\xFF\xFE\xFD"},
  };
  for (const DecodeCase& c : cases) {
    // Prefilled to show that the decoder replaces the buffer's contents and returns the number of
    // bytes.
    ByteBuffer out(3, 0x11);
    EXPECT_EQ(base64Decode(c.text, out), static_cast<int>(c.bytes.size())) << c.text;
    EXPECT_EQ(textOf(out), c.bytes) << c.text;
    EXPECT_EQ(textOf(fromBase64Text(c.text)), c.bytes) << c.text;
  }
  ByteBuffer out(3, 0x11);
  // A null text yields 0 and an emptied buffer.
  EXPECT_EQ(base64Decode(nullptr, out), 0);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(fromBase64Text(nullptr).empty());
}

TEST(TextEncodingTest, Base64RoundTripsEveryLengthUpToTwoGroups) {
  // Lengths 0 to 7 cover each remainder modulo 3 at least twice, plus the empty input.
  for (std::size_t length = 0; length <= 7; ++length) {
    ByteBuffer bytes;
    for (std::size_t i = 0; i < length; ++i)
      bytes.push_back(static_cast<unsigned char>(250 - 37 * i));
    std::string text;
    toBase64Text(bytes, text);
    EXPECT_EQ(fromBase64Text(text.c_str()), bytes) << length;
  }
}

TEST(TextEncodingTest, HexIsUpperCaseTwoDigitsPerByte) {
  std::string out = "kept";
  EXPECT_STREQ(toHexText(ByteBuffer{0x00, 0x7F, 0xAB}, out), "007FAB");
  EXPECT_STREQ(toHexText(ByteBuffer{0x0A, 0xFF}, out), "0AFF");
  EXPECT_EQ(out, "0AFF");
  out = "kept";
  // Unlike toBase64Text, empty input leaves the output string as it was.
  EXPECT_EQ(toHexText(ByteBuffer(), out), nullptr);
  EXPECT_EQ(out, "kept");
}

TEST(TextEncodingTest, ConversionsUnderUtf8KeepValidTextAndReplaceInvalidBytes) {
  std::string out = "held text";
  // Empty input returns nullptr but clears the output; a null input also returns nullptr.
  EXPECT_EQ(ansiToUtf8("", out), nullptr);
  EXPECT_EQ(out, "");
  EXPECT_EQ(ansiToUtf8(nullptr, out), nullptr);
  EXPECT_STREQ(ansiToUtf8("caf\xC3\xA9 \xE6\x97\xA5", out), "caf\xC3\xA9 \xE6\x97\xA5");
  // An invalid byte is replaced by the UTF-8 form of the replacement character.
  EXPECT_STREQ(ansiToUtf8("a\xE9z", out), "a\xEF\xBF\xBDz");

  out = "held text";
  EXPECT_EQ(utf8ToAnsi("abc", 0, out), nullptr);
  EXPECT_EQ(out, "");
  EXPECT_EQ(utf8ToAnsi(nullptr, 3, out), nullptr);
  // Only the given number of bytes is converted; a length of 0 returns nullptr and clears the
  // output.
  EXPECT_STREQ(utf8ToAnsi("abcdef", 3, out), "abc");

  // A long text goes through unchanged too.
  const std::string longText(conversionThreshold + 1, 'x');
  EXPECT_EQ(std::string(ansiToUtf8(longText.c_str(), out)), longText);
}

TEST(TextEncodingTest, OutputTextFollowsTheUtf8Switch) {
  std::string out = "held";
  // With the switch on, ANSI text is converted and invalid bytes are replaced; with it off, the
  // text passes through unchanged. A null or empty input always gives "", never nullptr.
  EXPECT_STREQ(outputTextFromAnsi(true, "a\xE9", out), "a\xEF\xBF\xBD");
  EXPECT_STREQ(outputTextFromAnsi(false, "a\xE9", out), "a\xE9");
  EXPECT_STREQ(outputTextFromAnsi(true, "", out), "");
  EXPECT_STREQ(outputTextFromAnsi(true, nullptr, out), "");
  EXPECT_STREQ(outputTextFromAnsi(false, nullptr, out), "");

  // Text already in UTF-8 passes through unchanged either way, even when it contains an invalid
  // byte.
  EXPECT_STREQ(outputTextFromUtf8(true, "a\xE9", out), "a\xE9");
  EXPECT_STREQ(outputTextFromUtf8(false, "\xC3\xA9t\xC3\xA9", out), "\xC3\xA9t\xC3\xA9");
  EXPECT_STREQ(outputTextFromUtf8(false, "", out), "");
  EXPECT_STREQ(outputTextFromUtf8(true, nullptr, out), "");
}

}  // namespace
