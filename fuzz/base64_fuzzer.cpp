// The lenient Base64 decoder on arbitrary text, checked against what it promises: never more
// bytes than characters, every full group it decodes re-encodes to the alphabet characters
// it consumed, and decoding stops at the first group that does not give three bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "digest/text_encoding.h"

namespace {

bool isBase64Char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         c == '+' || c == '/';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ByteBuffer decoded;
  const int count = base64Decode(text.c_str(), decoded);
  const std::size_t length = std::strlen(text.c_str());
  if (count < 0 || static_cast<std::size_t>(count) != decoded.size()) __builtin_trap();
  if (decoded.size() > length) __builtin_trap();

  std::string kept;  // what the decoder looks at: the alphabet and '='
  for (const char c : text.substr(0, length)) {
    if (isBase64Char(c) || c == '=') kept.push_back(c);
  }
  const std::size_t fullGroups = decoded.size() / 3;
  ByteBuffer encoded;
  base64Encode(decoded.data(), fullGroups * 3, encoded);
  if (std::memcmp(encoded.data(), kept.data(), fullGroups * 4) != 0) __builtin_trap();
  // After the full groups comes either the end of the text or a group that ended decoding.
  const std::string rest = kept.substr(fullGroups * 4) + "====";
  bool wholeDataGroup = true;
  for (int i = 0; i < 4; ++i) wholeDataGroup = wholeDataGroup && rest[i] != '=';
  if (wholeDataGroup) __builtin_trap();
  return 0;
}
