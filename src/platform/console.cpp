/*
 * Thin wrappers over C stdio that write whole strings and flush at once, so prompts and progress
 * appear immediately, and that read one answer line.
 */
#include "platform/console.h"

#include <cstdio>

namespace {

void writeAll(std::FILE* stream, std::string_view text) {
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stream);
}

}  // namespace

void printText(std::string_view text) {
  writeAll(stdout, text);
  std::fflush(stdout);
}

void printLine(std::string_view text) {
  writeAll(stdout, text);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void reportLine(std::string_view text) {
  // Keeps earlier progress ahead of the error when both streams share one terminal.
  std::fflush(stdout);
  writeAll(stderr, text);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

bool readAnswerLine(std::string& line) {
  line.clear();
  bool any = false;
  for (int c = std::getchar(); c != EOF; c = std::getchar()) {
    any = true;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  return any;
}
