// The whole unpack command on arbitrary archive bytes, in process. The last input byte picks
// the switches; the bytes before it are the package. Each run gets a fresh temporary
// directory holding the package, the `out` directory and an empty sentinel directory beside
// them, and afterwards nothing may exist there but the package (unchanged), the sentinel
// (still empty) and the extract directory inside `out`.
#include <sys/resource.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "cli/option_table.h"
#include "support/temp_dir.h"
#include "unpack/unpack_command.h"

namespace fs = std::filesystem;

namespace {

// Extracted files stop growing here, as on a full disk: a small package may expand a
// thousandfold, and the write failure is a path worth exercising anyway.
constexpr rlim_t kFileSizeLimit = 16 << 20;

struct Switch {
  std::uint8_t bit;
  const char* word;
};
constexpr Switch kSwitches[] = {{1, "-nocheck"}, {2, "-list"}, {4, "-check"},
                                {8, "-info"},    {16, "-utf8"}, {32, "-silent"}};

OptionTable optionsFrom(std::uint8_t selector, const std::string& package,
                        const std::string& out) {
  std::vector<std::string> words = {"-unpack", "-force", "-in", package, "-out", out};
  for (const Switch& s : kSwitches) {
    if ((selector & s.bit) != 0) words.push_back(s.word);
  }
  std::vector<const char*> pointers;
  for (const std::string& w : words) pointers.push_back(w.c_str());
  OptionTable options;
  options.parse(static_cast<int>(pointers.size()), pointers.data());
  return options;
}

// Everything under `top`, relative to it.
std::set<std::string> treeBelow(const fs::path& top) {
  std::set<std::string> names;
  std::error_code ignored;
  for (auto it = fs::recursive_directory_iterator(top, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored))
    names.insert(fs::relative(it->path(), top, ignored).string());
  return names;
}

bool onlyBelowExtractDirectory(const std::set<std::string>& names) {
  for (const std::string& name : names) {
    if (name != "out" && name != "out/pkg" && name.rfind("out/pkg/", 0) != 0 &&
        name != "pkg.zip" && name != "sentinel")
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit = {kFileSizeLimit, kFileSizeLimit};
  setrlimit(RLIMIT_FSIZE, &limit);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string archive(reinterpret_cast<const char*>(data), size - 1);
  const std::uint8_t selector = data[size - 1];
  ScopedTempDir dir;
  const std::string package = dir / "pkg.zip";
  writeFile(package, archive);
  makeDirectories(dir / "sentinel");

  const std::int32_t status =
      runUnpackCommand(optionsFrom(selector, package, dir / "out"), package, dir / "out");
  if (status > 0) __builtin_trap();

  const std::set<std::string> names = treeBelow(dir.path());
  if (!onlyBelowExtractDirectory(names)) __builtin_trap();
  if (readFile(package) != archive) __builtin_trap();
  // A check-only run creates nothing, whatever the outcome of the check.
  const bool checkOnly = (selector & 4) != 0 && (selector & 1) == 0;
  if (checkOnly && names.count("out") != 0) __builtin_trap();
  return 0;
}
