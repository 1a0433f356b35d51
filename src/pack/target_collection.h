// The items below a target directory: the walk that lists them and the names derived from
// their full paths (the ZIP entry names and Manifest URIs).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Full paths of items, in walk order. A directory item ends in '/'.
using TargetList = std::vector<std::string>;

// `targetPath` with '/' appended unless it already ends in '/'. On this system '\' is an
// ordinary byte of a file name, not a separator.
std::string normalizedTargetPath(const std::string& targetPath);

// Byte length of a normalized target path: how much of each full path to drop.
std::int32_t prefixLength(const std::string& normalizedTarget);

// `fullPath` without its first `prefixLength` bytes; empty for the target directory itself.
std::string relativeName(const std::string& fullPath, std::int32_t prefixLength);

// Appends the full path of every file below `directory` to `list`, depth first in
// enumeration order, following symbolic links. With `includeDirectories` a directory that
// holds no file directly is appended too, as its path with a trailing '/', after its
// subtree. A directory already on the current walk path is not entered again, so a link
// back into the tree cannot make the walk endless. Items that cannot be examined and
// directories that cannot be read are skipped. Returns the size of `list` afterwards
// (entries it held before included); an absent or empty `directory` adds nothing.
std::int32_t collectTargetFiles(const char* directory, TargetList& list, bool includeDirectories);
