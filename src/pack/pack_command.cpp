#include "pack/pack_command.h"

#include <string_view>

#include "digest/digest.h"
#include "digest/text_encoding.h"
#include "pack/package_documents.h"
#include "pack/package_format.h"
#include "pack/package_writer.h"
#include "pack/target_collection.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/shell.h"

namespace {

// A failure of the command and its line on standard error: prefix, the displayed value
// (if the message has one), suffix.
struct PackFailure {
  std::int32_t status;
  std::string_view prefix;
  std::string_view suffix;
};

constexpr PackFailure kInputNotDirectory{-114, "Error: cannot open input directory '", "'."};
constexpr PackFailure kUnknownHash{-100, "Error: unknown hash algorithm '", "'."};
constexpr PackFailure kOutputNotFile{-113, "Error: cannot open output file '", "'."};
constexpr PackFailure kMetaInfNotDirectory{-100, "Error: META-INF is not directory", ""};
constexpr PackFailure kPreExecFailed{-121, "Error: pre-exec '", "' execute error"};
constexpr PackFailure kIndexBuildFailed{-140, "Error: META-INF/Index.xml read error", ""};
constexpr PackFailure kIndexNotWritten{-111, "Error: cannot create META-INF/Index.xml", ""};
constexpr PackFailure kNoTargetFiles{-112, "Error: cannot get target file", ""};
constexpr PackFailure kManifestEmpty{-100, "Error: make Manifest error", ""};
constexpr PackFailure kManifestNotWritten{-111, "Error: cannot create META-INF/Manifest.xml", ""};
constexpr PackFailure kPostExecFailed{-123, "Error: post-exec '", "' execute error."};
// Passed on with the Manifest builder's own status.
constexpr std::string_view kManifestBuildFailed = "Error: cannot make Manifest info";
// Printed on standard output.
constexpr std::int32_t kCanceled = -101;
constexpr std::string_view kCanceledMessage = "Canceled.";
// A directory where the Index should be: the run ends without a message of its own.
constexpr std::int32_t kIndexIsDirectory = -100;

struct HashName {
  std::string_view name;
  std::int32_t algorithm;
};
constexpr HashName kHashNames[] = {
    {"sha1", Sha1}, {"s256", Sha256}, {"s384", Sha384}, {"s512", Sha512}};

// The algorithm of a `hash` value: SHA-256 for an empty value, -1 for an unknown name.
std::int32_t algorithmFromHashName(const std::string& value) {
  if (value.empty()) return Sha256;
  for (const HashName& h : kHashNames) {
    if (value == h.name) return h.algorithm;
  }
  return -1;
}

// A document that could not be written whole (a full disk) is removed, so that no part of
// one is left for a hook or the next run to take for the real thing.
bool writeDocument(const std::string& path, const ByteBuffer& document) {
  OutputFile out;
  if (!out.create(path)) return false;
  const bool written = out.write(document.data(), document.size());
  if (out.close() && written) return true;
  removeFile(path);
  return false;
}

class PackRun {
 public:
  PackRun(const OptionTable& options, std::string& target, const std::string& package)
      : options_(options), target_(target), package_(package) {}

  std::int32_t run();

 private:
  std::string shown(const std::string& text) {
    std::string out;
    return outputTextFromAnsi(utf8_, text.c_str(), out);
  }
  std::int32_t fail(const PackFailure& failure, const std::string& value = {}) {
    reportLine(std::string(failure.prefix) + shown(value) + std::string(failure.suffix));
    return failure.status;
  }
  void progress(std::string_view line) {
    if (!silent_) printLine(line);
  }
  std::int32_t start();
  std::int32_t readSettings();
  std::int32_t clearPackagePath();
  std::int32_t prepareMetaInf();
  std::int32_t runHook(const std::string& commandLine, std::string_view label);
  std::int32_t runPreExec();
  std::int32_t writeIndex();
  std::int32_t writeManifest();
  std::int32_t runPostExec();

