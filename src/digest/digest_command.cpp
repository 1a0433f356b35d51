#include "digest/digest_command.h"

#include <string_view>

#include "digest/digest.h"
#include "digest/text_encoding.h"
#include "platform/console.h"

namespace {

// The command's failures: status, and the error line (the unknown word goes between the
// two parts).
struct Failure {
  std::int32_t status;
  std::string_view message;
  std::string_view messageEnd;
};
constexpr Failure kUnknownAlgorithm = {-100, "Error: unknown hash algorithm '", "'."};
constexpr Failure kDigestFailed = {-130, "Error: hash calculate error", ""};

// The words of the `hash` option, matched exactly, case included. SHA-224 has none.
struct AlgorithmWord {
  std::string_view word;
  DigestAlgorithm algorithm;
};
constexpr AlgorithmWord kAlgorithmWords[] = {
    {"sha1", Sha1},
    {"s256", Sha256},
    {"s384", Sha384},
    {"s512", Sha512},
};

// An absent or empty `hash` means SHA-256. False for a word not in the table.
bool chooseAlgorithm(const OptionTable& options, std::string& word, std::int32_t& algorithm) {
  algorithm = Sha256;
  word.clear();
  if (options.get("hash", word) == 0 || word.empty()) return true;
  for (const AlgorithmWord& entry : kAlgorithmWords) {
    if (entry.word == word) {
      algorithm = entry.algorithm;
      return true;
    }
  }
  return false;
}

std::int32_t fail(const Failure& failure, std::string_view detail = {}) {
  std::string line(failure.message);
  line.append(detail).append(failure.messageEnd);
  reportLine(line);
  return failure.status;
}

bool hasOption(const OptionTable& options, const char* name) {
  std::string value;
  return options.get(name, value) != 0;
}

}  // namespace

std::int32_t runDigestCommand(const OptionTable& options, const std::string& path) {
  const bool utf8 = hasOption(options, "utf8");
  std::string word;
  std::int32_t algorithm = Sha256;
  if (!chooseAlgorithm(options, word, algorithm)) {
    std::string shown;
    return fail(kUnknownAlgorithm, outputTextFromAnsi(utf8, word.c_str(), shown));
  }
  const bool hex = hasOption(options, "hex");

  ByteBuffer digest;
  if (digestFile(algorithm, path, digest) < 0) return fail(kDigestFailed);
  std::string text;
  const char* shown = hex ? toHexText(digest, text) : toBase64Text(digest, text);
  printLine(shown != nullptr ? shown : "");
  return 0;
}
