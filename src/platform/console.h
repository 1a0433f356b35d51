// The standard streams with the tool's rules: progress on stdout, errors on stderr, a flush
// after every line, and stdout flushed before anything goes to stderr.
#pragma once

#include <string>
#include <string_view>

// Writes `text` to stdout without a line end and flushes it.
void printText(std::string_view text);
// Writes `text` and a line feed to stdout and flushes it.
void printLine(std::string_view text = {});
// Flushes stdout, then writes `text` and a line feed to stderr and flushes it.
void reportLine(std::string_view text);
// Reads one line from stdin into `line`, without its line feed. False at end of input when
// nothing was read (the caller treats that as a refusal).
bool readAnswerLine(std::string& line);