  const OptionTable& options_;
  std::string& target_;
  const std::string& package_;
  bool utf8_ = false;
  bool list_ = false;
  bool silent_ = false;
  bool force_ = false;
  std::int32_t algorithm_ = Sha256;
  std::string metaInf_, indexPath_, manifestPath_;
  bool indexFromHook_ = false;
  TargetList files_;
};

std::int32_t PackRun::start() {
  utf8_ = options_.has("utf8");
  if (classifyPath(target_) != 1) return fail(kInputNotDirectory, target_);
  target_ = normalizedTargetPath(target_);
  metaInf_ = target_ + std::string(kMetaInfFolder);
  indexPath_ = target_ + std::string(kIndexEntryName);
  manifestPath_ = target_ + std::string(kManifestEntryName);
  printLine("Target from: " + shown(target_));
  return 0;
}

std::int32_t PackRun::readSettings() {
  list_ = options_.has("list");
  silent_ = options_.has("silent");
  force_ = options_.has("force");
  std::string hash;
  options_.get("hash", hash);
  algorithm_ = algorithmFromHashName(hash);
  if (algorithm_ < 0) return fail(kUnknownHash, hash);
  return 0;
}

// Only a regular file is ever replaced, and only once the user agreed. A device, FIFO or
// socket at the package path is refused before anything is asked or deleted.
std::int32_t PackRun::clearPackagePath() {
  const int kind = classifyPath(package_);
  if (kind < 0) return 0;
  if (kind == 1 || !isRegularFile(package_)) return fail(kOutputNotFile, package_);
  if (!force_) {
    printText("Do you want to overwrite '" + shown(package_) + "' [yes/no] : ");
    std::string answer;
    if (!readAnswerLine(answer) || answer != "yes") {
      printLine(kCanceledMessage);
      return kCanceled;
    }
  }
  removeFile(package_);
  return 0;
}

// Creates the folder, or clears the two documents of an earlier run from it; every other
// file in it stays.
std::int32_t PackRun::prepareMetaInf() {
  // Classified without its trailing '/', so that a file named META-INF is reported as such.
  if (classifyPath(metaInf_.substr(0, metaInf_.size() - 1)) == 0) return fail(kMetaInfNotDirectory);
  if (classifyPath(metaInf_) < 0) {
    // A folder that cannot be made shows up when the Index is written.
    createDirectory(metaInf_);
    return 0;
  }
  for (const std::string* document : {&indexPath_, &manifestPath_}) {
    if (classifyPath(*document) == 0) removeFile(*document);
  }
  return 0;
}

std::int32_t PackRun::runHook(const std::string& commandLine, std::string_view label) {
  progress(std::string(label) + shown(commandLine) + "'");
  return runShellCommand(commandLine) ? 0 : -1;
}

std::int32_t PackRun::runPreExec() {
  std::string preExec;
  options_.get("pre", preExec);
  if (preExec.empty()) return 0;
  if (runHook(preExec + " " + quoteShellArgument(target_), "Pre Execute: '") < 0)
    return fail(kPreExecFailed, preExec);
  progress("");
  return 0;
}

// Writes the Index unless the pre-exec hook wrote one, which is then used as it is.
std::int32_t PackRun::writeIndex() {
  const int kind = classifyPath(indexPath_);
  if (kind == 1) return kIndexIsDirectory;
  indexFromHook_ = kind == 0;
  if (indexFromHook_) return 0;
  progress("");
  progress("Create META-INF/Index.xml");
  ByteBuffer document;
  if (buildIndexDocument(target_.c_str(), document) < 0 || document.empty())
    return fail(kIndexBuildFailed);
  if (!writeDocument(indexPath_, document)) return fail(kIndexNotWritten);
  return 0;
}

std::int32_t PackRun::writeManifest() {
  if (indexFromHook_) progress("");
  progress("Create META-INF/Manifest.xml");
  if (collectTargetFiles(target_.c_str(), files_, false) <= 0) return fail(kNoTargetFiles);
  ByteBuffer document;
  const std::int32_t status =
      buildManifestDocument(prefixLength(target_), files_, algorithm_, document);
  if (status < 0) {
    reportLine(kManifestBuildFailed);
    return status;
  }
  if (document.empty()) return fail(kManifestEmpty);
  // Complete on disk before any hook may read it.
  if (!writeDocument(manifestPath_, document)) return fail(kManifestNotWritten);
  return 0;
}

std::int32_t PackRun::runPostExec() {
  std::string postExec;
  options_.get("post", postExec);
  if (postExec.empty()) return 0;
  progress("");
  const std::string commandLine =
      postExec + " " + quoteShellArgument(target_) + " " + quoteShellArgument(manifestPath_);
  if (runHook(commandLine, "Post Execute: '") < 0) return fail(kPostExecFailed, postExec);
  return 0;
}

std::int32_t PackRun::run() {
  // Each step prints its own lines and errors; the first failure ends the run.
  for (std::int32_t (PackRun::*step)() :
       {&PackRun::start, &PackRun::readSettings, &PackRun::clearPackagePath,
        &PackRun::prepareMetaInf, &PackRun::runPreExec, &PackRun::writeIndex,
        &PackRun::writeManifest, &PackRun::runPostExec}) {
    const std::int32_t status = (this->*step)();
    if (status < 0) return status;
  }
  progress("");
  progress("Pack to: \"" + shown(package_) + "\"");
  return writePackage(target_, prefixLength(target_), package_, files_, list_ && !silent_, utf8_);
}

}  // namespace

std::int32_t runPackCommand(const OptionTable& options, std::string& targetPath,
                            const std::string& packagePath) {
  return PackRun(options, targetPath, packagePath).run();
}
