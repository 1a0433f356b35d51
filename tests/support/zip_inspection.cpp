/*
 * Runs external programs through popen and parses their text output, to check archives without
 * zarv's code. inspectZip runs an embedded python3 script that prints one whitespace-separated
 * line per entry, with names and data hex encoded so that spaces or newlines in them cannot split
 * fields; each line is parsed back into an InspectedEntry. coreutilsDigestBase64 converts a
 * coreutils hex digest to Base64. Paths always go through shellQuoted because captureCommand hands
 * the whole line to the shell.
 */
#include "support/zip_inspection.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <sstream>

namespace {

// One line per entry: hex name, method, flags, attributes, system, size, date, time,
// sha256, hex data.
constexpr const char* kLister = R"PY(
import hashlib, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    for i in z.infolist():
        raw = i.orig_filename.encode('utf-8' if i.flag_bits & 0x800 else 'cp437')
        data = z.read(i)
        d = i.date_time
        print(raw.hex() or '-', i.compress_type, i.flag_bits, i.external_attr, i.create_system,
              i.file_size, '%04d-%02d-%02d' % d[:3], '%02d:%02d:%02d' % d[3:],
              hashlib.sha256(data).hexdigest(),
              (data.hex() if len(data) <= 65536 else '') or '-')
)PY";

// The system's interpreter when there is one: wrappers found first on PATH can take a second
// to start.
std::string pythonCommand() {
  return ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
}

std::string fromHex(const std::string& hex) {
  std::string bytes;
  // The script prints "-" for empty bytes so that every line keeps the same number of fields.
  if (hex == "-") return bytes;
  // Two hex digits per byte; a trailing odd digit is dropped, and std::stoi throws on non-hex
  // text.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

std::string base64Of(const std::string& bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t group = 0;
    // count is 3 except in the last group, which may hold 1 or 2 bytes.
    const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
    for (std::size_t k = 0; k < 3; ++k)
      group = group << 8 | (k < count ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    // count + 1 characters carry data and the rest are '=': 1 byte gives two characters and "==",
    // 2 bytes give three and "=".
    for (std::size_t k = 0; k < 4; ++k)
      text.push_back(k <= count ? kAlphabet[(group >> (18 - 6 * k)) & 63] : '=');
  }
  return text;
}

}  // namespace

std::string coreutilsDigestBase64(const std::string& tool, const std::string& path) {
  int status = 0;
  // With the file on stdin the tool prints the hex digest, then a space and "-"; the text before
  // the first space is the digest.
  const std::string line = captureCommand(tool + " < " + shellQuoted(path), &status);
  if (status != 0) return {};
  return base64Of(fromHex(line.substr(0, line.find(' '))));
}

std::string shellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    // Closes the quote, adds an escaped quote and reopens: it's becomes 'it'\''s'.
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted.push_back(c);
  }
  return quoted + "'";
}

std::string captureCommand(const std::string& commandLine, int* status) {
  std::string output;
  std::FILE* pipe = ::popen(commandLine.c_str(), "r");
  if (pipe == nullptr) {
    if (status != nullptr) *status = -1;
    return output;
  }
  char buffer[65536];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  const int raw = ::pclose(pipe);
  // A child killed by a signal reports -1, the same as one that could not be started.
  if (status != nullptr) *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return output;
}

bool inspectZip(const std::string& path, std::vector<InspectedEntry>& entries) {
  entries.clear();
  int status = 0;
  const std::string listing = captureCommand(
      pythonCommand() + " -c " + shellQuoted(kLister) + " " + shellQuoted(path) + " 2>/dev/null",
      &status);
  if (status != 0) return false;
  std::istringstream lines(listing);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    InspectedEntry e;
    std::string name, date, time, data;
    // Fields are read in the script's print order; a short line leaves the rest at their defaults.
    fields >> name >> e.method >> e.flags >> e.externalAttributes >> e.createSystem >> e.size >>
        date >> time >> e.sha256 >> data;
    e.name = fromHex(name);
    e.dosTime = date + " " + time;
    e.data = fromHex(data);
    entries.push_back(e);
  }
  return true;
}

bool unzipTestPasses(const std::string& path) {
  int status = 0;
  // Any nonzero exit status of unzip counts as a failure.
  captureCommand("unzip -t -qq " + shellQuoted(path) + " >/dev/null 2>&1", &status);
  return status == 0;
}
