#include "platform/zip_writer.h"

#include <errno.h>
#include <zip.h>

#include <ctime>
#include <memory>
#include <utility>

#include "platform/file_system.h"
#include "platform/staged_output_file.h"

namespace {

constexpr zip_uint32_t kDosFileAttributes = 0x20;
constexpr zip_uint32_t kDosDirectoryAttributes = 0x10;

// The data of one file entry. libzip asks for it only while saving, so the file is opened
// then, one at a time, instead of holding a descriptor per entry.
struct FileSource {
  FileSource(std::string sourcePath, std::uint64_t size, bool* failedFlag)
      : path(std::move(sourcePath)), sizeHint(size), anySourceFailed(failedFlag) {
    zip_error_init(&error);
  }
  ~FileSource() { zip_error_fini(&error); }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  std::string path;
  std::uint64_t sizeHint;
  InputFile file;
  zip_error_t error;
  bool* anySourceFailed;

  zip_int64_t fail(int zipError, int systemError) {
    zip_error_set(&error, zipError, systemError);
    *anySourceFailed = true;
    return -1;
  }
};

zip_int64_t statFileSource(const FileSource& source, void* data, zip_uint64_t length) {
  if (length < sizeof(zip_stat_t)) return -1;
  auto* st = static_cast<zip_stat_t*>(data);
  zip_stat_init(st);
  st->size = source.sizeHint;
  st->comp_method = ZIP_CM_STORE;
  st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_METHOD;
  return sizeof(zip_stat_t);
}

zip_int64_t fileSourceCallback(void* userdata, void* data, zip_uint64_t length,
                               zip_source_cmd_t command) {
  auto* source = static_cast<FileSource*>(userdata);
  switch (command) {
    case ZIP_SOURCE_OPEN:
      if (!source->file.openRegular(source->path)) return source->fail(ZIP_ER_OPEN, errno);
      return 0;
    case ZIP_SOURCE_READ: {
      const long long got = source->file.read(data, static_cast<std::size_t>(length));
      if (got < 0) return source->fail(ZIP_ER_READ, errno);
      return static_cast<zip_int64_t>(got);
    }
    case ZIP_SOURCE_CLOSE:
      source->file.close();
      return 0;
    case ZIP_SOURCE_STAT:
      return statFileSource(*source, data, length);
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&source->error, data, length);
    case ZIP_SOURCE_FREE:
      delete source;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
      zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

// The archive itself: always a new file, staged beside the package path. libzip seeks
// back to rewrite each entry's local header once its data is written; the staged file's
// buffer keeps those rewrites in memory for all but large entries.
struct ArchiveOutput {
  std::string path;
  StagedOutputFile file;
  zip_error_t error;

  zip_int64_t fail(int zipError) {
    zip_error_set(&error, zipError, errno);
    return -1;
  }
};

zip_int64_t seekArchiveOutput(ArchiveOutput& output, void* data, zip_uint64_t length) {
  const zip_int64_t offset = zip_source_seek_compute_offset(
      output.file.position(), output.file.size(), data, length, &output.error);
  if (offset < 0) return -1;
  if (!output.file.seek(static_cast<std::uint64_t>(offset))) return output.fail(ZIP_ER_SEEK);
  return 0;
}

zip_int64_t archiveOutputCallback(void* userdata, void* data, zip_uint64_t length,
                                  zip_source_cmd_t command) {
  auto* output = static_cast<ArchiveOutput*>(userdata);
  switch (command) {
    case ZIP_SOURCE_STAT:
      // This is how libzip learns that there is no archive to read yet.
      zip_error_set(&output->error, ZIP_ER_READ, ENOENT);
      return -1;
    case ZIP_SOURCE_BEGIN_WRITE:
      return output->file.create(output->path) ? 0 : output->fail(ZIP_ER_TMPOPEN);
    case ZIP_SOURCE_WRITE:
      if (!output->file.write(data, static_cast<std::size_t>(length)))
        return output->fail(ZIP_ER_WRITE);
      return static_cast<zip_int64_t>(length);
    case ZIP_SOURCE_SEEK_WRITE:
      return seekArchiveOutput(*output, data, length);
    case ZIP_SOURCE_TELL_WRITE:
      return static_cast<zip_int64_t>(output->file.position());
    case ZIP_SOURCE_COMMIT_WRITE:
      return output->file.commit() ? 0 : output->fail(ZIP_ER_WRITE);
    case ZIP_SOURCE_ROLLBACK_WRITE:
      output->file.discard();
      return 0;
    case ZIP_SOURCE_REMOVE:
      // Nothing of ours is at the path before the commit.
      return 0;
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&output->error, data, length);
    case ZIP_SOURCE_FREE:
      // The writer owns the output.
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      // The reading commands are part of what libzip requires of an archive source; they
      // are never used, since the archive never exists before it is written.
      return ZIP_SOURCE_SUPPORTS_WRITABLE;
    default:
      zip_error_set(&output->error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

std::string parentDirectory(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The smallest archive there is: an end-of-central-directory record for no entries. libzip
// refuses to write one (it deletes the file instead), so it is staged here directly.
bool writeEmptyArchive(const std::string& path) {
  static constexpr unsigned char kEndRecord[22] = {'P', 'K', 5, 6};
  StagedOutputFile out;
  return out.create(path) && out.write(kEndRecord, sizeof kEndRecord) && out.commit();
}

}  // namespace

struct ZipWriter::State {
  State() { zip_error_init(&output.error); }
  ~State() {
    discard();
    zip_error_fini(&output.error);
  }

  zip_t* archive = nullptr;
  ArchiveOutput output;
  bool anySourceFailed = false;

  // Sets what every entry shares: the time of adding and MS-DOS attributes.
  bool describeEntry(zip_int64_t index, std::int64_t time, zip_uint32_t attributes) {
    const auto entry = static_cast<zip_uint64_t>(index);
    return zip_file_set_mtime(archive, entry, static_cast<time_t>(time), 0) == 0 &&
           zip_file_set_external_attributes(archive, entry, 0, ZIP_OPSYS_DOS, attributes) == 0;
  }

  void discard() {
    if (archive != nullptr) zip_discard(archive);
    archive = nullptr;
  }
};

ZipWriter::ZipWriter() : state_(std::make_unique<State>()) {}

ZipWriter::~ZipWriter() = default;

bool ZipWriter::open(const std::string& path) {
  state_->discard();
  if (path.empty() || classifyPath(parentDirectory(path)) != 1) return false;
  state_->output.path = path;
  state_->anySourceFailed = false;
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_function_create(archiveOutputCallback, &state_->output, &error);
  if (source != nullptr) {
    // Whatever is at the path now is replaced by the new archive, never read or merged.
    state_->archive = zip_open_from_source(source, ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (state_->archive == nullptr) zip_source_free(source);
  }
  zip_error_fini(&error);
  return state_->archive != nullptr;
}

std::int64_t ZipWriter::addFile(const std::string& name, const std::string& sourcePath,
                                std::uint64_t sizeHint, std::int64_t time) {
  if (state_->archive == nullptr || name.empty()) return -1;
  auto data = std::make_unique<FileSource>(sourcePath, sizeHint, &state_->anySourceFailed);
  zip_source_t* source = zip_source_function(state_->archive, fileSourceCallback, data.get());
  if (source == nullptr) return -1;
  // From here on the source owns its data and deletes it on ZIP_SOURCE_FREE.
  data.release();
  const zip_int64_t index = zip_file_add(state_->archive, name.c_str(), source, 0);
  if (index < 0) {
    zip_source_free(source);
    return -1;
  }
  if (!state_->describeEntry(index, time, kDosFileAttributes)) return -1;
  return index;
}

bool ZipWriter::setDeflate(std::int64_t index, int level) {
  return state_->archive != nullptr &&
         zip_set_file_compression(state_->archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                                  static_cast<zip_uint32_t>(level)) == 0;
}

bool ZipWriter::addEmpty(const std::string& name, std::int64_t time) {
  if (state_->archive == nullptr || name.empty()) return false;
  const bool isDirectory = name.back() == '/';
  zip_int64_t index = -1;
  if (isDirectory) {
    index = zip_dir_add(state_->archive, name.c_str(), 0);
  } else {
    zip_source_t* source = zip_source_buffer(state_->archive, nullptr, 0, 0);
    if (source == nullptr) return false;
    index = zip_file_add(state_->archive, name.c_str(), source, 0);
    if (index < 0) zip_source_free(source);
  }
  return index >= 0 &&
         zip_set_file_compression(state_->archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE,
                                  0) == 0 &&
         state_->describeEntry(index, time,
                               isDirectory ? kDosDirectoryAttributes : kDosFileAttributes);
}

ZipWriter::SaveResult ZipWriter::save() {
  if (state_->archive == nullptr) return SaveResult::kFailed;
  if (zip_get_num_entries(state_->archive, 0) == 0) {
    state_->discard();
    return writeEmptyArchive(state_->output.path) ? SaveResult::kSaved : SaveResult::kFailed;
  }
  if (zip_close(state_->archive) == 0) {
    state_->archive = nullptr;
    return SaveResult::kSaved;
  }
  // The staged file is gone already; the archive itself must still be dropped.
  state_->discard();
  return state_->anySourceFailed ? SaveResult::kSourceUnreadable : SaveResult::kFailed;
}
