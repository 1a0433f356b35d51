/*
 * Converts digest bytes to padded Base64 or upper-case hex text and back, and moves text between
 * the local encoding and UTF-8 through the platform conversion functions. Base64 decoding appends
 * a "====" guard, gathers four-character groups while ignoring bytes outside the alphabet, and
 * stops after the first group that yields fewer than three bytes. Text results go into a
 * caller-owned std::string whose c_str() is returned, so the pointer stays valid only while that
 * string is unchanged.
 */
#include "digest/text_encoding.h"

#include <cstring>
#include <new>
#include <string_view>
#include <utility>

#include "platform/text_conversion.h"

namespace {

constexpr char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kHexDigits[] = "0123456789ABCDEF";

// The value of a Base64 alphabet character, or -1 for any other byte ('=' included). Written
// out rather than taken from <cctype> so that no locale can change it.
int base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool isBase64Character(char c) { return c == '=' || base64Value(c) >= 0; }

// One group of four characters from a text whose end is guarded by "====".
struct Base64Group {
  char characters[4];
  // Bytes the group gives: 3 less one per trailing '='; 0 when a '=' stands before a data
  // character.
  int byteCount() const {
    // Counts trailing '=' from the last place backward. "QQ==" gives 3 - 2 = 1 byte, and "Q=Q="
    // gives 0 because a '=' precedes a data character. "====" reaches -1, which is clamped to 0.
    int count = 3;
    bool onlyPadding = true;
    for (int place = 3; place >= 0; --place) {
      if (characters[place] != '=') {
        onlyPadding = false;
      } else if (onlyPadding) {
        --count;
      } else {
        return 0;
      }
    }
    return count < 0 ? 0 : count;
  }
  std::uint32_t value() const {
    std::uint32_t bits = 0;
    // Packs four 6-bit values into the low 24 bits, with '=' counted as 0; the first output byte
    // is bits 16..23.
    for (char c : characters)
      bits = (bits << 6) | static_cast<std::uint32_t>(c == '=' ? 0 : base64Value(c));
    return bits;
  }
};

// Collects the next four alphabet or '=' characters from `cursor`, skipping everything else.
// False when the text ends first, which the "====" guard keeps from happening.
bool collectGroup(const char*& cursor, const char* end, Base64Group& group) {
  for (char& slot : group.characters) {
    while (cursor < end && !isBase64Character(*cursor)) ++cursor;
    if (cursor == end) return false;
    slot = *cursor++;
  }
  return true;
}

int decodeGroups(std::string_view guarded, ByteBuffer& out) {
  const char* cursor = guarded.data();
  const char* end = cursor + guarded.size();
  std::size_t total = 0;
  Base64Group group;
  while (collectGroup(cursor, end, group)) {
    const int count = group.byteCount();
    // out was sized to strlen(text); a group that would write past that ends the decode with -1.
    if (total + static_cast<std::size_t>(count) > out.size()) return -1;
    const std::uint32_t bits = group.value();
    for (int i = 0; i < count; ++i) out[total++] = static_cast<unsigned char>(bits >> (16 - 8 * i));
    // A short group (padding or guard) ends the data. A four-character text decodes to three
    // bytes, after which the "====" group gives 0 and stops the loop.
    if (count != 3) break;
  }
  out.resize(total);
  return static_cast<int>(total);
}

const char* textOrAbsent(const std::string& out) { return out.empty() ? nullptr : out.c_str(); }

}  // namespace

int base64Encode(const unsigned char* bytes, std::size_t count, ByteBuffer& out) {
  out.clear();
  // 2 * count + 5 covers four characters per started group of three plus the NUL; for count = 1
  // that is 7 slots for 5 bytes.
  out.resize(2 * count + 5);
  std::size_t length = 0;
  for (std::size_t i = 0; i < count; i += 3) {
    const std::size_t remaining = count - i;
    // Missing bytes of a short final group count as zero, and their characters are overwritten
    // with '=' below. One remaining byte gives two characters and "==".
    const std::uint32_t bits = (std::uint32_t{bytes[i]} << 16) |
                               (remaining > 1 ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                               (remaining > 2 ? std::uint32_t{bytes[i + 2]} : 0);
    for (int shift = 18; shift >= 0; shift -= 6) {
      out[length++] = static_cast<unsigned char>(kBase64Alphabet[(bits >> shift) & 0x3F]);
    }
    if (remaining < 3) out[length - 1] = '=';
    if (remaining < 2) out[length - 2] = '=';
  }
  // The NUL stays inside the size, so out.size() is length + 1.
  out[length] = '\0';
  out.resize(length + 1);
  return 1;
}

const char* toBase64Text(const ByteBuffer& bytes, std::string& out) {
  out.clear();
  ByteBuffer encoded;
  base64Encode(bytes.data(), bytes.size(), encoded);
  // end() - 1 drops the NUL that base64Encode appends, so empty input gives an empty string and
  // nullptr.
  out.assign(encoded.begin(), encoded.end() - 1);
  return textOrAbsent(out);
}

int base64Decode(const char* text, ByteBuffer& out) {
  out.clear();
  // Null or empty text returns 0 with out empty, not -1.
  if (text == nullptr || *text == '\0') return 0;
  try {
    const std::size_t length = std::strlen(text);
    out.resize(length);
    // The guard completes a last group that lacks its padding.
    const std::string guarded = std::string(text, length) + "====";
    return decodeGroups(guarded, out);
  } catch (const std::bad_alloc&) {
    out.clear();
    return -1;
  }
}

ByteBuffer fromBase64Text(const char* text) {
  ByteBuffer bytes;
  // A decode failure yields an empty buffer, the same as null or empty text.
  if (text != nullptr && base64Decode(text, bytes) < 0) bytes.clear();
  return bytes;
}

const char* toHexText(const ByteBuffer& bytes, std::string& out) {
  if (bytes.empty()) return nullptr;
  std::string hex;
  hex.reserve(2 * bytes.size());
  for (unsigned char byte : bytes) {
    // High nibble first, so byte 0x0F becomes "0F".
    hex.push_back(kHexDigits[byte >> 4]);
    hex.push_back(kHexDigits[byte & 0x0F]);
  }
  out = std::move(hex);
  return out.c_str();
}

const char* ansiToUtf8(const char* text, std::string& out) {
  // Null text gives an empty string and therefore nullptr.
  out = text != nullptr ? localToUtf8(text) : std::string();
  return textOrAbsent(out);
}

const char* utf8ToAnsi(const char* characters, std::size_t count, std::string& out) {
  out.clear();
  if (characters == nullptr || count == 0) return nullptr;
  out = utf8ToLocal(std::string_view(characters, count));
  return textOrAbsent(out);
}

const char* outputTextFromAnsi(bool utf8, const char* text, std::string& out) {
  if (utf8) {
    ansiToUtf8(text, out);
  } else {
    // Without the switch the text is copied unchanged; null becomes "" so c_str() is never null.
    out = text != nullptr ? text : "";
  }
  return out.c_str();
}

const char* outputTextFromUtf8(bool utf8, const char* text, std::string& out) {
  if (utf8) {
    out = text != nullptr ? text : "";
  } else {
    // strlen is taken only for non-null text; null or empty input leaves out cleared, so the
    // result is "".
    utf8ToAnsi(text, text != nullptr ? std::strlen(text) : 0, out);
  }
  return out.c_str();
}
