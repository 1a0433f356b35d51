#include <errno.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cstring>

#include "platform/text_conversion.h"

namespace {

// Empty means UTF-8.
std::string localCodeset;

const char kReplacementUtf8[] = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence starting at text[i], or 0 when it is not valid.
std::size_t validSequenceLength(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  return length;
}

// Valid UTF-8 passes unchanged; every byte that starts no valid sequence becomes U+FFFD.
std::string sanitizeUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = validSequenceLength(text, i);
    if (length == 0) {
      out.append(kReplacementUtf8);
      ++i;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

// Converts with iconv; an input byte that cannot be converted is replaced by `replacement`
// (itself in the target encoding) and skipped.
std::string convert(const char* to, const char* from, std::string_view text,
                    std::string_view replacement, bool fromUtf8) {
  iconv_t cd = ::iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(text);
  std::string out;
  out.resize(text.size() * 4 + 16);
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  std::size_t used = 0;
  while (inLeft > 0) {
    char* dst = out.data() + used;
    std::size_t outLeft = out.size() - used;
    const std::size_t rc = ::iconv(cd, &in, &inLeft, &dst, &outLeft);
    used = out.size() - outLeft;
    if (rc != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) {
      out.resize(out.size() * 2);
    } else {
      // EILSEQ or EINVAL: one byte that cannot be converted.
      if (out.size() - used < replacement.size()) out.resize(out.size() * 2 + replacement.size());
      std::memcpy(out.data() + used, replacement.data(), replacement.size());
      used += replacement.size();
      // A whole UTF-8 character without a local form becomes one replacement.
      std::size_t skip = 1;
      if (fromUtf8) {
        const std::size_t offset = static_cast<std::size_t>(in - text.data());
        skip = std::max<std::size_t>(1, validSequenceLength(text, offset));
      }
      in += skip;
      inLeft -= skip;
      ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  ::iconv_close(cd);
  out.resize(used);
  return out;
}

// The character set that the environment's locale names. Asked through setlocale, and the
// C library's character classes put back at once: glibc's newlocale, which would leave the
// global locale alone, loses a block of memory whenever LOCPATH is set.
std::string environmentCodeset() {
  const char* current = ::setlocale(LC_CTYPE, nullptr);
  const std::string previous = current != nullptr ? current : "C";
  std::string name;
  if (::setlocale(LC_CTYPE, "") != nullptr) {
    const char* codeset = ::nl_langinfo(CODESET);
    if (codeset != nullptr) name = codeset;
  }
  ::setlocale(LC_CTYPE, previous.c_str());
  return name;
}

}  // namespace

void initLocalEncoding() {
  const std::string name = environmentCodeset();
  // A plain ASCII locale (C/POSIX) says nothing about file names, which are almost always
  // UTF-8 on Linux.
  if (name.empty() || name == "ANSI_X3.4-1968" || name == "ASCII" || name == "US-ASCII" ||
      name == "UTF-8" || name == "utf8")
    localCodeset.clear();
  else
    localCodeset = name;
}

bool localEncodingIsUtf8() { return localCodeset.empty(); }

std::string localToUtf8(std::string_view text) {
  if (localCodeset.empty()) return sanitizeUtf8(text);
  return convert("UTF-8", localCodeset.c_str(), text, kReplacementUtf8, false);
}

std::string utf8ToLocal(std::string_view text) {
  if (localCodeset.empty()) return sanitizeUtf8(text);
  return convert(localCodeset.c_str(), "UTF-8", text, "?", true);
}
