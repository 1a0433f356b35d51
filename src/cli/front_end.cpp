/*
 * Turns the argument words into one action and an exit status. runFrontEnd parses the words into
 * an OptionTable and asks decideFrontEnd for a FrontEndDecision. It then prints the unknown-option
 * warnings, followed by the usage, an error line, or the work of the pack, unpack or digest
 * command. The decision helpers take the decision by value and hand it back filled, so names
 * gathered early survive every failure path. Each path through runFrontEnd returns 0 or 1, and
 * finishCommand reduces a command's status to one of these.
 */
#include "cli/front_end.h"

#include "cli/usage.h"
#include "digest/digest_command.h"
#include "pack/pack_command.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/text_conversion.h"
#include "unpack/unpack_command.h"

namespace {

using Action = FrontEndDecision::Action;

// Shown as the status in the error line, e.g. "Error(-100) : specified path is not directory.".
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

// Keeps everything already gathered, unknown names included, so runFrontEnd still warns about them
// before the error.
FrontEndDecision fail(FrontEndDecision decision, const char* message, Action action) {
  decision.action = action;
  decision.error = message;
  return decision;
}

// Follows table order, so a repeated unknown name is listed once per occurrence. The empty-named
// entry made by words before the first option ("foo -in x") is listed too and is warned as "-".
std::vector<std::string> unknownOptionNames(const OptionTable& options) {
  const std::set<std::string> known = knownOptionNames();
  std::vector<std::string> unknown;
  for (const auto& [name, value] : options.entries()) {
    if (known.count(name) == 0) unknown.push_back(name);
  }
  return unknown;
}

FrontEndDecision decidePack(const OptionTable& options, FrontEndDecision d) {
  // Only classification 1 is accepted for packing, the same value decideUnpack refuses as a
  // directory.
  if (classifyPath(d.input) != 1) return fail(std::move(d), kPackInputNotDirectory, Action::Fail);
  // A present `out` counts even when empty; the default is plain concatenation.
  if (options.get("out", d.second) == 0) d.second = d.input + ".zip";
  d.action = Action::Pack;
  return d;
}

FrontEndDecision decideUnpack(const OptionTable& options, FrontEndDecision d) {
  const int kind = classifyPath(d.input);
  // 1 is refused as a directory and anything but 0 as not found, so only 0 goes on to unpack.
  if (kind == 1) return fail(std::move(d), kUnpackInputIsDirectory, Action::Fail);
  if (kind != 0) return fail(std::move(d), kUnpackInputNotFound, Action::Fail);
  // An absent `out` leaves `second` empty, since get does not touch it then.
  options.get("out", d.second);
  d.action = Action::Unpack;
  return d;
}

// Only a negative status prints the command's failure line and gives 1; zero and positive statuses
// both give 0.
int finishCommand(std::int32_t status, const char* failureMessage) {
  return status < 0 ? reportError(failureMessage, status) : 0;
}

}  // namespace

FrontEndDecision decideFrontEnd(const OptionTable& options) {
  FrontEndDecision d;
  // Returns before unknown options are gathered, so help prints no warnings; the default action is
  // ShowUsage.
  if (options.has("help")) return d;
  d.unknownOptions = unknownOptionNames(options);
  // A missing `in` and an empty one get separate messages, both checked before the command is
  // known.
  if (options.get("in", d.input) == 0) return fail(std::move(d), kNoInput, Action::Fail);
  if (d.input.empty()) return fail(std::move(d), kEmptyInput, Action::Fail);
  // Tried in this order, so `-pack -unpack` packs, and `opt` counts only when neither is present.
  if (options.has("pack")) return decidePack(options, std::move(d));
  if (options.has("unpack")) return decideUnpack(options, std::move(d));
  if (options.has("opt")) {
    d.action = Action::Digest;
    return d;
  }
  return fail(std::move(d), kNoCommand, Action::FailWithUsage);
}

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
  // No words after the program name: usage and exit status 1.
  if (argc - 1 < 1) return printUsage();
  OptionTable options;
  if (!options.parse(argc - 1, argv + 1)) return printUsage();
  FrontEndDecision d = decideFrontEnd(options);
  // Warnings come first, on every action including the failures.
  for (const std::string& name : d.unknownOptions) reportUnknownOption(name.c_str());
  switch (d.action) {
    case Action::ShowUsage:
      return printUsage();
    case Action::Fail:
      return reportError(d.error, kCommandLineError);
    case Action::FailWithUsage:
      printUsage();
      return reportError(d.error, kCommandLineError);
    case Action::Pack:
      return finishCommand(runPackCommand(options, d.input, d.second), kPackFailed);
    case Action::Unpack:
      return finishCommand(runUnpackCommand(options, d.input, d.second), kUnpackFailed);
    case Action::Digest:
      return finishCommand(runDigestCommand(options, d.input), kDigestFailed);
  }
  // Reached only by an action value outside the enumeration.
  return 1;
}
