#include "pack/package_writer.h"

#include <string_view>

#include "digest/text_encoding.h"
#include "platform/allocator.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/system_info.h"
#include "platform/zip_writer.h"

namespace {

constexpr int kDeflateLevel = 5;

struct WriterFailure {
  std::int32_t status;
  std::string_view message;
};

constexpr WriterFailure kNothingCollected{-112, "Error: cannot re-get target file"};
constexpr WriterFailure kCannotCreate{-111, "Error: cannot create package(zip) file"};
constexpr WriterFailure kCannotOpenTarget{-110, "Error: cannot open target file"};
constexpr WriterFailure kFileEntryRefused{-111, "Error: cannot write package(zip) file entry"};
constexpr WriterFailure kMethodRefused{-111, "Error: cannot set zip method"};
constexpr WriterFailure kDirectoryEntryRefused{-111, "Error: cannot write package(zip) dir entry"};
constexpr WriterFailure kCannotSave{-111, "Error: cannot save package(zip) file"};

std::int32_t fail(const WriterFailure& failure) {
  reportLine(failure.message);
  return failure.status;
}

// A file entry. The file is opened here, so that one that cannot be read is reported now,
// and closed again at once: the archive reads it while saving, one file at a time.
std::int32_t addFileEntry(ZipWriter& writer, const std::string& name, const std::string& path,
                          InputFile& file) {
  const std::int64_t index = writer.addFile(name, path, file.size(), currentTime());
  file.close();
  if (index < 0) return fail(kFileEntryRefused);
  if (!writer.setDeflate(index, kDeflateLevel)) return fail(kMethodRefused);
  return 0;
}

// Anything that does not open as a regular file: a directory item, or an item gone since
// the collection, becomes an entry without data; anything else that exists cannot be read.
std::int32_t addOtherEntry(ZipWriter& writer, const std::string& name, const std::string& path) {
  if (classifyPath(path) == 0) return fail(kCannotOpenTarget);
  if (!writer.addEmpty(name, currentTime())) return fail(kDirectoryEntryRefused);
  return 0;
}

std::int32_t addEntry(ZipWriter& writer, const std::string& name, const std::string& path) {
  // Opening first tells a readable regular file from the rest with one status query.
  InputFile file;
  if (file.openRegular(path)) return addFileEntry(writer, name, path, file);
  return addOtherEntry(writer, name, path);
}

std::int32_t saveArchive(ZipWriter& writer) {
  switch (writer.save()) {
    case ZipWriter::SaveResult::kSaved:
      return 0;
    case ZipWriter::SaveResult::kSourceUnreadable:
      return fail(kCannotOpenTarget);
    case ZipWriter::SaveResult::kFailed:
      break;
  }
  return fail(kCannotSave);
}

}  // namespace

std::int32_t writePackage(const std::string& targetPath, std::int32_t prefixLength,
                          const std::string& packagePath, TargetList& list, bool showNames,
                          bool utf8) {
  list.clear();
  if (collectTargetFiles(targetPath.c_str(), list, true) <= 0) return fail(kNothingCollected);
  prepareAllocatorForArchiving();
  ZipWriter writer;
  if (!writer.open(packagePath)) return fail(kCannotCreate);
  std::string shown;
  for (const std::string& fullPath : list) {
    const std::string name = relativeName(fullPath, prefixLength);
    if (name.empty()) continue;
    if (showNames) printLine("  " + std::string(outputTextFromAnsi(utf8, name.c_str(), shown)));
    const std::int32_t status = addEntry(writer, name, fullPath);
    if (status < 0) return status;
  }
  return saveArchive(writer);
}
