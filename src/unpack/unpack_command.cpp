/*
 * Runs the unpack command in stages: open the package, read the Manifest and Index, show
 * information and check every digest, extract all entries into a directory named after the
 * package, and run the verify command on it. Each stage returns a negative status that ends the
 * run at once. The nocheck setting skips the documents, the check and the verify hook. The check
 * setting stops after the check, before anything is written.
 */
#include "unpack/unpack_command.h"

#include <set>
#include <string>

#include "pack/package_format.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/shell.h"
#include "platform/zip_reader.h"
#include "unpack/document_reader.h"
#include "unpack/extraction.h"
#include "unpack/package_check.h"
#include "unpack/unpack_settings.h"
#include "unpack/unpack_status.h"

namespace {

// A status reported with its fixed text.
std::int32_t fail(const UnpackStatus& failure) {
  reportLine(failure.message);
  return failure.status;
}

std::int32_t failToSave(std::int32_t status) {
  // The fixed save-failure line is reported whatever `status` is, and the entry's own status is
  // what the caller gets.
  reportLine(kCannotSaveTargetFile);
  return status;
}

// Both documents are read before anything else is looked at, so that a package without
// them fails the same way whatever else it holds.
std::int32_t readDocuments(const ZipReader& archive, ByteBuffer& manifest, ByteBuffer& index) {
  // The Manifest is looked up first, so a package missing both documents reports the Manifest. An
  // empty result from readEntryBytes is not caught here; parseManifest rejects an empty Manifest
  // later.
  const std::int64_t manifestEntry = archive.findEntry(kManifestEntryName);
  if (manifestEntry < 0) return fail(kManifestEntryMissing);
  manifest = readEntryBytes(archive, static_cast<std::uint64_t>(manifestEntry));
  const std::int64_t indexEntry = archive.findEntry(kIndexEntryName);
  if (indexEntry < 0) return fail(kIndexEntryMissing);
  index = readEntryBytes(archive, static_cast<std::uint64_t>(indexEntry));
  return 0;
}

void showInformation(const ZipReader& archive, const std::string& packagePath,
                     const ByteBuffer& index, const UnpackSettings& settings) {
  printLine("Package file:");
  printLine("  " + settings.shownLocal(packagePath));
  showIndexInfo(index, settings.utf8);
  if (settings.list) {
    printLine("File list:");
    for (std::uint64_t i = 0; i < archive.entryCount(); ++i) {
      printLine("  " + settings.shownLocal(archive.entryName(i)) + " (" +
                std::to_string(archive.entrySize(i)) + " bytes)");
    }
  }
  printLine();
}

// The information display, the Manifest and the digest check. Returns the check's status.
std::int32_t runCheckStage(const ZipReader& archive, const std::string& packagePath,
                           const ByteBuffer& manifest, const ByteBuffer& index,
                           const UnpackSettings& settings) {
  // Information is shown before the Manifest is parsed, so it appears even for a Manifest that is
  // then rejected.
  if (settings.info && !settings.silent) showInformation(archive, packagePath, index, settings);
  ReferenceTable table;
  if (parseManifest(manifest, table) < 0) return fail(kManifestParseError);
  if (!settings.silent) printLine("Check from: \"" + settings.shownLocal(packagePath) + "\"");
  const std::int32_t status = checkPackage(archive, table, settings);
  if (status < 0) return status;
  if (!settings.list && !settings.silent) printLine("  All hash values are ok.");
  return 0;
}

// Makes sure the extract directory can be written into: created one level deep when it is
// missing (entries create the rest), and the user asked before an existing one is used.
std::int32_t prepareExtractDirectory(const std::string& directory,
                                     const UnpackSettings& settings) {
  // The directory comes from extractDirectoryFor and always ends in '/', which is dropped for the
  // file system calls.
  const std::string withoutSlash = directory.substr(0, directory.size() - 1);
  // Here 0 is taken to mean something that is not a directory, a negative value to mean nothing is
  // there, and a positive value to mean an existing directory.
  const int kind = classifyPath(withoutSlash);
  if (kind == 0) {
    reportLine(std::string(kOutputNotDirectory.message) + settings.shownLocal(withoutSlash) +
               std::string(kOutputNotDirectoryEnd));
    return kOutputNotDirectory.status;
  }
  if (kind < 0) {
    createDirectory(withoutSlash);
    return 0;
  }
  if (settings.force) return 0;
  printText("Do you want to overwrite '" + settings.shownLocal(directory) + "' [yes/no] : ");
  std::string answer;
  readAnswerLine(answer);
  // Only the exact answer "yes" goes on; "y", "YES" or an empty line cancel.
  if (answer == "yes") return 0;
  printLine(kCanceled.message);
  return kCanceled.status;
}

std::int32_t extractEntry(const ZipReader& archive, std::uint64_t index,
                          const std::string& directory, std::set<std::string>& writtenFiles) {
  std::string path;
  const std::int32_t named = entryOutputPath(directory, archive.entryName(index), path);
  if (named < 0) return named;
  // Directory entries are left out of the set, so a repeated directory entry is accepted. File
  // paths are compared byte for byte after normalization, so "A.txt" and "a.txt" count as two
  // files.
  if (isDirectoryPath(path)) return 0;
  // A second entry of the same name would replace the file that was checked.
  if (!writtenFiles.insert(path).second) return kEntryNameRepeated;
  ZipEntryStream stream;
  if (!stream.open(archive, index)) return kEntryDataUnreadable;
  return writeEntryFile(stream, path, archive.entryTime(index));
}

std::int32_t extractPackage(const ZipReader& archive, const std::string& directory,
                            const UnpackSettings& settings) {
  const std::int32_t prepared = prepareExtractDirectory(directory, settings);
  if (prepared < 0) return prepared;
  if (!settings.silent) printLine("Extract to: \"" + settings.shownLocal(directory) + "\"");
  std::set<std::string> writtenFiles;
  for (std::uint64_t i = 0; i < archive.entryCount(); ++i) {
    if (settings.listing()) printLine("  " + settings.shownLocal(archive.entryName(i)));
    const std::int32_t status = extractEntry(archive, i, directory, writtenFiles);
    // The first failing entry ends the extraction, and files already written stay on disk.
    if (status < 0) return failToSave(status);
  }
  return 0;
}

std::int32_t runVerifyHook(const std::string& directory, const UnpackSettings& settings) {
  if (settings.verify.empty()) return 0;
  // The directory is quoted and appended after a space. With verify "check.sh", the command is
  // "check.sh " followed by the quoted "out/App/".
  const std::string commandLine = settings.verify + " " + quoteShellArgument(directory);
  if (!settings.silent) {
    printLine();
    printLine("Verify Execute: '" + settings.shownLocal(commandLine) + "'");
  }
  if (runShellCommand(commandLine)) return 0;
  reportLine(std::string(kVerifyFailed.message) + settings.shownLocal(settings.verify) +
             std::string(kVerifyFailedEnd));
  return kVerifyFailed.status;
}

}  // namespace

