#include "cli/front_end.h"

#include <string>
#include <vector>

#include "cli/option_table.h"
#include "cli/usage.h"
#include "digest/digest_command.h"
#include "pack/pack_command.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/text_conversion.h"
#include "unpack/unpack_command.h"

namespace {

constexpr std::int32_t kCommandLineError = -100;

// The front end's own messages; each goes with kCommandLineError.
constexpr const char* kNoInput = "no input. you should specify '-in <package>' option.";
constexpr const char* kEmptyInput = "no input. you should specify '-in <package>' option..";
constexpr const char* kPackInputNotDirectory = "specified path is not directory.";
constexpr const char* kUnpackInputIsDirectory = "specified input path is directory.";
constexpr const char* kUnpackInputNotFound = "specified input path is not found.";
constexpr const char* kNoCommand =
    "no command. you should specify '-pack' or '-unpack' or '-util'.";

// Lines added when a command returns a negative status.
constexpr const char* kPackFailed = "Pack Function error.";
constexpr const char* kUnpackFailed = "UnPack Function error.";
constexpr const char* kDigestFailed = "Option Function error.";

int finishCommand(std::int32_t status, const char* failureMessage) {
  return status < 0 ? reportError(failureMessage, status) : 0;
}

void warnAboutUnknownOptions(const OptionTable& options) {
  const std::set<std::string> known = knownOptionNames();
  std::vector<std::string> unknown;
  for (const auto& [name, value] : options.entries()) {
    if (known.count(name) == 0) unknown.push_back(name);
  }
  for (const std::string& name : unknown) reportUnknownOption(name.c_str());
}

int dispatchPack(const OptionTable& options, std::string& input) {
  if (classifyPath(input) != 1) return reportError(kPackInputNotDirectory, kCommandLineError);
  std::string packagePath;
  if (options.get("out", packagePath) == 0) packagePath = input + ".zip";
  return finishCommand(runPackCommand(options, input, packagePath), kPackFailed);
}

int dispatchUnpack(const OptionTable& options, const std::string& input) {
  const int kind = classifyPath(input);
  if (kind == 1) return reportError(kUnpackInputIsDirectory, kCommandLineError);
  if (kind != 0) return reportError(kUnpackInputNotFound, kCommandLineError);
  std::string extractDirectory;
  options.get("out", extractDirectory);
  return finishCommand(runUnpackCommand(options, input, extractDirectory), kUnpackFailed);
}

}  // namespace

void reportUnknownOption(const char* name) {
  reportLine(std::string("Warning : unknown command = -") + name);
}

int reportError(const char* message, std::int32_t status) {
  reportLine("Error(" + std::to_string(status) + ") : " +
             (message != nullptr ? message : "No Error Message."));
  return 1;
}

int runFrontEnd(int argc, const char* const* argv) {
  initLocalEncoding();
  const int count = argc - 1;
  if (count < 1) return printUsage();
  OptionTable options;
  if (!options.parse(count, argv + 1)) return printUsage();
  if (options.has("help")) return printUsage();
  warnAboutUnknownOptions(options);

  std::string input;
  if (options.get("in", input) == 0) return reportError(kNoInput, kCommandLineError);
  if (input.empty()) return reportError(kEmptyInput, kCommandLineError);

  if (options.has("pack")) return dispatchPack(options, input);
  if (options.has("unpack")) return dispatchUnpack(options, input);
  if (options.has("opt")) return finishCommand(runDigestCommand(options, input), kDigestFailed);
  printUsage();
  return reportError(kNoCommand, kCommandLineError);
}
