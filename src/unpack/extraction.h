// Extraction to disk: the extract directory named after the package, the output path of
// each entry (refusing any that would leave that directory), the file written from the
// entry's data and its times set from the entry.
#pragma once

#include <cstdint>
#include <string>

#include "platform/byte_stream.h"

// Statuses of an entry that cannot be saved.
inline constexpr std::int32_t kEntryNameRefused = -150;  // a ".." component
inline constexpr std::int32_t kParentNotCreated = -151;  // something in the way of a directory
inline constexpr std::int32_t kFileNotWritten = -152;  // create, write or close failed
inline constexpr std::int32_t kEntryDataUnreadable = -153;  // the entry's data failed to read
inline constexpr std::int32_t kEntryNameRepeated = -154;  // a second entry with the same path

// Every '\' becomes '/' unless the byte before it is 0x80 or above (the second byte of a
// double-byte character in a local code page).
void normalizeSeparators(std::string& text);

// The directory a package is extracted into, ending in '/': named after the package file
// (less a ".zip" ending in any letter case), inside `outValue` when that is not empty.
// Empty when the package file's base name is empty.
std::string extractDirectoryFor(const std::string& outValue, const std::string& packagePath);

// The path of entry `name` below `directory` in `path`, after creating its parent
// directories with every missing ancestor. A directory entry's path ends in '/'. Returns 0,
// kEntryNameRefused for a name with a ".." component (nothing is created), or
// kParentNotCreated.
std::int32_t entryOutputPath(const std::string& directory, const std::string& name,
                             std::string& path);

// True when `path` (from entryOutputPath) names a directory entry.
bool isDirectoryPath(const std::string& path);

// Copies the rest of `stream` into the file at `path` (created or truncated) and sets its
// access and modification times to `entryTime` (seconds since the epoch; -1 leaves them).
// A directory path writes nothing and returns 0. On failure the partial file is removed and
// kFileNotWritten or kEntryDataUnreadable is returned.
std::int32_t writeEntryFile(ByteStream& stream, const std::string& path, std::int64_t entryTime);