std::int32_t runUnpackCommand(const OptionTable& options, const std::string& packagePath,
                              const std::string& outValue) {
  const UnpackSettings settings = readUnpackSettings(options);
  ZipReader archive;
  if (archive.open(packagePath) != 0) return fail(kPackageNotOpened);
  ByteBuffer manifest;
  ByteBuffer index;
  if (!settings.nocheck) {
    const std::int32_t read = readDocuments(archive, manifest, index);
    if (read < 0) return read;
  }
  // With the check on, readDocuments has already found two entries, so only a nocheck run can end
  // here.
  if (archive.entryCount() == 0) return fail(kNoEntry);
  if (!settings.nocheck) {
    const std::int32_t checked = runCheckStage(archive, packagePath, manifest, index, settings);
    if (checked < 0 || settings.check) return checked;
    if (!settings.silent) printLine();
  }
  const std::string directory = extractDirectoryFor(outValue, packagePath);
  // No report line is printed for this status.
  if (directory.empty()) return kExtractDirectoryUnnamed.status;
  const std::int32_t extracted = extractPackage(archive, directory, settings);
  // Under nocheck, the verify hook is skipped even after a successful extraction.
  if (extracted < 0 || settings.nocheck) return extracted;
  return runVerifyHook(directory, settings);
}
